/*
 * Shows a set of pages one at a time and ends a queue step when they are closed. Explain opens and
 * closes the view, and the page turner on the same node picks the set and the page as the view is
 * enabled. The buttons find the turner by walking up from their own node. Running past the last
 * page and pressing close both end in Explain::Close, which may queue the settings before it
 * releases the step.
 */
#include "game/views/explain.h"

#include "engine/scene/components.h"
#include "game/characters/player.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"

namespace GameUI {

void Explain::Connect(eng::Node& view) {
  m_gameOjbect = &view;
}

// The flag is stored before the view is activated and is used in Close, which resets it for the
// next opening.
void Explain::Open(bool isFromMenu) {
  m_isfromMenu = isFromMenu;
  if (m_gameOjbect) m_gameOjbect->SetActive(true);
}

void Explain::Close() {
  if (m_gameOjbect) m_gameOjbect->SetActive(false);
  // Queued before this step ends, so the settings come straight back after it.
  if (m_isfromMenu) Action::Scene::OpenConfig();
  m_isfromMenu = false;
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(Action::Kind::Explain);
}

bool Explain::IsOpen() const {
  return m_gameOjbect && m_gameOjbect->ActiveInHierarchy();
}

// The page turner has to sit on the view node itself; its children are not searched.
s_ui_explain* Explain::Pages() const {
  return m_gameOjbect ? m_gameOjbect->Get<s_ui_explain>() : nullptr;
}

// Counts from 0. The result is also -1 when the view is open but has no page turner.
int Explain::Page() const {
  s_ui_explain* pages = Pages();
  return IsOpen() && pages ? pages->Count() : -1;
}

std::string Explain::StateJson() const {
  s_ui_explain* pages = Pages();
  std::string set = !IsOpen() || !pages ? "null" : pages->IsMan() ? "\"man\"" : "\"woman\"";
  return std::string("{\"open\":") + (IsOpen() ? "true" : "false") +
         ",\"page\":" + std::to_string(Page()) +
         ",\"pages\":" + std::to_string(pages ? pages->Pages() : 0) + ",\"set\":" + set +
         ",\"fromMenu\":" + (m_isfromMenu ? "true" : "false") + "}";
}

}  // namespace GameUI

// ---- page turner -----------------------------------------------------------------------------

void s_ui_explain::Describe(eng::ScriptDesc<s_ui_explain>& d) {
  d.field("m_man", &s_ui_explain::m_man);
  d.field("m_woman", &s_ui_explain::m_woman);
  d.field("m_number", &s_ui_explain::m_number);
}
ENG_SCRIPT(s_ui_explain);

// Runs whenever the view is enabled, so each opening starts at the first page and follows the
// player's current sex. Without a player the man's set is used.
void s_ui_explain::OnEnable() {
  Player::Manager* player = Player::Manager::Instance();
  bool isMan = !player || player->isMan;
  m_current = isMan ? m_man : m_woman;
  if (eng::Node* other = isMan ? m_woman : m_man) other->SetActive(false);
  if (m_current) m_current->SetActive(true);
  Show(0);
}

// Zero until the first OnEnable has chosen a set.
int s_ui_explain::Pages() const {
  return m_current ? m_current->ChildCount() : 0;
}

// The index starts at 0 but the label at 1: Show(0) in a set of five pages writes "1 / 5" and
// leaves child 0 alone active.
void s_ui_explain::Show(int page) {
  m_count = page;
  for (int i = 0; i < Pages(); ++i) m_current->Child(i)->SetActive(i == page);
  if (eng::Label* l = m_number ? m_number->Get<eng::Label>() : nullptr)
    l->text = std::to_string(page + 1) + " / " + std::to_string(Pages());
}

void s_ui_explain::Next() {
  // With five pages, index 4 gives 4 + 1 >= 5 and closes the view. An empty set closes on the
  // first call.
  if (m_count + 1 >= Pages()) {
    if (GameUI::Explain* view = GameUI::Explain::Instance()) view->Close();
    return;
  }
  Show(m_count + 1);
}

void s_ui_explain::Prev() {
  if (m_count > 0) Show(m_count - 1);
}

void s_ui_explain::OnRelease() {
  Next();
}

namespace {
// Starts at the button's parent, so a button may sit at any depth below the turner. Null when no
// ancestor has one.
s_ui_explain* Turner(eng::Script& button) {
  for (eng::Node* n = button.GetNode().Parent(); n; n = n->Parent())
    if (auto* s = n->Get<s_ui_explain>()) return s;
  return nullptr;
}
}  // namespace

void s_ui_explain_prev::OnRelease() {
  if (s_ui_explain* s = Turner(*this)) s->Prev();
}
ENG_SCRIPT(s_ui_explain_prev);

void s_ui_explain_next::OnRelease() {
  if (s_ui_explain* s = Turner(*this)) s->Next();
}
ENG_SCRIPT(s_ui_explain_next);

void s_ui_explain_close::OnRelease() {
  if (GameUI::Explain* view = GameUI::Explain::Instance()) view->Close();
}
ENG_SCRIPT(s_ui_explain_close);
