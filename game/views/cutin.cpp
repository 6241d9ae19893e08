/*
 * Fills and shows one popup over a scene, and ends its queue step when it goes away. Open keeps
 * the scene's data, copies its variant's picture into the frame and shows the photo button if the
 * photo is still to take. Both button scripts reach the shared popup through the view manager and
 * call Picture or Rush on release. Both of those go through Close, which hides the view, forgets
 * the data and lets the queue move on.
 */
#include "game/views/cutin.h"

#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/touch/betrayal.h"
#include "game/views/view_manager.h"

namespace GameUI {

// A view without a frame or a "scene" child leaves m_scene null, and the popup then opens without
// a picture. The view is hidden last, so it starts closed.
void CutInPopup::Connect(eng::Node& view) {
  m_gameObject = &view;
  eng::Node* frame = view.Child(1);
  eng::Node* scene = frame ? frame->FindChild("scene") : nullptr;
  m_scene = scene ? scene->Get<eng::Sprite>() : nullptr;
  m_piture = view.Child(2);
  m_rush = view.Child(3);
  view.SetActive(false);
}

void CutInPopup::Open(Touch::Betray::Base* data) {
  m_touch = data;
  if (!m_gameObject) return;
  const eng::SpriteInfo* picture = nullptr;
  if (eng::Node* variant = data ? data->Variant() : nullptr)
    if (auto* sprite = variant->Get<eng::Sprite>()) picture = sprite->picture;
  // Assigned even when null, so the picture of an earlier scene does not stay in the frame.
  if (m_scene) m_scene->picture = picture;
  m_gameObject->SetActive(true);
  Button(data && !data->IsGet());
}

void CutInPopup::Button(bool isShow) {
  if (m_piture) m_piture->SetActive(isShow);
}

// The item is taken before Close, because Close sets m_touch to null.
void CutInPopup::Picture() {
  if (m_touch) m_touch->Get();
  Close();
}

void CutInPopup::Rush() {
  Close();
  Action::Scene::GoEnding("싸움은하지마세요");
}

// Dropping m_touch means a later Picture without a new Open takes nothing.
void CutInPopup::Close() {
  if (m_gameObject) m_gameObject->SetActive(false);
  m_touch = nullptr;
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::CutInPopup);
}

bool CutInPopup::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// The scene and photo fields depend on shown, so a closed popup gives null and false even though
// m_scene keeps its last picture.
std::string CutInPopup::StateJson() const {
  using eng::text::json::Bool;
  bool shown = IsOpen();
  std::string scene = shown && m_scene && m_scene->picture
                          ? eng::text::JsonQuote(m_scene->picture->name)
                          : std::string("null");
  bool photo = shown && m_piture && m_piture->ActiveSelf();
  return std::string("{\"shown\":") + Bool(shown) + ",\"scene\":" + scene +
         ",\"photo\":" + Bool(photo) + "}";
}

}  // namespace GameUI

namespace {
GameUI::CutInPopup* ThePopup() {
  GameUI::Manager* views = GameUI::Manager::Instance();
  return views ? &views->m_cutinPopup : nullptr;
}
}  // namespace

// Child 0 the button's picture, 1 its pressed look, 2 its label (lowered with the pill).
void s_ui_cutinpopup_button::OnPress() {
  eng::Node& n = GetNode();
  if (eng::Node* up = n.Child(0)) up->SetActive(false);
  if (eng::Node* down = n.Child(1)) down->SetActive(true);
  // m_down lets the label sink once per press: y 1.00 becomes 0.96, and a repeated press before
  // the release leaves it there.
  if (eng::Node* label = n.Child(2); label && !m_down) {
    eng::Vec3 p = label->LocalPosition();
    label->SetLocalPosition({p.x, p.y - 0.04f, p.z});
  }
  m_down = true;
}

void s_ui_cutinpopup_button::OnReleaseAny() {
  Up();
}

// Reached from both OnRelease and OnReleaseAny. Whichever comes second finds m_down false, so the
// label is not raised twice.
void s_ui_cutinpopup_button::Up() {
  eng::Node& n = GetNode();
  if (eng::Node* up = n.Child(0)) up->SetActive(true);
  if (eng::Node* down = n.Child(1)) down->SetActive(false);
  if (eng::Node* label = n.Child(2); label && m_down) {
    eng::Vec3 p = label->LocalPosition();
    label->SetLocalPosition({p.x, p.y + 0.04f, p.z});
  }
  m_down = false;
}

void s_ui_cutinpopup_pic::OnRelease() {
  Up();
  if (GameUI::CutInPopup* popup = ThePopup()) popup->Picture();
}

void s_ui_cutinpopup_rush::OnRelease() {
  Up();
  if (GameUI::CutInPopup* popup = ThePopup()) popup->Rush();
}

ENG_SCRIPT(s_ui_cutinpopup_pic);
ENG_SCRIPT(s_ui_cutinpopup_rush);
