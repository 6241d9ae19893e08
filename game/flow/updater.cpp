#include "game/flow/updater.h"

#include "engine/app/engine.h"
#include "engine/scene/components.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/top_bar.h"

void s_Update::Describe(eng::ScriptDesc<s_Update>& d) {
  d.message(kGameStart, &s_Update::GameStart);
  d.message(kOnBlack, &s_Update::OnBlack);
  d.message(kOffBlack, &s_Update::OffBlack);
  d.message(Cursor::kUpdaterMessage, &s_Update::cursor);
  d.message(kSleepStart, &s_Update::sleepstart);
  d.message(kSleep, &s_Update::sleep);
  d.message(kSleepEnd, &s_Update::sleepend);
  d.message(kThink, &s_Update::think);
}
ENG_SCRIPT(s_Update);

namespace {
float FrameTime() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
}
bool QueueBusy() {
  Action::Manager* q = Action::Manager::Instance();
  return q && q->isWait();
}
TimeFlow::SceneMove* Mover() {
  TimeFlow::Manager* f = TimeFlow::Manager::Instance();
  return f ? &f->m_scenMover : nullptr;
}
void Settings(bool on) {
  if (GameUI::Top::Manager* top = GameUI::Top::Manager::Instance())
    on ? top->Enable() : top->Disable();
}
}  // namespace

// The overlay is taken at creation: the day cycle may ask for it before the first update.
void s_Update::Awake() {
  if (eng::Node* black = GetNode().Child(0)) m_black = black->Get<eng::Image>();
}

// A touch on the empty background: nothing there to act.
void s_Update::OnPress() {
  if (Cursor* c = Cursor::Instance()) c->X(TextData::Manager::Instance().Code("literal_nothing"));
}

// A game starts with the driver alone: a game started over one in play (the development entry,
// the tools) ends the last one's routines first, as leaving for the title does by hiding this
// node. Otherwise its tick would run the day a second time each frame, and a night under way
// would go on into the first morning (its thought, its dark, its steps). The settings button a
// stopped night would have switched back on is switched on here, and a touch marker cut short
// goes; the new day has put the dark away itself.
void s_Update::GameStart() {
  StopAllRoutines();
  if (Cursor* c = Cursor::Instance()) c->Off();
  Settings(true);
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

// The cursor is fetched anew each frame, since it may vanish between frames. Off is called once
// its Update returns false.
eng::Routine s_Update::CursorRoutine() {
  for (;;) {
    Cursor* c = Cursor::Instance();
    if (!c || !c->Update()) break;
    co_await eng::NextFrame{};
  }
  if (Cursor* c = Cursor::Instance()) c->Off();
}

// ---- the night ------------------------------------------------------------------------------

void s_Update::SetAlpha(float a) {
  if (!m_black) return;
  eng::Color c = m_black->color;
  c.a = a;
  m_black->color = c;
}
float s_Update::Alpha() const {
  return m_black ? m_black->color.a : 0;
}

void s_Update::sleepstart() {
  Settings(false);
  // Holds the walk for the whole fade. FallAsleep lifts it with Nothing(), which does not call the
  // queue's EnqueueUpdater.
  if (auto* m = Mover()) m->DontMoveForce(true);
  StartRoutine(FallAsleep());
}

void s_Update::sleep(float) {
  StartRoutine(DarkWait());
}

void s_Update::sleepend() {
  Settings(false);
  StartRoutine(Waking());
}

void s_Update::think() {
  if (Player::Manager* p = Player::Manager::Instance())
    Action::Scene::Think(p->m_monologue.RandomText());
}

// Down to half black, with one thought on the way; the fade does not wait for the queue.
eng::Routine s_Update::FallAsleep() {
  OnBlack();
  SetAlpha(0);
  bool thought = false;
  for (;;) {
    co_await eng::NextFrame{};
    // adder is alpha per second: at 0.5 the thought comes after about 0.4 seconds and the fade
    // ends after about one.
    SetAlpha(Alpha() + FrameTime() * adder);
    if (!thought && Alpha() >= 0.2f) {
      thought = true;
      think();
    }
    if (Alpha() >= 0.5f) break;
  }
  Settings(true);
  if (auto* m = Mover()) m->Nothing();
  // Requested last, when the mover is free again and the settings are back.
  Action::Scene::Sleep();
}

// Three seconds of dark, counted only while nothing is shown.
eng::Routine s_Update::DarkWait() {
  OnBlack();
  SetAlpha(0.5f);
  if (auto* m = Mover()) m->DontMoveForce(true);
  float timer = 0;
  while (timer < 3) {
    co_await eng::NextFrame{};
    // A busy queue pauses the count without resetting it, so a message shown after one second
    // leaves two still to wait.
    if (!QueueBusy()) timer += FrameTime();
  }
  if (auto* m = Mover()) m->Nothing();
  Action::Scene::EndSleep();
}

// Back to the light while nothing is shown; then the weekend's notice and choice, and morning.
eng::Routine s_Update::Waking() {
  OnBlack();
  SetAlpha(0.5f);
  while (Alpha() > 0) {
    co_await eng::NextFrame{};
    // From 0.5 at 0.5 per second this takes about one second of idle queue time.
    if (!QueueBusy()) SetAlpha(Alpha() - FrameTime() * adder);
  }
  Settings(true);
  OffBlack();
  Touch::Manager* touch = Touch::Manager::Instance();
  if (touch)
    if (Touch::Data* self = touch->Get("bed", "self")) self->Show(true);
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  // The day was advanced when sleep began, so this tests the new day.
  if (flow && flow->m_situation.IsWeekend()) {
    if (touch)
      if (auto* bed = touch->GetAs<Touch::Bed>("bed", "bed")) bed->Right();
    // The ending notice appears only on a weekend, ahead of the date choice.
    if (flow->m_situation.CheckEnding()) {
      std::string text;
      if (TextData::Manager::HasInstance())
        text = TextData::Manager::Instance().Code("message_laskweekend");
      Action::Scene::OpenInfoMessage(text);
    }
    Action::Scene::DateSelect();
  }
  // Requested on weekdays and weekends alike, after the choice if there is one.
  Action::Scene::Morning();
}
