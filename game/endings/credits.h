// The credits after an ending: two cards, then thanks that scroll up (faster while held).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/script.h"

namespace eng {
class Node;
class Image;
}  // namespace eng

namespace Ending {

// Hides the credits and goes back to the title music; asks about carrying evidence over.
void LeaveCredits(eng::Node* credits);

class s_ending_credits_scroll : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_credits_scroll>& d);
  void OnEnable() override;
  void OnPress() override { m_speed = m_speed_touch; }
  void OnReleaseAny() override { m_speed = m_speed_ori; }
  void Stop();
  // Which part is on: "first", "second", "thanks", "done".
  const char* Stage() const { return m_stage; }

  float m_speed = 1;
  float m_speed_ori = 1;
  float m_speed_touch = 1;
  eng::Node* m_skip = nullptr;
  eng::Node* m_develop = nullptr;
  eng::Node* m_alpha = nullptr;
  eng::Node* m_thanks = nullptr;
  eng::Node* m_black = nullptr;
  eng::Node* m_leave = nullptr;  // shown once the thanks have scrolled: tap the skip to leave
  eng::Color m_black_ori{0, 0, 0, 0};
  bool m_black_known = false;
  eng::Vec3 m_skip_scale{1, 1, 1};
  bool m_skip_known = false;

 private:
  eng::Routine Run();
  eng::Routine Fade(eng::Node* from, eng::Node* to);
  eng::Routine Beckon();
  eng::Image* Black() const;
  eng::RoutineId m_start = 0;
  const char* m_stage = "first";
};

// Lays the three blocks of thanks one under the other when the panel opens.
class s_ending_credits_thanks : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_credits_thanks>& d);
  void OnEnable() override;
  float ContentsHeight() const { return m_height; }

  eng::Node* first_text = nullptr;
  eng::Node* second = nullptr;
  eng::Node* thrid = nullptr;
  eng::Node* m_contents = nullptr;
  eng::Node* m_pos = nullptr;
  float m_view = 7;  // the visible window's height in world units

 private:
  float m_height = 0;
};

class s_ending_credits_skip : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_ending_credits_skip>& d);
  void OnRelease() override;
  eng::Node* m_credits = nullptr;
};

}  // namespace Ending
