// The touch marker: where a touch landed and whether it acted; the touchables show it, the day
// cycle's walk carries it along with the world.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "game/core/world.h"

namespace eng {
class Image;
class Label;
class Node;
struct SpriteInfo;
}  // namespace eng

// The touch marker: shows at a touch whether it acted ("o"), was refused ("x") or waits ("t").
class Cursor : public game::Single<Cursor> {
 public:
  // The message that has the updater run the marker until it fades.
  static constexpr const char* kUpdaterMessage = "cursor";

  void Connect(eng::Node& updater);
  void O(const std::string& name);
  void T(const std::string& name);
  void X(const std::string& name);
  // False once the marker has shown half a second after the last touch.
  bool Update();
  void Move(float speed);
  void Off();
  bool Shown() const;
  const eng::SpriteInfo* AcceptedPicture() const { return m_o_sprite; }
  // The plate behind the name, in the label's canvas units; hidden with no name.
  const eng::Image* Plate() const { return m_plate; }

  eng::Vec3 m_evidencePos;  // the world point of the last accepted press on a touchable

 private:
  void Show(const char* state, const std::string& name);
  void FitPlate();
  eng::Node* m_updater = nullptr;
  eng::Node* m_cursor = nullptr;
  eng::Label* m_text = nullptr;
  eng::Image* m_plate = nullptr;
  const eng::SpriteInfo* m_o_sprite = nullptr;
  float count = 0;
};
