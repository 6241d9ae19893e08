// The fight view: the partner's bust and the player's back, their line boxes, the timed choice
// bubbles, the voodoo doll's panel and the affection marks, with the scripts that drive them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/script.h"

namespace eng {
class Animator;
class Collider;
class Label;
}  // namespace eng
namespace GameData::Fight {
class PartnerTalk;
}

namespace GameUI::Fight {

// One face of a side (the man's or the woman's), with its "0", "1", "2" animation.
class Face {
 public:
  void Connect(eng::Node* node);
  // Only while the face is shown.
  void PlayAnim(const std::string& name);
  void On();
  void Off();
  bool IsOn() const;

  eng::Node* m_gameObject = nullptr;
  eng::Animator* m_anim = nullptr;
};

// A side's line box, typed out a character (UTF-16 unit) at a time.
class TalkText {
 public:
  void Connect(eng::Node* node);
  void Init(const std::string& talk);
  // One more character; false once the whole line shows.
  bool Speech();
  void AllSpeech();
  void Off();
  bool IsOn() const;
  bool IsAllShown() const;
  const std::string& Text() const { return m_spare; }

  eng::Node* m_gameObject = nullptr;
  eng::Label* m_text = nullptr;
  std::string m_spare;
  int count = 0;

  // The pieces of a box sized to its line (null where the box is one picture).
  eng::Node* m_left = nullptr;
  eng::Node* m_mid = nullptr;
  eng::Node* m_right = nullptr;
  float m_text_width = 0;  // the label's widest, as the scene gives it

 private:
  static constexpr float kLinePad = 0.4f;   // between the text and the box's ends
  static constexpr float kLineLeast = 3.2f;  // the narrowest box: its tail stays on its straight
  int Length() const;
  void show(int n);
  void fit();
};

// One side of the fight: the partner's (front) or the player's (back).
class Side {
 public:
  void Connect(eng::Node* node);
  // Shows the man's or the woman's face and hides the line.
  void Man(bool isMan);
  // Plays "1" for 1, "2" for 2, "0" for anything else.
  void FaceState(int n);

  Face m_man, m_woman;
  Face* m_select = nullptr;
  TalkText m_text;
  int m_face = 0;  // the face played last
};

// One choice bubble: its word labels on its children.
class Think {
 public:
  void Connect(eng::Node* node);
  void Init(const std::string& a);
  void Init(const std::string& a, const std::string& b);
  void On();
  void Off();
  bool IsOn() const;

  eng::Node* m_gameObject = nullptr;
  std::vector<eng::Label*> m_text;
};

// The voodoo doll's panel: the icon flying in from the top bar, the doll, the question.
class Voodoo {
 public:
  void Connect(eng::Node* node);
  void Open(eng::Vec3 slot);
  void Open_Doll();
  void Open_Select();
  void Close();
  void Burn_Doll();
  bool IsOpen() const;
  // "closed", "icon", "doll", "question", "burn".
  const char* State() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_icon = nullptr;
  eng::Node* m_doll = nullptr;
  eng::Animator* m_doll_anim = nullptr;
  eng::Node* m_quest = nullptr;
  bool m_burning = false;
};

// The affection marks that rise and fade after a pick.
class Affection {
 public:
  void Connect(eng::Node* node);
  void Up();
  void Down();
  void Hide();
  // "up", "down" or "" (the one shown).
  const char* Shown() const;

  eng::Node* m_up = nullptr;
  eng::Node* m_down = nullptr;
};

class Main {
 public:
  // The view (views/#12); false with `error` when its tree is not the fight view's.
  bool Connect(eng::Node& view, std::string* error = nullptr);

  // The fight begins: view shown, opening effect, sides by sex, fight music, then "Next".
  void OpenFight();
  // After the opening: the voodoo panel when the doll is held, else Start.
  void CheckVoodoo();
  // The script's first step runs and "StartFight" is released.
  void Start();
  // A line into a side's box, typed by the view's script.
  void Talk(const std::string& text, bool isPlayer);
  void SeletOn(GameData::Fight::PartnerTalk& action);
  // A press on a choice button: true when it counted (a waiting "FightSelect", its first pick).
  bool Pick(bool right);
  void SelectRight();
  void SelectLeft();
  void SelectOff();
  // The up or down mark for a change of affection; none for 0.
  void affection(int v);
  // The fight is over: view hidden, the music before it back.
  void End();
  // The doll burned before the fight began: view closed, music back, "StartFight" released, and
  // the fight's touchable put away.
  void EndFightBeforeStart();
  // The doll's burn: line, thought, item (the panel closes at the animation's end).
  void Burn();
  // Leave the doll: the fight runs.
  void Nothing();
  // The bubble shown now (0, 1, 2; -1 none), set by the alternation.
  void ShowBubble(int bubble);

