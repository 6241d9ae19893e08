// The walking figures' animation: a pose played in the indoor or outdoor look of a man or woman.
#pragma once

#include <array>
#include <functional>

#include "game/core/world.h"

namespace eng {
class Animator;
class Node;
struct AnimController;
}  // namespace eng

namespace CharAnim {

enum class state { nothing = 0, left = 1, right = 2, walk = 3, front = 4, leftwalk = 5 };

// The clip a pose plays ("front" for nothing).
const char* ClipName(state s);

// One sex's two animation sets: indoor (child 0) and outdoor (child 1) of its node.
struct Data {
  const eng::AnimController* m_in = nullptr;
  const eng::AnimController* m_out = nullptr;
  void Connect(eng::Node& trans);
};

class Manager : public game::Single<Manager> {
 public:
  // Child 0 is the man's sets, child 1 the woman's.
  void Connect(eng::Node& trans);
  Data m_man;
  Data m_woman;
};

// The controller of one figure: its pose, whether it is shown, and its look.
class Info {
 public:
  Info();
  void Connect(eng::Node& trans);

  void On(state s);    // shows the figure and plays the pose
  void Off();          // hides the figure
  void Play(state s);  // plays the pose (restarts it), visibility unchanged
  // Turn to a pose unless already in it (no restart).
  void Front();
  void Left();
  void Right();
  void Walk();
  void Man();
  void Woman();
  void In();   // indoor look
  void Out();  // outdoor look
  bool IsIn() const { return m_isIn == 0; }

  state Current() const { return m_eCurrent; }
  bool IsShow() const { return isShow; }
  int LookFlag() const { return m_isIn; }

 private:
  void Turn(state s);
  void Swap(const eng::AnimController* set);

  const Data* m_data = nullptr;
  eng::Animator* m_anim = nullptr;
  state m_eCurrent = state::nothing;
  bool isShow = false;
  int m_isIn = 0;
  std::array<std::function<void()>, 6> m_fucn;
};

}  // namespace CharAnim
