// The bubbles drawn over the scene: spoken lines, the player's thoughts, a merchant's offer and
// the touch highlight, with the small interface scripts that drive them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/script.h"
#include "game/core/world.h"
#include "game/touch/touch.h"
#include "game/views/ui_hooks.h"

namespace eng {
class Collider;
class Image;
class Label;
class Sprite;
}  // namespace eng

namespace Touch::NPC {
class Base;
}

namespace GameUI {

// A speech bubble: top piece, bottom piece with its pointer, a middle box that grows with the
// text; types its text out one character at a time.
class BubbleMid {
 public:
  void Connect(eng::Node& transform);
  void Init(eng::Vec3 pos, const std::string& talk, bool triangleLeft);
  void Init_Nocorrection(eng::Vec3 pos, const std::string& talk);
  // One more character; false once all are shown.
  bool Speech();
  void SpeechAll();
  void SetPos(eng::Vec3 pos);
  void AddPosY(float y);
  float GapTopBot() const;
  void On();
  void Off();
  // A copy of the bubble's object under `parent`, connected.
  BubbleMid Clone(eng::Node& parent) const;
  void SetSortingLayer(const eng::Sprite& sprite);
  void SetSortingLayer(const std::string& layer);

  bool IsShown() const;
  bool IsAllShown() const;
  std::string ShownText() const;
  eng::Vec3 Position() const;
  bool TriangleLeft() const { return m_triangleLeft; }

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_top = nullptr;
  eng::Node* m_bot = nullptr;
  eng::Node* m_triangle = nullptr;
  eng::Node* m_mid = nullptr;
  eng::Label* m_text = nullptr;
  std::string m_talk;
  std::string m_builder;
  int m_current_text = 0;  // characters (code points) shown
  eng::Vec3 m_triangle_pos;
  float m_bot_size = 0;
  eng::Vec3 m_mid_ori;
  eng::Vec2 m_mid_rect;
  float m_box_size_x_half = 0;

 private:
  void createMid();
  // Keeps x inside the view; false when it was already inside.
  bool correction(eng::Vec3& pos);
  // Places the bubble and starts its line, the pointer already set.
  void begin(eng::Vec3 pos, const std::string& talk);
  void setText(int n);
  // The pointer on the box's left or right; mirrored, it leans the other way.
  void triangle(bool left, bool mirrored);
  void triangle(bool left) { triangle(left, left); }
  bool m_triangleLeft = true;
};

// A copy of the talk bubble under a touchable (a person's sign, the café owner's second bubble,
// the partner's line at home): the views' side of Touch::Sign. Unlike the talk bubble its box
// fits its text, with the pointer under its middle.
class SignBubble : public Touch::Sign {
 public:
  SignBubble(BubbleMid bubble, eng::Node& owner) : m_bubble(bubble), m_owner(&owner) {}
  // A hidden copy of the talk bubble under `owner`, drawn above `above` when given, else on
  // `layer`; null when the talk bubble is not connected.
  static std::unique_ptr<Touch::Sign> Make(eng::Node& owner, const eng::Sprite* above,
                                           const std::string& layer);
  void Show(const std::string& text, eng::Vec3 local) override;
  void Off() override { m_bubble.Off(); }
  bool IsShown() const override { return m_bubble.IsShown(); }
  std::string Text() const override { return m_text; }
  eng::Vec3 WorldPos() const override { return m_bubble.Position(); }
  eng::Node* Node() const override { return m_bubble.m_gameObject; }
  // The box's width, fitted to the text last shown.
  float Width() const;

  BubbleMid m_bubble;

 private:
  // Narrows the box, its caps and its label to the text.
  void Fit(const std::string& text);
  eng::Node* m_owner;
  std::string m_text;
};

class BubbleTalk {
 public:
  enum class Who { nothing = 0, player = 1, partner = 2, npc = 3 };
  void Connect(eng::Node& view);
  void Talk(const std::string& talk, eng::Vec3 pos, Who who, bool left);
  void MovingTalk(const std::string& talk, eng::Vec3 pos, Who who, bool left);
  void FailTalk(const std::string& talk, eng::Vec3 pos, Who who);
  void Off();
  void Pos(eng::Vec3 pos);
  // Keeps a player's or partner's bubble at that speaker's anchor.
  void Follow();
  bool IsShown() const;
  std::string ShownText() const;

  eng::Node* m_gameObject = nullptr;
  BubbleMid m_talk;
  Who m_who = Who::nothing;

 private:
  void open(const std::string& talk, eng::Vec3 pos, Who who, bool left, const char* request);
};

class Think {
 public:
  void Connect(eng::Node& view);
  void Thinking(const std::string& text, eng::Vec3 pos);
  void Fight(const std::string& text, eng::Vec3 pos);
  void Remind(const std::string& text, eng::Vec3 pos);
  void Follow(float d);
  void Init(const std::string& text);
  bool Speech();
  void AllSpeech();
  void Off();
  bool IsShown() const;
  bool IsAllShown() const;
  std::string ShownText() const;

  eng::Node* m_gameObject = nullptr;
  eng::Node* m_pos = nullptr;
  eng::Label* m_text = nullptr;
  std::string m_talk;
  int current_count = 0;
  eng::Vec3 m_pos_follow;

