/*
 * Shows the title's carry-over question and acts on the answer. WireCarryOver keeps the window's
 * node, and the three buttons all end in AnswerCarryOver, which hides it again. Until a window has
 * been wired, opening and hiding do nothing.
 */
#include "game/title/carry_over.h"

#include "engine/scene/node.h"
#include "game/core/world.h"
#include "game/endings/ending_data.h"
#include "game/persistence/base_data.h"
#include "game/title/main_page.h"

namespace MainPage {

namespace {
struct Question : game::Single<Question> {
  eng::Node* window = nullptr;
};

void Hide() {
  if (Question* q = Question::Instance(); q && q->window) q->window->SetActive(false);
}
}  // namespace

void WireCarryOver(eng::Node& sceneRoot) {
  eng::Node* window = sceneRoot.FindPath("MainGame/mainpage/title/evidence");
  if (!window) return;
  Question::CreateInstance().window = window;
}

void OpenCarryOver() {
  if (Question* q = Question::Instance(); q && q->window) q->window->SetActive(true);
}

// The record takes the answer before the new game starts. A "no" skips NewGame and leaves the
// player on the title.
void AnswerCarryOver(bool yes) {
  if (BaseData::Manager* base = BaseData::Manager::Instance()) base->AnswerCarryOver(yes);
  if (yes)
    if (Manager* page = Manager::Instance()) page->NewGame(true);
  Hide();
}

}  // namespace MainPage

void s_start_evidence_yes::OnRelease() {
  MainPage::AnswerCarryOver(true);
}
ENG_SCRIPT(s_start_evidence_yes);

void s_start_evidence_no::OnRelease() {
  MainPage::AnswerCarryOver(false);
}
ENG_SCRIPT(s_start_evidence_no);

void s_start_evidence_close::OnPress() {
  MainPage::AnswerCarryOver(false);
}
ENG_SCRIPT(s_start_evidence_close);
