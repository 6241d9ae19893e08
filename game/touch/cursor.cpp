/*
 * Puts a marker at the pointer's world position, plays the animation of the touch's outcome and
 * writes a name on a plate sized to fit. A touch restarts the shared timer, which Update advances
 * by the frame time; Update only reports the end, and hiding is left to Off.
 */
#include "game/touch/cursor.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"

void Cursor::Connect(eng::Node& updater) {
  m_updater = &updater;
  m_cursor = updater.Child(1);
  eng::Node* label = m_cursor ? m_cursor->Child(0) : nullptr;
  m_text = label ? label->Get<eng::Label>() : nullptr;
  m_plate = label && label->Child(0) ? label->Child(0)->Get<eng::Image>() : nullptr;
  if (m_cursor) {
    if (auto* sp = m_cursor->Get<eng::Sprite>()) m_o_sprite = sp->picture;
    if (m_cursor->ActiveSelf()) m_cursor->SetActive(false);
  }
}

void Cursor::Show(const char* state, const std::string& name) {
  count = 0;
  if (!m_cursor) return;
  eng::Vec3 at = eng::Engine::HasCurrent() ? eng::Engine::Current().GetInput().world : eng::Vec3{};
  m_cursor->SetPosition({at.x, at.y, 0});
  // The message goes out only when the marker was hidden. A touch while it still shows just resets
  // the timer.
  if (!m_cursor->ActiveSelf()) {
    m_cursor->SetActive(true);
    if (m_updater) m_updater->SendMessage(kUpdaterMessage);
  }
  if (auto* anim = m_cursor->Get<eng::Animator>()) anim->Play(state);
  if (m_text) m_text->text = name;
  FitPlate();
}

// The plate spans the name with a little room each side, so the name reads over a figure or a
// busy picture; no name, no plate.
void Cursor::FitPlate() {
  if (!m_plate) return;
  // The widest line sets the plate: lines of 80 and 120 give 120 + 44 = 164.
  float widest = 0;
  if (m_text && !m_text->text.empty())
    for (const eng::DrawLine& line : m_text->Layout()) widest = std::max(widest, line.width);
  m_plate->SetEnabled(widest > 0);
  constexpr float kRoom = 44;  // canvas units beside the name, both sides together
  if (widest > 0) m_plate->size.x = widest + kRoom;
}

void Cursor::O(const std::string& name) {
  Show("o", name);
}
void Cursor::T(const std::string& name) {
  Show("t", name);
}
void Cursor::X(const std::string& name) {
  Show("x", name);
}

bool Cursor::Update() {
  // The test comes before the addition, so with frames of 0.2 the calls reaching 0.2, 0.4 and 0.6
  // return true and the fourth returns false.
  if (count > 0.5f) return false;
  count += eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
  return true;
}

void Cursor::Move(float speed) {
  if (!Shown()) return;
  eng::Vec3 p = m_cursor->LocalPosition();
  // A positive speed moves the marker left.
  m_cursor->SetLocalPosition({p.x - speed, p.y, p.z});
}

void Cursor::Off() {
  if (m_cursor) m_cursor->SetActive(false);
}

bool Cursor::Shown() const {
  return m_cursor && m_cursor->ActiveSelf();
}
