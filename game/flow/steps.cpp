#include "game/flow/steps.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "game/characters/partner.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/day/time_flow.h"
#include "game/endings/endings_wire.h"
#include "game/evidence/evidence.h"
#include "game/persistence/panels/panels.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/story/moving_talk.h"
#include "game/touch/day_objects.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/bubbles.h"
#include "game/views/config.h"
#include "game/views/explain.h"
#include "game/views/info_message.h"
#include "game/views/lawyer.h"
#include "game/views/select_date.h"
#include "game/views/view_manager.h"

namespace Action::Helper {
namespace {

Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
Partner::Manager* ThePartner() {
  return Partner::Manager::Instance();
}
TimeFlow::Manager* TheFlow() {
  return TimeFlow::Manager::Instance();
}
GameUI::Manager* TheViews() {
  return GameUI::Manager::Instance();
}

// Gives null when there is no touch manager, so callers test the result before using it.
template <class T>
T* TouchAs(std::string_view place, std::string_view name) {
  Touch::Manager* touch = Touch::Manager::Instance();
  return touch ? touch->GetAs<T>(place, name) : nullptr;
}
void ShowTouch(std::string_view place, std::string_view name, bool show) {
  if (Touch::Manager* touch = Touch::Manager::Instance())
    if (Touch::Data* t = touch->Get(place, name)) t->Show(show);
}

void PlayerFront() {
  if (Player::Manager* p = ThePlayer()) p->AnimOn(CharAnim::state::front);
}
void PlayerHidden() {
  if (Player::Manager* p = ThePlayer()) p->m_anim.Off();
}
// v is signed: WakeUp passes a negated amount.
void Affection(int v) {
  if (Player::Manager* p = ThePlayer()) p->m_heart.Affection(v, true);
}
void TogetherWalk() {
  if (Partner::Manager* p = ThePartner()) p->m_location.TogetherWalk();
}
void Evening() {
  if (TimeFlow::Manager* f = TheFlow()) f->m_situation.Evening(true);
}
// A step whose view is not in the game yet finishes at once, so the day goes on.
void Missing(const char* kind) {
  // Used as `return Missing(...)`, which leaves isWait false, so Update drops the step in the same
  // tick.
  eng::Log::Write(std::string("[Action] ") + kind + ": no view, skipped");
}

}  // namespace

// ---- views ----------------------------------------------------------------------------------

void InfoMessage::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui) return Missing(kName);
  ui->m_infoMessage.Open(text);
  isWait = true;
}

void OpenStore::Do() {
  Missing(kName);
}
void Config::Do() {
  GameUI::ConfigView* view = GameUI::ConfigView::Instance();
  if (!view) return Missing(kName);
  view->On();  // lowers the music while it is open
  isWait = true;
}
void SaveUI::Do() {
  Save::Panels* panels = Save::Panels::Instance();
  if (!panels) return Missing(kName);
  panels->OpenSaveUI();
  isWait = true;
}
void LoadUI::Do() {
  Save::Panels* panels = Save::Panels::Instance();
  if (!panels) return Missing(kName);
  panels->OpenLoadUI();
  isWait = true;
}
void Explain::Do() {
  GameUI::Explain* view = GameUI::Explain::Instance();
  if (!view) return Missing(kName);
  view->Open(m_isFromMenu);
  isWait = true;
}
void CutInPopup::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui || !ui->m_cutinPopup.m_gameObject || !m_betray) return Missing(kName);
  ui->m_cutinPopup.Open(m_betray);
  isWait = true;
}
// The planted device's icon flies between the object and the top bar; the flight releases it.
void ItemInstall::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui || !ui->m_itemInstall.m_gameObject || !m_data) return Missing(kName);
  isWait = true;
  ui->m_itemInstall.Open(m_data);
}
// A person's offer: the sign steps aside for the item bubble at its place, the player faces
// front; the bubble's answer releases the step.
void BubbleItem::Do() {
  GameUI::Manager* ui = TheViews();
  // Without its bubble nothing could answer: the step would hold the game for good.
  if (!ui || !m_select || !ui->m_bubbleItem.m_gameObject) return Missing(kName);
  m_select->SignOff();
  PlayerFront();
  ui->m_bubbleItem.Talk(*m_select);
  isWait = true;
}
// The lawyer's office: the music steps back while the lawyer talks; the view's closing
// releases the step and brings the music back.
void LawyerPopup::Do() {
  GameUI::Lawyer* view = GameUI::Lawyer::Instance();
  if (!view || !view->m_gameObject) return Missing(kName);
  if (Sound::Bgm* music = Sound::Music()) music->VolumeDown(kName);
  isWait = true;
  view->Open();
}