 private:
  void open(const std::string& text, eng::Vec3 pos, const char* request);
};

// A merchant's offer with yes and no buttons.
class BubbleItem {
 public:
  void Connect(eng::Node& view);
  void Talk(Touch::NPC::Base& npc);
  // Shows a text at a position directly (no NPC: the buttons only close).
  void Talk(const std::string& text, eng::Vec3 pos);
  void Yes();
  void No();
  void Off();
  bool IsShown() const;
  std::string ShownText() const;
  eng::Vec3 Position() const;

  std::string m_talk;
  std::string m_builder;
  eng::Node* m_gameObject = nullptr;
  eng::Node* m_pos = nullptr;
  eng::Node* m_top = nullptr;
  eng::Node* m_bot = nullptr;
  eng::Node* m_mid = nullptr;
  eng::Label* m_text = nullptr;
  float m_bot_half = 0;
  float m_extra = 0.2f;
  float m_box_size_x_half = 0;
  eng::Vec2 m_mid_rect;
  eng::Vec3 m_mid_ori;
  Touch::NPC::Base* m_npc = nullptr;

 private:
  void open(const std::string& text, eng::Vec3 pos);
  void answer(bool yes);
  void setText();
};

// Raises the touched object's sprite above the dim layer while a thought about it is open.
class HighLight {
 public:
  void Connect(eng::Node& view);
  void Touch(Touch::Data* data, eng::Sprite* sprite);
  void On(bool on);
  void Off();
  bool IsOn() const { return m_isOn; }

  Touch::Data* m_touchData = nullptr;
  eng::Sprite* m_renderer = nullptr;
  eng::Node* m_myObject = nullptr;
  bool m_isOn = false;
  int layer = 0;
};

}  // namespace GameUI

// Types the talk bubble out and holds the finished line about a second.
class s_ui_bubbletalk : public eng::Script {
 public:
  // The messages it answers, one per kind of line.
  static constexpr const char* kTalk = "talk";
  static constexpr const char* kFail = "fail";
  static constexpr const char* kMovingTalk = "movingtalk";

  static void Describe(eng::ScriptDesc<s_ui_bubbletalk>& d);
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void OnPress() override;
  void talk();
  void fail();
  void movingtalk();

  eng::Collider* col = nullptr;
  GameUI::BubbleTalk* speech = nullptr;
  float timer = 0;
  bool isSpeechEnd = false;

 private:
  // How the line ends: a talk releases its step, a lost minigame's line its own, a walking talk
  // goes on to the next line.
  enum class Kind { talk, fail, moving };
  void begin(Kind kind);
  // The walking talk's press area follows its bubble.
  void fitArea();
  eng::Routine Typing(Kind kind);
  eng::RoutineId m_routine = 0;
  Kind m_kind = Kind::talk;
};

// Types the thought bubble out; "think", "fight" and "remind" end differently.
class s_ui_think : public eng::Script {
 public:
  // The messages it answers, one per kind of thought.
  static constexpr const char* kThink = "think";
  static constexpr const char* kFight = "fight";
  static constexpr const char* kRemind = "remind";

  static void Describe(eng::ScriptDesc<s_ui_think>& d);
  void OnDisable() override;
  void OnPress() override;
  void think();
  void fight();
  void remind();

  float timer = 0;
  bool isThinkEnd = false;

 private:
  // How the thought ends: a thought releases its step, a fight's its own, a remembered one only
  // closes.
  enum class Kind { think, fight, remind };
  void begin(Kind kind);
  eng::Routine Typing(Kind kind);
  eng::RoutineId m_routine = 0;
  Kind m_kind = Kind::think;  // of the running routine
};

// A bubble button's pressed image: hidden at rest, shown while held.
class s_ui_bubbleitem_touch : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_bubbleitem_touch>&) {}
  void Start() override;
  void OnPress() override;
  void OnRelease() override;
  void OnReleaseAny() override;

 private:
  void show(bool on);
};

// A text button whose label dims while pressed.
class s_ui_down_text : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_down_text>& d);
  void Start() override;
  void OnPress() override;
  void OnReleaseAny() override;
  eng::Node* m_label = nullptr;  // the label's node; this node when unset

 private:
  eng::Label* label() const;
  eng::Color m_kept;
  eng::Color m_down;
  bool m_ready = false;
};

// Flashes a copy of a template under itself for a second.
class s_ui_play : public eng::Script {
 public:
  static constexpr const char* kUiInfo = "uiInfo";  // with the template to flash
  static void Describe(eng::ScriptDesc<s_ui_play>& d);
  void uiInfo(eng::Node* templ);

 private:
  eng::Routine Flash(eng::Node* copy);
};

class s_ui_player : public eng::Script {
 public:
  static constexpr const char* kClose = "Close";
  static void Describe(eng::ScriptDesc<s_ui_player>& d);
  void Close();
};

class s_ui_affection_up : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_affection_up>&) {}
  void OnRelease() override;
};

class s_ui_affection_down : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_affection_down>&) {}
  void OnRelease() override;
};

// The item bubble's answers; each ends the "BubbleItem" step.
class s_ui_item_yes : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_item_yes>&) {}
  void OnRelease() override;
};

class s_ui_item_no : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_item_no>&) {}
  void OnRelease() override;
};

// Plays "d" on press and "i" on release on the node's animator.
class s_ui_item_anim : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ui_item_anim>&) {}
  void OnPress() override;
  void OnReleaseAny() override;
};

// Keeps the item bubble it belongs to once it is told "talk".
class s_ui_item : public eng::Script {
 public:
  static constexpr const char* kTalk = "talk";
  static void Describe(eng::ScriptDesc<s_ui_item>& d);
  void talk();
  GameUI::BubbleItem* m_bubble = nullptr;
};
