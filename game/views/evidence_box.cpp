/*
 * Shows a found item in two stages, a flying icon and then a box of details, while a queue step
 * waits. Open places the icon and sends it the move message; the icon's script moves it in Update
 * and calls Next on arrival, which updates the count and opens the box. A release on the box calls
 * Close, which hides everything and releases the step. The stages share m_data, which Hide clears,
 * and the active flags of the nodes tell which stage is running.
 */
#include "game/views/evidence_box.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/evidence/evidence.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"

namespace GameUI {

namespace {

void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
eng::Label* LabelOf(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
const char* Bool(bool b) {
  return b ? "true" : "false";
}

}  // namespace

std::string Amount(int value) {
  return eng::text::Thousands(value);
}

// ---- the box ---------------------------------------------------------------------------------

void EvidenceInfoBox::Box::Connect(eng::Node& box) {
  m_gameObject = &box;
  m_name = LabelOf(box.Child(1));
  if (eng::Node* n = box.Child(2)) m_scroll.Connect(*n);
  m_large = box.Child(3) ? box.Child(3)->Get<eng::Sprite>() : nullptr;
  m_solatium = LabelOf(box.Child(5));
}

// The item is read once here, so the box keeps showing these texts until the next Open, even if
// the item changes meanwhile.
void EvidenceInfoBox::Box::Open(GameData::Evidence::Data& item) {
  Active(m_gameObject, true);
  m_scroll.Open(item.Explain());
  if (m_name) m_name->text = item.CallName(true);
  if (m_large) {
    eng::Sprite* large = item.GetLargeIcon();
    m_large->picture = large ? large->picture : nullptr;
    // An item without a large picture switches the sprite off; the next one that has a picture
    // switches it on again.
    m_large->SetEnabled(m_large->picture != nullptr);
  }
  if (m_solatium) m_solatium->text = Amount(item.Solatium());
}

void EvidenceInfoBox::Box::Off() {
  Active(m_gameObject, false);
}

// ---- the view --------------------------------------------------------------------------------

void EvidenceInfoBox::Connect(eng::Node& view) {
  m_gameObject = &view;
  if (eng::Node* n = view.Child(0)) m_box.Connect(*n);
  m_icon_pos = view.Child(1);
  m_icon = m_icon_pos ? m_icon_pos->Get<eng::Image>() : nullptr;
  // Box and icon are put away separately from the view, so activating the view in Open does not
  // bring either back by itself.
  m_box.Off();
  Active(m_icon_pos, false);
  Active(m_gameObject, false);
}

// The item is kept by pointer, not copied, so it must live until Hide clears m_data.
void EvidenceInfoBox::Open(GameData::Evidence::Data& data, eng::Vec3 from) {
  m_data = &data;
  Active(m_gameObject, true);
  m_box.Off();
  if (Sound::Effect* sound = Sound::Effects()) sound->GetEvidence();
  if (!m_icon_pos) return Next();  // no icon in the scene: straight to the box
  eng::Vec3 p = m_icon_pos->Position();
  // Only x and y come from the press; the icon keeps its own depth. From (1, 2, 0) with the icon
  // at z -5, it starts at (1, 2, -5).
  m_icon_pos->SetPosition({from.x, from.y, p.z});
  if (m_icon) m_icon->picture = data.m_small_icon ? data.m_small_icon->picture : nullptr;
  // Activated first: a message to an inactive node is dropped.
  m_icon_pos->SetActive(true);
  m_icon_pos->SendMessage(s_ui_evidenceinfo_icon::kMove);
}

// The count is updated on arrival, not when the item is found. Hiding the icon is what makes
// IsFlying false. If m_data was cleared meanwhile, the box stays closed.
void EvidenceInfoBox::Next() {
  if (auto* ledger = GameData::Evidence::Manager::Instance()) ledger->ShowCount();
  Active(m_icon_pos, false);
  if (m_data) m_box.Open(*m_data);
}

void EvidenceInfoBox::Close() {
  // Read before Hide, which deactivates the view. A second Close finds it closed and does not
  // release a step again.
  bool wasOpen = IsOpen();
  Hide();
  if (wasOpen)
    if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::EvidenceInfoBox);
}

void EvidenceInfoBox::Hide() {
  m_box.Off();
  Active(m_icon_pos, false);
  Active(m_gameObject, false);
  m_data = nullptr;
}

bool EvidenceInfoBox::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

// Judged by the icon node's active flag, which Open sets and Next and Hide clear, not by the
// m_flying flag of the icon's script.
bool EvidenceInfoBox::IsFlying() const {
  return IsOpen() && m_icon_pos && m_icon_pos->ActiveSelf();
}

std::string EvidenceInfoBox::StateJson() const {
  using eng::text::JsonQuote;
  // The view is already open during the flight but the box is not, so shown is false while flying
  // is true; key is filled by then, and name and amount are still empty.
  bool shown = IsOpen() && m_box.m_gameObject && m_box.m_gameObject->ActiveSelf();
  return std::string("{\"shown\":") + Bool(shown) + ",\"flying\":" + Bool(IsFlying()) +
         ",\"key\":" + (m_data ? JsonQuote(m_data->m_name) : std::string("null")) +
         ",\"name\":" + JsonQuote(shown && m_box.m_name ? m_box.m_name->text : std::string()) +
         ",\"amount\":" +
         JsonQuote(shown && m_box.m_solatium ? m_box.m_solatium->text : std::string()) + "}";
}

}  // namespace GameUI

// ---- scripts ---------------------------------------------------------------------------------

namespace {
GameUI::EvidenceInfoBox* TheBox() {
  GameUI::Manager* v = GameUI::Manager::Instance();
  return v ? &v->m_evidenceInfoBox : nullptr;
}
}  // namespace

void s_ui_evidenceinfo::OnRelease() {
  if (auto* box = TheBox()) box->Close();
}
ENG_SCRIPT(s_ui_evidenceinfo);

void s_ui_evidenceinfo_icon::Describe(eng::ScriptDesc<s_ui_evidenceinfo_icon>& d) {
  d.message(kMove, &s_ui_evidenceinfo_icon::Move);
}
ENG_SCRIPT(s_ui_evidenceinfo_icon);

// Arms the flight; the movement itself happens in Update.
void s_ui_evidenceinfo_icon::Move() {
  m_flying = true;
}

// A hidden icon loses its flight, so when it is activated again it stays put until the next move
// message.
void s_ui_evidenceinfo_icon::OnDisable() {
  m_flying = false;
}

void s_ui_evidenceinfo_icon::Update() {
  if (!m_flying) return;
  auto* top = GameUI::Top::Manager::Instance();
  eng::Node& icon = GetNode();
  // Without a top bar the target is the icon's own position, which leaves no distance to fly.
  eng::Vec3 target =
      top && top->m_gameinfo_pos ? top->m_gameinfo_pos->Position() : icon.Position();
  if (!Util::FlyToward(icon, target, kSpeed, kNear)) return;
  // Cleared before Next, so one flight opens the box once.
  m_flying = false;
  if (auto* box = TheBox()) box->Next();
}
ENG_SCRIPT(s_ui_evidence_scroll);

void s_ui_evidence_scroll::Update() {
  if (auto* box = TheBox()) box->m_box.m_scroll.SetCursor();
}
