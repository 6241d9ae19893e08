/*
 * Turns calls from the rest of the game into steps on the step queue. Each function makes a step,
 * puts its arguments, if it has any, into the step's fields and passes it through Queue to
 * Action::Manager; the work itself is in the step's Do. Steps call back into these functions to
 * queue what follows: OutDateStart::Do calls OutDate, and OutDateEnd::Do calls MovingTalk. Objects
 * taken by reference or pointer are kept as raw pointers, so they must still exist when Do runs.
 */
#include "game/queue/scene_ops.h"

#include "game/characters/player.h"
#include "game/flow/steps.h"
#include "game/queue/step_queue.h"

namespace Action::Scene {
namespace {

// The queue takes ownership, so a function must fill in the step's fields before this call; its
// own pointer is empty afterwards.
template <class T>
void Queue(std::unique_ptr<T> step) {
  Manager::CreateInstance().Add(std::move(step));
}
// For steps with no fields to set. T appears in no parameter, so the caller has to name it.
template <class T>
void QueuePlain() {
  Queue(std::make_unique<T>());
}

}  // namespace

using namespace Action::Helper;

void OpenInfoMessage(const std::string& text) {
  auto s = std::make_unique<InfoMessage>();
  s->text = text;
  Queue(std::move(s));
}
void OpenStore() {
  // Helper:: is needed wherever a function shares its step's name: inside Scene the function hides
  // the class that the using directive brings in.
  QueuePlain<Helper::OpenStore>();
}
void OpenConfig() {
  QueuePlain<Config>();
}
void OpenConfigSave() {
  QueuePlain<SaveUI>();
}
void OpenConfigLoad() {
  QueuePlain<LoadUI>();
}
void OpenExplain(bool isFromMenu) {
  auto s = std::make_unique<Explain>();
  s->m_isFromMenu = isFromMenu;
  Queue(std::move(s));
}
void CutInPopUp(Touch::Betray::Base& betray) {
  auto s = std::make_unique<CutInPopup>();
  s->m_betray = &betray;
  Queue(std::move(s));
}
void StartItemInstall(Touch::Data& data) {
  auto s = std::make_unique<ItemInstall>();
  s->m_data = &data;
  Queue(std::move(s));
}
void BubbleItem(Touch::NPC::Base& select) {
  auto s = std::make_unique<Helper::BubbleItem>();
  s->m_select = &select;
  Queue(std::move(s));
}
void OpenFortuneTeller() {
  Queue(std::make_unique<FortuneTellerPopup>());
}
void OpenRevenge() {
  Queue(std::make_unique<Helper::Revenge>());
}
void OpenLawyer() {
  Queue(std::make_unique<LawyerPopup>());
}
void OpenEvidenceInfoBox(GameData::Evidence::Data& data) {
  auto s = std::make_unique<EvidenceInfoBox>();
  s->m_data = &data;
  Queue(std::move(s));
}
void OpenGameInfo(bool isEvidence) {
  auto s = std::make_unique<GameInfo>();
  s->m_isEvidence = isEvidence;
  Queue(std::move(s));
}
void OpenRecollectPopup(GameData::Recollect::Data& data, const std::string& text) {
  auto s = std::make_unique<RecollectPopup>();
  s->m_data = &data;
  s->m_text = text;
  Queue(std::move(s));
}
void StartRecollectTalk(GameData::Recollect::Talk& talk) {
  auto s = std::make_unique<RecollectionTalk>();
  s->m_talk = &talk;
  Queue(std::move(s));
}
void OpenRecollectTalkList() {
  Queue(std::make_unique<RecollectionTalkList>());
}
// Leaves m_isHightLight at false, so Thinking::Do passes false to the highlight.
void Think(const std::string& think) {
  auto s = std::make_unique<Thinking>();
  s->m_thinking = think;
  Queue(std::move(s));
}
void Remind(const std::string& think) {
  auto s = std::make_unique<Helper::Remind>();
  s->m_thinks = think;
  Queue(std::move(s));
}
void BubbleTalkPlayer(const std::string& talk) {
  auto s = std::make_unique<BubbleTalk>();
  s->m_talk = talk;
  // The place is read when the line is queued, not when it is shown, so a player who moves in
  // between leaves the bubble behind. Without a player m_pos keeps its default.
  if (Player::Manager* p = Player::Manager::Instance()) s->m_pos = p->BubblePos();
  s->m_who = BubbleTalk::Who::player;
  Queue(std::move(s));
}
// Who::npc makes BubbleTalk::Do turn neither figure to the front. DateTalking::Do sends both the
// player's line and the partner's answer this way, each with its own seat as pos.
void BubbleTalkNpc(const std::string& talk, eng::Vec3 pos) {
  auto s = std::make_unique<BubbleTalk>();
  s->m_talk = talk;
  s->m_pos = pos;
  s->m_who = BubbleTalk::Who::npc;
  Queue(std::move(s));
}
void MovingTalk() {
  QueuePlain<MovingTalkInDate>();
}
// Ownership of updatedata goes through the step to the queue's DontMoveUpdate. WorkingStart::Do,
// for example, passes 1 and a Working step.
void DontMove(float time, std::unique_ptr<iData> updatedata) {
  auto s = std::make_unique<DontMoveSec>();
  s->second = time;
  s->data = std::move(updatedata);
  Queue(std::move(s));
}
void StartTutorial() {
  QueuePlain<Helper::StartTutorial>();
}
void WaitTutorial() {
  QueuePlain<Helper::WaitTutorial>();
}
void StartWorking() {
  QueuePlain<WorkingStart>();
}
void Working() {
  QueuePlain<Helper::Working>();
}
void DateSelect() {
  QueuePlain<SelectWeek>();
}
void StartOutDate() {
  QueuePlain<OutDateStart>();
}
void OutDate() {
  QueuePlain<Helper::OutDate>();
}
void StartInDate() {
  QueuePlain<InDateStart>();
}
void InDate() {
  QueuePlain<Helper::InDate>();
}
void DateTalking(Touch::Date::Base& date) {
  auto s = std::make_unique<Helper::DateTalking>();
  s->m_date = &date;
  Queue(std::move(s));
}
void StartSleep() {
  QueuePlain<Helper::StartSleep>();
}
void Sleep() {
  QueuePlain<Helper::Sleep>();
}
void EndSleep() {
  QueuePlain<Helper::EndSleep>();
}
void Morning() {
  QueuePlain<Helper::Morning>();
}
void WakeUp() {
  QueuePlain<Helper::WakeUp>();
}
// With a null fight, StartFight::Do returns before it changes any fight state.
void FightStart(GameData::Fight::Data* fight, GameData::Evidence::Data* evidence,
                Touch::Data* touch) {
  auto s = std::make_unique<StartFight>();
  s->manager = fight;
  s->m_evidence = evidence;
  s->m_touch = touch;
  Queue(std::move(s));
}
void FightTalk(const std::string& talk, bool isPlayer) {
  auto s = std::make_unique<Helper::FightTalk>();
  s->m_talk = talk;
  s->isPlayer = isPlayer;
  Queue(std::move(s));
}
void FightSelectAnswer(GameData::Fight::PartnerTalk& action) {
  auto s = std::make_unique<FightSelect>();
  s->m_action = &action;
  Queue(std::move(s));
}
// The line is dropped after a won fight: EndFight::Do uses it only when m_current_select is not 1.
void EndFight(const std::string& talk) {
  auto s = std::make_unique<Helper::EndFight>();
  s->talk = talk;
  Queue(std::move(s));
}
void Play_MiniGame_Number(Touch::Data* touch) {
  auto s = std::make_unique<MiniGameNumber>();
  s->m_touch = touch;
  Queue(std::move(s));
}
void Play_MiniGame_Salary() {
  Queue(std::make_unique<MiniGameSalary>());
}
void Play_MiniGame_VoodooDoll() {
  Queue(std::make_unique<MiniGameVoodooDoll>());
}
void Play_MiniGame_DontMove(GameData::Evidence::Data* evidence) {
  auto s = std::make_unique<MiniGameDontmove>();
  s->m_evidence = evidence;
  Queue(std::move(s));
}
void MiniGame_Fail(const std::string& text) {
  auto s = std::make_unique<Helper::MiniGame_Fail>();
  s->m_text = text;
  Queue(std::move(s));
}
// If OpenEndingScene refuses the name, the step does not wait and the queue goes on.
void GoEnding(const std::string& name) {
  auto s = std::make_unique<EndingScene>();
  s->name = name;
  Queue(std::move(s));
}
void GoPartnerEndingPos() {
  QueuePlain<EndingPartner>();
}
void GoPlayerEndingPos() {
  QueuePlain<EndingPlayer>();
}

}  // namespace Action::Scene
