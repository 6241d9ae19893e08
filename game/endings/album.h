// The album of endings got across playthroughs, and the picture panel with an ending's story.
#pragma once

#include <map>
#include <string>

#include "engine/scene/script.h"

namespace eng {
class Label;
class Node;
class ScrollArea;
}  // namespace eng

namespace Ending {

class Data;
class s_ending_picture_large;

class Album {
 public:
  // Children 1 and 2 hold the icons (named by ending), child 3 the two count labels.
  void Connect(eng::Node& trans);
  void Open();
  void Close();
  bool IsOpen() const;
  int GetTotal() const { return static_cast<int>(m_dic.size()); }
  void RefreshCount();
  eng::Node* Icon(const std::string& name) const;

  std::map<std::string, eng::Node*, std::less<>> m_dic;
  eng::Node* m_gameObject = nullptr;
  eng::Label* m_current_count = nullptr;
  eng::Label* m_total_count = nullptr;
};

class Picture {
 public:
  // Children 1 and 2 hold the pictures (named by ending), 3 the normal view, 4 the enlarged one
  // (whose `s_ending_picture_large`, when it has one, says where an enlarged picture goes), 5 the
  // credits.
  void Connect(eng::Node& trans);
  eng::Node* Find(const std::string& name) const;
  // Right after an ending is got: in the player's sex; closing it runs the credits.
  void Show(Data& data);
  // From the album: either sex at random; closing it only closes.
  void Show_Random(Data& data);
  void Close();
  void Change_Sex();
  void ScaleUP();
  void ScaleDown();
  bool IsOpen() const;
  // The display language changed: a shown picture's title and story are written again.
  void LanguageChanged();

  std::map<std::string, eng::Node*, std::less<>> m_dic;
  eng::Node* m_gameObject = nullptr;
  eng::Node* m_ui_normal = nullptr;
  eng::Node* m_ui_enlargement = nullptr;
  eng::Node* m_icon_change = nullptr;
  eng::Node* m_credits = nullptr;
  eng::Label* m_title = nullptr;
  eng::Label* m_story = nullptr;
  eng::ScrollArea* m_explain = nullptr;
  bool m_isShowCredits = false;
  Data* m_current = nullptr;
  // The scene's enlarged position, scale and rotation; without it each ending keeps its own.
  const s_ending_picture_large* m_large = nullptr;

 private:
  void SetCurrent(Data& data);
  void WriteTexts(Data& data);
  void Open(Data& data, bool isMan);
};

// An album icon: pressing plays its touch animation, releasing opens its selection window.
class s_ending_icon : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_icon>& d);
  void OnPress() override;
  void OnRelease() override;
  eng::Node* m_ask = nullptr;
};

// The window for one chosen ending: see or buy the ending, see or buy its hint.
class s_ending_icon_select : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_icon_select>& d);
  void Select(const std::string& name);
  void OnDisable() override;
  // Releasing a button of the window: "ending" or "hint".
  void Press(bool isEnding);
  // What the two buttons show: "buy", "confirm" or "show".
  std::string State(bool isEnding) const;
  // The not-enough-crystals notice as shown, "" while hidden.
  std::string Notice() const;

  eng::Node* m_ending_count = nullptr;
  eng::Node* m_select_Text = nullptr;
  eng::Node* m_ending = nullptr;  // the ending button: children buy, confirm, show
  eng::Node* m_hint = nullptr;    // the hint button, the same
  eng::Node* m_hint_window = nullptr;
  eng::Node* m_nocrystal = nullptr;  // the notice shown when a purchase is short of crystals
  int m_price_ending = 50;
  int m_price_hint = 10;
  std::string m_select_name;

 private:
  void SetState(eng::Node* button, int state);
  int StateOf(eng::Node* button) const;
  void OpenHint();
  void NotEnough(int price, int balance);
};

// The not-enough-crystals notice of the selection window: a press puts it away.
class s_ending_nocrystal : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_nocrystal>&) {}
  void OnPress() override;
};

// One of the two buttons of the selection window.
class s_ending_icon_select_button : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_icon_select_button>& d);
  void OnRelease() override;
  eng::Node* m_select = nullptr;
  bool m_isEnding = true;
};

// Closes one window and opens another (either may be absent).
class s_ending_icon_select_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_icon_select_close>& d);
  void OnRelease() override;
  eng::Node* m_close_window = nullptr;
  eng::Node* m_open_window = nullptr;
};

// The picture panel's buttons; `m_kind` says which: "close", "change", "up", "down", "off".
class s_ending_picture_button : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_picture_button>& d);
  void OnPress() override;
  void OnRelease() override;
  std::string m_kind = "close";
};

// On the enlarged view: where an enlarged picture goes, in its group's local units (a group of
// pictures may itself be moved and scaled). Our pictures are landscape, so the scene enlarges them
// upright to cover the screen.
class s_ending_picture_large : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_picture_large>& d);
  eng::Vec3 m_position{12, 0, 0};
  eng::Vec3 m_scale{1.5f, 1.5f, 1};
  eng::Vec3 m_rotation{0, 0, 0};
};

// The story's slow scroll: faster while the finger is down, the skip button once at the end.
class s_ending_text_mask : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_text_mask>& d);
  void Begin();
  void OnPress() override { m_down = true; }
  void OnReleaseAny() override { m_down = false; }
  float m_speed = 0.5f;
  float m_speed_touch = 3.0f;
  eng::Node* m_skip = nullptr;
  bool m_down = false;

 private:
  eng::Routine Run();
  eng::RoutineId m_run = 0;
};

// A second way to buy an ending (the scene hands it the ending): an existing record is kept, and
// the window closes once the record is stored and uploaded.
class s_ending_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_yes>& d);
  void Select(const std::string& name) { m_ending = name; }
  void OnRelease() override;
  std::string m_ending;
  eng::Node* m_window = nullptr;
  int m_price = 10;
};

// Closes the window of `s_ending_yes`.
class s_ending_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_no>& d);
  void OnRelease() override;
  eng::Node* m_window = nullptr;
};

// The album's close button.
class s_ending_album_close : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_album_close>&) {}
  void OnRelease() override;
};

}  // namespace Ending
