// A small 2D physics for a few falling, bouncing bodies (circles and boxes) with hit events.
#pragma once

#include <set>
#include <utility>

namespace eng {

class Node;
class Scene;

class Physics {
 public:
  static constexpr float kStep = 0.02f;  // seconds of scaled time per step
  static constexpr float kGravity = -9.81f;

  // Runs as many fixed steps as the scaled frame time covers.
  void Advance(Scene& scene, float dt);
  int StepsRun() const { return m_steps; }
  // Bodies in the scene; with none, no step walks the tree.
  void BodyAdded() { ++m_bodies; }
  void BodyRemoved() { --m_bodies; }
  int Bodies() const { return m_bodies; }

 private:
  void Step(Scene& scene);
  float m_accumulator = 0;
  int m_steps = 0;
  int m_bodies = 0;
  std::set<std::pair<const Node*, const Node*>> m_contacts;
};

}  // namespace eng