void Thinking::Do() {
  GameUI::Manager* ui = TheViews();
  Player::Manager* p = ThePlayer();
  if (!ui || !p) return Missing(kName);
  ui->m_think.Thinking(m_thinking, p->ThinkPos());
  ui->m_highlight.On(m_isHightLight);
  isWait = true;
}

// Does not wait, so the next queued step can begin on the following tick.
void Remind::Do() {
  if (Player::Manager* p = ThePlayer()) p->m_situation.Remind(m_thinks);
}

void BubbleTalk::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui) return Missing(kName);
  if (m_who == Who::partner) {
    if (Partner::Manager* p = ThePartner()) p->FaceFront();
  } else if (m_who == Who::player) {
    if (Player::Manager* p = ThePlayer()) p->m_anim.Front();
  }
  ui->m_bubbleTalk.Talk(m_talk, m_pos, static_cast<GameUI::BubbleTalk::Who>(m_who),
                        m_who != Who::partner);
  isWait = true;
}

// Both date endings queue this step and it runs at least one tick later, so the player's situation
// must still tell by then which kind of date it was.
void MovingTalkInDate::Do() {
  GameData::MovingTalk::Manager* talk = GameData::MovingTalk::Manager::Instance();
  Player::Manager* p = ThePlayer();
  if (!talk || !p) return;
  if (p->m_situation.IsDateOut())
    talk->DateOut(p->m_situation.m_eDate);
  else
    talk->DateIn();
}

// The step itself does not wait, and parked steps do not count as busy, so the queue can go idle
// during the delay. EnqueueUpdater releases all parked steps together, so overlapping delays do
// not end separately.
void DontMoveSec::Do() {
  if (TimeFlow::Manager* f = TheFlow()) f->m_scenMover.DontmoveTimer(second);
  Manager::CreateInstance().DontMoveUpdate(std::move(data));
}

// ---- the opening walk -------------------------------------------------------------------------

void StartTutorial::Do() {
  TimeFlow::Manager* f = TheFlow();
  // Without the time flow no walk starts and nothing would arrive to release the step, so it must
  // not wait.
  if (!f) return;
  f->m_scenMover.Tutorial();
  isWait = true;  // the walk's arrival releases it
}

// Waits only while the tutorial view is open; that view comes with the tutorial.
void WaitTutorial::Do() {}

// ---- work --------------------------------------------------------------------------------------

void WorkingStart::Do() {
  Touch::Work* work = TouchAs<Touch::Work>("inwork", "work");
  ShowTouch("inwork", "manager", true);
  if (work) work->Show(true);
  if (Player::Manager* p = ThePlayer()) {
    // Thinking shows its text at the player's ThinkPos, so that is moved to the desk while the
    // player's own figure is off.
    if (work) p->ThinkPos(work->Pos());
    p->m_situation.Work();
    p->m_anim.Off();  // the desk shows the player at work
  }
  // Working is parked for 1 unit; when it runs, it parks WorkingEnd in turn for WaitTime_Working.
  Scene::DontMove(1, std::make_unique<Working>());
}

// Switches the scene to evening halfway through the work sequence. The "manager" object stays
// visible until WorkingEnd.
void Working::Do() {
  if (Touch::Manager* touch = Touch::Manager::Instance()) touch->m_event.OpenMerhcant();
  ShowTouch("inwork", "work", false);
  ShowTouch("inwork", "work_wall", false);
  Evening();
  if (Partner::Manager* p = ThePartner()) p->m_location.Evening();
  Scene::DontMove(GameValue::WaitTime_Working, std::make_unique<WorkingEnd>());
}

