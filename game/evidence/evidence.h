// The evidence ledger: every evidence record with its life cycle, the counters other pieces read
// and the compensation total each found item raises.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_string.h"
#include "game/content/investigation_tables.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Image;
class Node;
class Sprite;
}  // namespace eng

namespace Player {
class Mood;
}

namespace GameData::Evidence {

class Data;

// The ledger's calls up to the pieces that show evidence, installed in the game's "seams" stage;
// each member names the piece whose behaviour it is. Unset, their part is skipped.
struct Hooks : game::Single<Hooks> {
  // investigation (the found-item box, not built yet): queues the box for an item (released by
  // "EvidenceInfoBox").
  std::function<void(Data&)> infoBox;
  // investigation (the game-info menu, not built yet): the "new" mark of its evidence button.
  std::function<void(bool)> newEvidence;
  // views (top bar): the count of items obtained, and the compensation's text.
  std::function<void(int count)> countShown;
  std::function<void(const std::string& text)> compensationShown;
  static Hooks& Get() { return CreateInstance(); }
};

// The compensation total and its label in the top bar.
class Solatium {
 public:
  void InitInfo();
  // The top bar shows the plain number, or the "no compensation" text at 0.
  void TextReset() const;
  // With thousands separators: 12000 -> "12,000".
  std::string GetString() const { return Grouped(Value); }
  static std::string Grouped(int value);

  int Value = 0;
};

// One evidence item: its texts, its state and consulted flag (kept in its save element) and
// its icon set.
class Data {
 public:
  enum class state { none = 0, get = 1, fail = 2, newGet = 3 };

  explicit Data(const TextData::Evidence::Elem& row);
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  void LoadCsv(const TextData::Evidence::Elem& elem);
  // False when the set lacks the found icon or the large picture.
  bool Connect(eng::Node& iconSet);
  void ConnectSave(std::shared_ptr<Save::StringElem> elem) { m_save = std::move(elem); }
  void Init();
  void SaveState();
  void LoadSave();

  void Get(bool isAction);
  int Fail(bool mess, bool think);
  // Opened in the evidence view: true when the item was still unseen (side effect: marks it).
  bool ChangeOld();
  void Consult();
  void GetForDebug();

  bool IsGet() const { return m_state != state::none; }  // a lost item counts too
  bool IsRealGet() const { return m_state == state::get || m_state == state::newGet; }
  bool IsNew() const { return m_state == state::newGet; }
  bool IsOld() const { return m_state == state::get; }
  bool IsFail() const { return m_state == state::fail; }
  int State() const { return static_cast<int>(m_state); }
  bool IsConsulted() const { return m_isCunsulted; }

  void Reconstruction();
  // "/" becomes a line break with isEnter, else it is dropped.
  std::string CallName(bool isEnter) const;
  // The picture drawn for the other sex: a man player sees the woman's picture.
  eng::Sprite* GetLargeIcon() const;
  // What the item's own box shows; the total grows by ten times this.
  int Solatium() const { return m_solatium; }
  const std::string& Explain() const { return m_explain.String(); }

  const TextData::Translate* callName = nullptr;
  GameString m_explain;
  state m_state = state::none;
  bool m_isCunsulted = false;
  std::string m_name;
  const TextData::Translate* Success = nullptr;
  const TextData::Translate* m_collected = nullptr;
  const TextData::Translate* m_notcollected = nullptr;
  int m_importance = 0;
  std::shared_ptr<Save::StringElem> m_save;
  eng::Node* m_gameObject = nullptr;
  eng::Image* m_small_icon = nullptr;
  eng::Sprite* m_large_man = nullptr;
  eng::Sprite* m_large_woman = nullptr;

 private:
  int m_solatium = 0;
};

const char* StateName(Data::state s);

class Manager : public game::Single<Manager> {
 public:
  // Keys the finding pieces use by name; the table must have every one.
  static const std::vector<std::string_view>& RequiredKeys();

  // One record per row of the loaded "evidence" table, each with its save element registered.
  bool LoadXml(std::string* error = nullptr);
  void Add(std::unique_ptr<Data> data);
  // holder child 0: the "new" and "fail" mark templates; child 1: icon sets named by key.
  bool Connect(eng::Node& holder, std::string* error = nullptr);

  Data* Find(std::string_view name) const;  // null (and a log line) for an unknown key
  // A named item's state as a number, -1 (and no log line) for an unknown key.
  int StateOf(std::string_view name) const;
  void AddImportance(int importance);
  // One unseen item fewer; true when none is left.
  bool SubNew();
  // One unseen item more.
  void AddNew() { ++m_newCount; }
  bool IsNew() const { return m_newCount != 0; }
  int NewCount() const { return m_newCount; }
  int GetImportanceCount() const { return m_importance; }
  int FoundCount() const { return m_getCount; }
  // The compensation as shown text.
  std::string CompensationText() const { return m_solatium.GetString(); }

  void InitInfo();
  // After the record's states were copied into the save elements.
  void LoadSave();
  // Three distinct items of the list granted silently; nothing for two or fewer.
  void GetEvidence(const std::vector<int32_t>& list);
  // Three of the last playthrough's kept items, dated with day 1, when this new game was started
  // to take them (the record's flag alone does not say so: a direct new game takes none).
  void CarryOver(bool isGetEvidence);
  // Hints are shown by the ending album; nothing to prepare here.
  void CreateHint() {}

  // The top bar's evidence counter.
  void ShowCount() const;
  std::string StateJson() const;

  std::vector<std::unique_ptr<Data>> m_list;
  std::map<std::string, Data*, std::less<>> m_dic;
  Solatium m_solatium;

 private:
  // Counted by the ledger alone: AddImportance, AddNew, SubNew and the resets.
  int m_importance = 0;
  int m_newCount = 0;
  int m_getCount = 0;
};

// The nightly mood from the evidence gathered (no ledger: nothing gathered).
void ChangeMood(Player::Mood& mood);

// Creates the ledger, registers its save elements, connects the icon sets under
// "MainGame/ingame/evidence", installs the counters where the day reads them and publishes
// "evidence". Call after game::WireGame.
bool WireIntoGame(eng::Node& root, std::string* error = nullptr);

}  // namespace GameData::Evidence
