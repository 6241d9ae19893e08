// Plays named states of an animation controller on a node and the nodes under it.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/assets.h"
#include "engine/scene/components.h"

namespace eng {

class Animator : public ComponentOf<Animator> {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Animator;
  const char* TypeName() const override { return "animator"; }

  // Swapping the controller keeps the state's name: the same state restarts in the new one.
  void SetController(const AnimController* controller);
  const AnimController* Controller() const { return m_controller; }
  // Always restarts the state at time 0. Unknown states are logged and ignored.
  void Play(std::string_view state);
  bool HasState(std::string_view state) const;
  const std::string& Current() const { return m_state_name; }
  float StateTime() const { return m_time; }
  bool Finished() const { return m_finished; }
  float speed = 1;

  // Engine side: advance by scaled dt, apply the tracks, fire the events.
  void Advance(float dt);

 protected:
  void OnNodeActivated() override;

 private:
  void Apply();
  void FireEvents(float from, float to);

  const AnimController* m_controller = nullptr;
  const AnimState* m_state = nullptr;
  std::string m_state_name;
  float m_time = 0;
  bool m_finished = false;
  bool m_fresh = false;  // started this frame: events at time 0 fire on the first advance
};

}  // namespace eng
