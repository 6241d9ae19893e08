#include "game/flow/updater.h"

#include "engine/scene/components.h"
#include "game/flow/step_queue.h"
#include "game/flow/time_flow.h"
#include "game/views/widgets.h"

void s_Update::Describe(eng::ScriptDesc<s_Update>& d) {
  d.message("GameStart", &s_Update::GameStart);
  d.message("OnBlack", &s_Update::OnBlack);
  d.message("OffBlack", &s_Update::OffBlack);
  d.message("cursor", &s_Update::cursor);
}
ENG_SCRIPT(s_Update);

// The overlay is taken at creation: the day cycle may ask for it before the first update.
void s_Update::Awake() {
  if (eng::Node* black = GetNode().Child(0)) m_black = black->Get<eng::Image>();
}

// A touch on the empty background: nothing there to act.
void s_Update::OnPress() {
  if (Cursor* c = Cursor::Instance()) c->X("nothing");
}

void s_Update::GameStart() {
  StartRoutine(Tick());
}

void s_Update::OnBlack() {
  if (m_black && !m_black->GetNode().ActiveSelf()) m_black->GetNode().SetActive(true);
}

void s_Update::OffBlack() {
  if (m_black && m_black->GetNode().ActiveSelf()) m_black->GetNode().SetActive(false);
}

void s_Update::cursor() {
  StartRoutine(CursorRoutine());
}

// Once a frame: the scene mover, then the step queue.
eng::Routine s_Update::Tick() {
  for (;;) {
    if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->m_scenMover.Update();
    if (Action::Manager* q = Action::Manager::Instance()) q->Update();
    co_await eng::NextFrame{};
  }
}

eng::Routine s_Update::CursorRoutine() {
  for (;;) {
    Cursor* c = Cursor::Instance();
    if (!c || !c->Update()) break;
    co_await eng::NextFrame{};
  }
  if (Cursor* c = Cursor::Instance()) c->Off();
}