void WorkingEnd::Do() {
  // Brings back the figure that WorkingStart switched off.
  PlayerFront();
  ShowTouch("inwork", "work", false);
  ShowTouch("inwork", "manager", false);
  if (Player::Manager* p = ThePlayer()) {
    p->m_history.Check();
    p->m_situation.AloneOut();
  }
}

// ---- weekend and dates -------------------------------------------------------------------------

void SelectWeek::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui) return Missing(kName);
  ui->m_select_date.Open();
  isWait = true;
}

void OutDateStart::Do() {
  Evening();
  Scene::OutDate();
}

// WaitTime_Date also times InDate, so changing it alters both kinds of date.
void OutDate::Do() {
  Scene::DontMove(static_cast<float>(GameValue::WaitTime_Date), std::make_unique<OutDateEnd>());
}

void OutDateEnd::Do() {
  Player::Manager* p = ThePlayer();
  if (p) {
    // The player's DatePlace names the object under "street" that is ended. If none is found, the
    // affection is still given.
    if (auto* date = TouchAs<Touch::Date::Base>("street", p->DatePlace())) date->End();
    p->DateAffection();
  }
  PlayerFront();
  TogetherWalk();
  Scene::MovingTalk();
}

// Hides the player's figure for the whole date; InDateEnd shows it again and sets the partner
// walking along.
void InDateStart::Do() {
  PlayerHidden();
  if (Partner::Manager* p = ThePartner()) p->m_location.SofaDate();
  if (auto* sofa = TouchAs<Touch::Date::Base>("weekliving", "sofa")) sofa->SitPartner();
  Evening();
  Scene::InDate();
}

void InDate::Do() {
  Scene::DontMove(static_cast<float>(GameValue::WaitTime_Date), std::make_unique<InDateEnd>());
}

void InDateEnd::Do() {
  if (auto* sofa = TouchAs<Touch::Date::Base>("weekliving", "sofa")) sofa->End();
  // A date at home takes its affection from entry 0 of m_date, so the table needs at least that
  // row. Outside dates go through DateAffection instead.
  if (Player::Manager* p = ThePlayer()) Affection(p->m_xmlData.m_date[0].affection);
  PlayerFront();
  TogetherWalk();
  Scene::MovingTalk();
}

void DateTalking::Do() {
  Partner::Manager* partner = ThePartner();
  Player::Manager* p = ThePlayer();
  // With any of the three missing, neither the lines nor the affection are given.
  if (!m_date || !partner || !p) return;
  const Partner::Talk::Normal::Data* row = partner->DummyTalk();
  // Comes before the row test, so the affection counts even when DummyTalk finds no line.
  Affection(p->m_xmlData.m_date_talk);
  // The seats are kept relative to the table's place; the place has moved since.
  eng::Vec3 place;
  // Adds the parent's position to each seat: with the parent at x 30 and m_right at x 2, the
  // bubble appears at x 32.
  if (eng::Node* o = m_date->gameObject())
    if (eng::Node* parent = o->Parent()) place = parent->Position();
  if (row) {
    // Both lines go out as npc talk, the player's too, because they belong at the seats; player
    // talk would use the player's bubble anchor and turn the figure. The answer waits until the
    // first bubble is released.
    Scene::BubbleTalkNpc(row->player.GetText(), m_date->m_right + place);
    Scene::BubbleTalkNpc(row->AnswerByAffection(), m_date->m_left + place);
  }
  // Starts the timer at once, without parking a step, so it does not wait for the two bubbles
  // queued above.
  if (TimeFlow::Manager* f = TheFlow()) f->m_scenMover.DontmoveTimer(1);
}

// ---- night
// ---------------------------------------------------------------------------------------

void StartSleep::Do() {
  if (TimeFlow::Manager* f = TheFlow()) f->m_situation.StartSleep();
}

