// Fights: the scripted confrontations over a piece of evidence, built from the "fight" table.
// A script is a list of partner lines, each with two answers (and the partner's replies to them),
// ended by one closing line; the last answer picked decides whether the item is won or lost.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_string.h"
#include "game/content/investigation_tables.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace GameData::Evidence {
class Data;
}
namespace Touch {
class Data;
}

namespace GameData::Fight {

class Data;

// The fights' calls to the pieces that hold the items, installed in the game's "seams" stage;
// each member names the piece whose behaviour it is. Unset: no doll is held.
struct Hooks : game::Single<Hooks> {
  // investigation (the items): the player holds the voodoo doll.
  std::function<bool()> dollHeld;
  // investigation (the items): the burned doll is used up (the item's Dump).
  std::function<void()> burnDoll;
  static Hooks& Get() { return CreateInstance(); }
};

// One step of a script.
class iAction {
 public:
  explicit iAction(const TextData::Translate& text) : m_talk(text) {}
  virtual ~iAction() = default;
  iAction(const iAction&) = delete;
  iAction& operator=(const iAction&) = delete;

  // Takes the talker; the line's text is the one given at construction.
  virtual void LoadCsv(const TextData::Fight::Talk& talk) { m_name = talk.m_talker; }
  virtual void Do() {}
  // The line in the partner's sex (the opposite of the player's).
  virtual void Reconstruction();
  void SetManager(Data* data) { m_manager = data; }

  std::string m_name;
  GameString m_talk;
  bool isPlaying = false;
  Data* m_manager = nullptr;
};

// The closing line: shown as the player's thought, built in the partner's sex as written.
class End : public iAction {
 public:
  using iAction::iAction;
  void Do() override;
};

// A partner line with its two answers.
class PartnerTalk : public iAction {
 public:
  // One answer: the player's line, the word shown on its choice, what picking it does.
  class Select {
   public:
    explicit Select(const TextData::Fight::Select& row);
    void Response(const TextData::Translate& text) { m_response.emplace(text); }
    // "o" wins the item, "x" loses it, anything else leaves it.
    void SetGetEvidence(std::string_view fight);
    // The shown word of the `shot` key (man variant); a missing word shows its key, logged.
    std::string GetShot() const;
    // The answer in the player's sex, the reply in the partner's.
    void Reconstruction();
    // Affection, the answer's line, the outcome marker, the reply (the face is the view's).
    void Do();
    int Affection() const { return m_affection; }

    GameString m_talk;
    std::optional<GameString> m_response;
    std::string m_icon;
    float m_time = 1.0f;
    int m_affection = 0;
    int m_select_face = 0;
    int m_getEvi = -1;
  };

  PartnerTalk(const TextData::Translate& text, const TextData::Fight::Select& a,
              const TextData::Fight::Select& b)
      : iAction(text), m_a(a), m_b(b) {}
  void Do() override;
  void Reconstruction() override;

  Select m_a;
  Select m_b;
};

// One fight script and how often it was started in this game.
class Data {
 public:
  void ConnectSave(std::shared_ptr<Save::StringElem> elem) { m_save = std::move(elem); }
  void Add(std::unique_ptr<iAction> action);
  // Start of a fight: from the first step, one play more (kept in the save element).
  void Init();
  void NextExecute();
  void InitInfo();
  void LoadSave();
  // The fight has never been started in this game; only the minigames ask this.
  bool CanFight() const { return m_count <= 0; }
  bool IsLast() const { return next_number + 1 == static_cast<int>(m_action.size()); }

  std::string m_situation;
  PartnerTalk* m_current_action = nullptr;
  std::shared_ptr<Save::StringElem> m_save;
  std::vector<std::unique_ptr<iAction>> m_action;
  int next_number = 0;
  int m_count = 0;
};

// Every fight script, by its situation, and the fight running now.
class Manager : public game::Single<Manager> {
 public:
  // Builds every script of the loaded "fight" table; false (and `error`) for broken content.
  bool LoadCsv(std::string* error = nullptr);
  // The same from a given table (tests build small ones); the lines refer to the table's texts,
  // so the table outlives the scripts.
  bool Build(const TextData::Fight& table, std::string* error = nullptr);
  void InitInfos();
  void LoadSave();
  // After a fight at midnight: both characters back in bed and the night goes on.
  void End();

  // The script of `situation`; null when the table has none.
  Data* Find(std::string_view situation) const {
    auto it = m_dic.find(situation);
    return it == m_dic.end() ? nullptr : it->second;
  }
  // {"situation": count, ...} in table order.
  std::string CountsJson() const;

  Evidence::Data* m_current_evidence = nullptr;
  Touch::Data* m_current_touch = nullptr;
  int m_current_select = -1;
  // The script running now (null between fights).
  Data* m_current_fight = nullptr;
  std::map<std::string, Data*, std::less<>> m_dic;
  std::vector<std::unique_ptr<Data>> m_list;
};

}  // namespace GameData::Fight
