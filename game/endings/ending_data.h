// One ending: its conditions, its shown name and story, and its album icon and picture.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/content/game_string.h"
#include "game/content/investigation_tables.h"
#include "game/core/world.h"
#include "game/persistence/records/game_data.h"

namespace eng {
class Node;
}

namespace Ending {

// What the endings read from other subsystems and where they lead, installed in the game's
// "seams" stage; each member names the piece whose behaviour it is. Unset facts read as nothing
// found (0, and an item condition fails); unset calls are logged and skipped.
struct Hooks : game::Single<Hooks> {
  // ---- the playthrough's numbers the endings are judged on
  // evidence: the items obtained, and their importance total.
  std::function<int()> found;
  std::function<int()> important;
  // evidence: a named item's state, -1 if none.
  std::function<int(const std::string& name)> item;
  // evidence: the compensation as shown text.
  std::function<std::string()> compensation;
  // persistence (the working record): this playthrough's evidence.
  std::function<Save::ElemList<Save::StringElem>()> obtained;

  // ---- where the endings lead
  // title: the title page.
  std::function<void()> toTitle;
  // sound: the ending's music, "good", "bad" or "normal".
  std::function<void(const std::string& state)> music;
  // sound: the title page's music.
  std::function<void()> titleMusic;
  // title (carry-over): the evidence carry-over question.
  std::function<void()> carryOverQuestion;
  // store (not built yet): the crystal store.
  std::function<void()> openStore;
  static Hooks& Get() { return CreateInstance(); }
};

namespace Condition {

// One condition of an ending; the base holds an inclusive range.
class Data {
 public:
  virtual ~Data() = default;
  virtual std::string ToString() const = 0;
  // False with `error` when the text is not "min,max".
  virtual bool LoadText(const std::string& text, std::string* error);
  virtual bool Check();

  int m_left_value = 0;
  int m_right_value = 0;
  int m_check_value = 0;

 protected:
  bool InRange(int value);
};

class Affection : public Data {
 public:
  std::string ToString() const override;
  bool Check() override;
};
class Money : public Data {
 public:
  std::string ToString() const override;
  bool Check() override;
};
namespace Evidence {
class Normal : public Data {
 public:
  std::string ToString() const override;
  bool Check() override;
};
class Important : public Data {
 public:
  std::string ToString() const override;
  bool Check() override;
};
class Item : public Data {
 public:
  std::string ToString() const override;
  bool LoadText(const std::string& text, std::string* error) override;
  bool Check() override;
  std::string evidence_name;
};
// Reached only by name: the check never meets it.
class Special : public Data {
 public:
  std::string ToString() const override;
  bool LoadText(const std::string& text, std::string* error) override;
  bool Check() override { return false; }
  std::string m_expain;
};
}  // namespace Evidence

// The conditions of one ending, in the order they are tested.
class Manager {
 public:
  bool LoadText(const TextData::Ending::Elem& row, std::string* error);
  // False without any condition; otherwise every condition in order, stopping at the first miss.
  bool IsMet();
  std::vector<std::unique_ptr<Data>> m_datas;
  const TextData::Translate* m_explain = nullptr;
};

}  // namespace Condition

class Data {
 public:
  // The ending's album icon and picture.
  struct UI {
    struct Enlargement {
      eng::Vec3 m_normal, m_up;
    };
    void Connect_Icon(eng::Node* icon);
    void Connect_Picture(eng::Node* picture);
    void Active_Icon(bool on);
    bool IsActive() const;
    // Shows the picture; the woman version exactly when it exists and `isMan` is false.
    void IsShow_SexPicture(bool isMan);
    bool HasWoman() const { return m_picture_w != nullptr; }
    bool ShowsWoman() const;
    void Change_Picture_Sex();
    void Close();
    void Scale_Up_Picture();
    void Scale_Down_Picture();

    eng::Node* m_icon = nullptr;
    eng::Node* m_icon_get = nullptr;
    eng::Node* m_picture = nullptr;
    eng::Node* m_picture_w = nullptr;
    Enlargement m_position{{0, 0, 0}, {12, 0, 0}};
    Enlargement m_scale{{1, 1, 1}, {1.5f, 1.5f, 1}};
    Enlargement m_rotation{{0, 0, 0}, {0, 0, 90}};
  };

  bool LoadData(const TextData::Ending::Elem& row, std::string* error);
  // The shown name in the current language.
  std::string CallName() const;

  std::string m_name;
  std::unique_ptr<EndingString> m_explain;
  Condition::Manager m_condition;
  const TextData::Translate* m_callName = nullptr;
  std::string m_state;
  UI m_ui;
};

}  // namespace Ending