// Sets up the night and returns without waiting; the length goes to the time flow's Sleep. It does
// not queue EndSleep, which must come as a step of its own.
void Sleep::Do() {
  if (Player::Manager* p = ThePlayer()) {
    p->m_situation.AloneOut();
    p->m_situation.FightOff();
  }
  ShowTouch("bed", "self", false);
  if (Partner::Manager* p = ThePartner()) p->m_location.SleepTogetherInBed();
  if (TimeFlow::Manager* f = TheFlow()) f->Sleep(static_cast<float>(GameValue::WaitTime_Sleep));
  // The night's mood from the evidence found and how much of it matters.
  if (Player::Manager* p = ThePlayer()) GameData::Evidence::ChangeMood(p->m_mood);
  // EndSleep raises the volume under the same "sleep" key, so the two strings must stay equal.
  if (Sound::Bgm* music = Sound::Music()) music->VolumeDown("sleep");
}

void EndSleep::Do() {
  if (Sound::Bgm* music = Sound::Music()) music->VolumeUp("sleep");
  if (Partner::Manager* p = ThePartner()) p->m_location.OffPhone();
  if (TimeFlow::Manager* f = TheFlow()) f->m_situation.EndSleep();
}

void Morning::Do() {
  if (TimeFlow::Manager* f = TheFlow()) f->m_situation.Morning(true);
  if (auto* bed = TouchAs<Touch::Bed>("bed", "bed")) bed->Right();
  // Queued before this step starts to wait, so WakeUp stays behind it until the animation releases
  // Morning. Without the "self" object there is no wait and WakeUp can follow on the next tick.
  Scene::WakeUp();
  if (auto* self = TouchAs<Touch::Self>("bed", "self")) {
    self->Show(true);
    self->PlayOut();
    isWait = true;  // the end of the getting-up animation releases it
  }
}

void WakeUp::Do() {
  TimeFlow::Manager* f = TheFlow();
  // On a weekend nothing below happens: no affection is taken, and the situation, the scene mover
  // and the partner stay as they are.
  if (!f || f->m_situation.IsWeekend()) return;
  if (Player::Manager* p = ThePlayer()) {
    // The table holds the amount to take away, hence the minus: a value of 3 reaches Affection as
    // -3.
    Affection(-p->m_xmlData.m_night_affection);
    p->m_situation.AloneOut();
  }
  f->m_scenMover.Nothing();
  if (Partner::Manager* p = ThePartner()) p->m_location.Moring();
}

// ---- endings
// --------------------------------------------------------------------------------------

void EndingScene::Do() {
  if (!Ending::OpenEndingScene(name)) return;  // no such ending: logged by the endings
  isWait = true;
}
void EndingPlayer::Do() {
  if (Partner::Manager* p = ThePartner()) {
    p->FigureOff();
    p->m_location.OffPhone();
  }
  // The hair goes for good, even as a collected mark: switched off directly, not by its Show.
  if (Touch::Manager* touch = Touch::Manager::Instance())
    if (Touch::Data* hair = touch->Get("bed", "hair"))
      if (hair->gameObject()) hair->gameObject()->SetActive(false);
  if (TimeFlow::Manager* f = TheFlow()) f->m_scenMover.MoveToPlayerEnding();
  Ending::OpenClosingCircle();
  isWait = true;  // the closing circle releases it, then asks for the ending
}

void EndingPartner::Do() {
  TimeFlow::Manager* f = TheFlow();
  Touch::Data* bed = nullptr;
  if (Touch::Manager* touch = Touch::Manager::Instance()) bed = touch->Get("bed", "bed");
  // The bed's x is the walk's target, so without the flow, the bed or its node no walk can start.
  // Returning before isWait is set keeps the queue from waiting for an arrival that cannot come.
  if (!f || !bed || !bed->gameObject()) return;
  f->m_scenMover.MoveToPartnerEnding(bed->gameObject()->Position().x);
  isWait = true;  // the partner's arrival releases it
}

}  // namespace Action::Helper
