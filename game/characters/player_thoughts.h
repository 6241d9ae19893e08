// The player's inner voice: the falling-asleep monologue, the fixed self-talk texts, and the
// history checks that watch the recent course of the investigation for the lawyer's advice.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/player_hooks.h"
#include "game/content/game_string.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace Player {

class Monologue {
 public:
  struct UseOneData {
    std::vector<GameString> m_real_data;
    std::vector<size_t> m_out_data;  // lines not drawn since the group was last refilled
  };

  // At boot: each row of the monologue table into the group of its `serious` value.
  void LoadCsv();
  // The lines' texts for the player's sex (new game, loading).
  void Reconstruction(bool isMan);
  // A line of the group the evidence gathered so far calls for; every line of a group comes
  // once before any repeats. Empty when the group has no line.
  std::string RandomText();
  static int GroupFor(int important, int found);

  std::array<UseOneData, 4> m_list;
};

// Fixed reactions: after a fight, without money, the phone, the burned voodoo doll.
struct SelfThink {
  void Load();
  const TextData::Translate* m_after_fight = nullptr;
  const TextData::Translate* m_nomoney = nullptr;
  const TextData::Translate* m_phone = nullptr;
  const TextData::Translate* m_voodoo = nullptr;
};

namespace History {

// A condition over a queue of dated entries; the queue is the game-state record's own.
class Checker {
 public:
  virtual ~Checker() = default;
  virtual bool Check() = 0;
  void Add(int v);
  void Init();
  void ConnectData(std::deque<Save::HistoryInfo>& queue) { m_infos = &queue; }
  size_t Size() const { return m_infos ? m_infos->size() : 0; }

 protected:
  // Drops the entries at least `age` days old from the front.
  void RemoveOld(int age);
  std::deque<Save::HistoryInfo>* m_infos = nullptr;
};

class OneMonthNothing : public Checker {
 public:
  bool Check() override;
};
class OneDayTwo : public Checker {
 public:
  bool Check() override;
};
class OneMonthFive : public Checker {
 public:
  bool Check() override;
};
class EvidenceHalf : public Checker {
 public:
  bool Check() override;
};
class FourMonth : public Checker {
 public:
  bool Check() override;
};
class FiveMonth : public Checker {
 public:
  bool Check() override;
};
class OneMonthAffection : public Checker {
 public:
  bool Check() override;
};
class AffectionThirty : public Checker {
 public:
  bool Check() override;
};

class Manager {
 public:
  Manager();
  // Checker i uses queue i of the record.
  void ConnectData(Save::GameData& record);
  void InitInfo();
  void Load(Save::GameData& record);
  // Picks one of the conditions that hold now, -1 for none.
  void Check();

  // Feeding: every evidence item obtained, and every affection change.
  void EvidenceObtained(int importance);
  void AffectionChanged(int v);

  Checker& At(size_t i) { return *m_checkers[i]; }
  std::array<std::unique_ptr<Checker>, Save::kHistoryQueues> m_checkers;
  std::vector<int> m_available;
  int m_number = -1;
};

}  // namespace History
}  // namespace Player
