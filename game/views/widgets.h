// The small widgets many views share: the warning popup, the scrolling text box and button
// feedback. The touch marker, which the touchables and the day cycle move, is game/touch/cursor.h.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/script.h"
#include "game/core/world.h"

namespace eng {
class Label;
class Node;
struct Vec3;
class ScrollArea;
struct SpriteInfo;
}  // namespace eng

// A popup for progress and failures (start-up, cloud, advertising); closable by touch when asked.
class s_warning : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_warning>& d);

  void Active(std::function<void()> callback, bool isTouch, const std::string& text, bool noDot);
  // A yes/no question in the popup (it needs its yes and no buttons): the popup closes on either
  // answer and runs that answer's callback. Refused (false) while the popup already shows.
  bool Ask(const std::string& text, std::function<void()> yes, std::function<void()> no);
  // The answer buttons' release: closes the popup, then runs the answer.
  void Answer(bool yes);
  bool IsAsking() const;
  bool isActive() const;
  void Close();
  void ActiveTouch();
  void SetCloseCallBack(std::function<void()> callback) { m_close = std::move(callback); }
  void Init_CallBack() { m_close = nullptr; }
  // Other code may change the message while the popup shows; it appears from the next tick.
  std::string m_string;

  void OnPress() override;

  eng::Label* m_text = nullptr;
  eng::Node* m_image = nullptr;
  eng::Node* m_yes = nullptr;  // the question's buttons, shown only while it asks
  eng::Node* m_no = nullptr;

 private:
  eng::Routine TextRoutine(bool noDot);
  void ShowAnswers(bool on);
  std::function<void()> m_close;
  std::function<void()> m_onYes, m_onNo;
};

// A yes or no button of a warning popup that asks.
class s_warning_answer : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_warning_answer>& d);
  void OnRelease() override;
  eng::Node* m_warning = nullptr;
  bool m_yes = true;
};

namespace Util {

// A view whose text scrolls under a mask, with a position marker travelling `cursor_dis`.
class Scroll {
 public:
  explicit Scroll(float cursor_dis) : m_cursor_dis(cursor_dis) {}
  void Connect(eng::Node& view);
  void Open(const std::string& text);
  void SetCursor();
  // Moves the text up by `step`; true once the bottom is reached (at once when closed).
  bool MoveToBottom(float step);
  void Off();
  void SendMessage(const std::string& name);
  bool IsOpen() const { return isOpen; }
  bool Draggable() const;

  eng::ScrollArea* m_scrollRect = nullptr;
  eng::Node* m_view = nullptr;
  eng::Node* m_contents = nullptr;
  eng::Label* m_text = nullptr;
  eng::Node* m_cursor = nullptr;

 private:
  float m_cursor_dis;
  float m_cursor_ratio = 0;
  float m_cursor_top = 0;
  float m_cursor_bot = 0;
  float m_mask_half = 0;
  float m_contents_half = 0;
  bool isOpen = false;
};

// One frame of an icon's flight to `target` (world x and y; its depth kept): it moves
// min(1, speed × frame time) of the way, so a long frame at ten times speed lands it instead of
// throwing it past. True once it is within `near`.
bool FlyToward(eng::Node& icon, const eng::Vec3& target, float speed, float near);

}  // namespace Util

// Button feedback: a press highlight; the click sound comes with the sound manager.
class s_click : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_click>& d);
  void Start() override;
  void OnPress() override;
  void OnRelease() override;
  void OnReleaseAny() override;

  bool m_isSprite = true;
  int m_data = 0;  // 0 "up_nowait", 1 "up_wait", 2 "down_nowait"
  bool IsWaitButton() const { return m_isWait; }
  bool SoundsOnPress() const { return m_isSound_down; }

 private:
  eng::Node* m_sp = nullptr;
  bool m_isWait = false;
  bool m_isSound_down = false;
};