  bool IsOpen() const;
  bool IsTalking() const { return m_talking != nullptr; }
  // The state for dumps and tests (the ledger's and the scripts' parts included).
  std::string StateJson() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_effect = nullptr;
  eng::Node* m_contents = nullptr;
  eng::Node* m_select = nullptr;
  eng::Collider* m_area = nullptr;
  Side m_front;
  Side m_back;
  std::array<Think, 3> m_think;
  GameData::Fight::PartnerTalk* m_action = nullptr;
  Voodoo m_voodoo;
  Affection m_affection;
  // The line being typed (null when none) and whose it is.
  TalkText* m_talking = nullptr;
  bool m_talkingPlayer = false;
  // One pick per choice: set by the first press that counts, cleared by the next SeletOn.
  bool m_picked = false;
  int m_bubble = -1;
  // The last line shown, for the dump: side and text.
  std::string m_lineSide;
  std::string m_lineText;
};

// The fight view's root: the opening's wait, the typing of a line and the press that hurries it.
class s_ui_fight : public eng::Script {
 public:
  static constexpr const char* kNext = "Next";
  static constexpr const char* kTalk = "Talk";
  static void Describe(eng::ScriptDesc<s_ui_fight>& d);
  void OnDisable() override;
  void OnPress() override;
  void Next();
  void Talk(const std::string& text);

  std::string m_text;
  bool isEnd = false;
  float timer = 0;

 private:
  eng::Routine Opening();
  eng::Routine Typing();
  eng::RoutineId m_routine = 0;
  bool m_typing = false;
};

// The choice panel: the two words take turns until the panel hides.
class s_ui_fight_select : public eng::Script {
 public:
  static constexpr const char* kNext = "Next";
  static void Describe(eng::ScriptDesc<s_ui_fight_select>& d);
  void OnDisable() override;
  void Next();

  int m_start = 0;  // the routine drawn: 0 "right", 1 "left"

 private:
  eng::Routine Alternate(bool right);
  eng::RoutineId m_routine = 0;
};

// The first answer's button (in bubble 0 and the right half of bubble 1).
class s_ui_fight_right : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fight_right>&) {}
  void OnPress() override;
};

// The second answer's button (in bubble 2 and the left half of bubble 1).
class s_ui_fight_left : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fight_left>&) {}
  void OnPress() override;
};

// An affection mark: on "Anim" it fades out while it rises, then hides.
class s_ui_fight_affection : public eng::Script {
 public:
  static constexpr const char* kAnim = "Anim";
  static void Describe(eng::ScriptDesc<s_ui_fight_affection>& d);
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Anim();

  bool isRunning = false;
  float m_alpha = 1;

 private:
  void apply();
  eng::Color m_color;
  eng::Vec3 m_pos;
  float m_y = 0;
};

// The doll's icon flies from the top bar's slot to the panel's middle.
class s_ui_fight_voodoo_icon : public eng::Script {
 public:
  static constexpr const char* kMove = "move";
  static void Describe(eng::ScriptDesc<s_ui_fight_voodoo_icon>& d);
  void OnDisable() override;
  void move();

 private:
  eng::Routine Moving();
  eng::RoutineId m_routine = 0;
};

class s_ui_fight_voodoo_burn : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fight_voodoo_burn>&) {}
  void OnRelease() override;
};

class s_ui_fight_voodoo_nothing : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_fight_voodoo_nothing>&) {}
  void OnRelease() override;
};

// The doll: its burn animation ends in Close.
class s_ui_fight_voodoo_doll : public eng::Script {
 public:
  static constexpr const char* kClose = "Close";
  static void Describe(eng::ScriptDesc<s_ui_fight_voodoo_doll>& d);
  void Close();
};

}  // namespace GameUI::Fight
