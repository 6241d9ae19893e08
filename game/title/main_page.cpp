/*
 * Moves the game between the startup page, the title, the loading page and play by switching scene
 * nodes on and off. A title button reaches Manager, which hides the title and has Loading activate
 * the loading page and send it a message. The page's script answers with routines that walk
 * through the places, open play, and call back into Loading to build a new game or restore a
 * record. Nodes are found by child position, so Connect and ConnectMainGame have to run first;
 * until then most steps find null nodes and do nothing.
 */
#include "game/title/main_page.h"

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/updater.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/views/view_manager.h"
#include "game/queue/step_queue.h"
#include "game/story/moving_talk.h"
#include "game/story/recollect.h"
#include "game/title/new_game.h"
#include "game/touch/touch.h"

namespace MainPage {

namespace {
void Show(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}

// Does nothing without a running engine or when the platform holds no ads object.
void Banner(bool on) {
  if (!eng::Engine::HasCurrent()) return;
  if (eng::Ads* ads = eng::Engine::Current().GetPlatform().ads.get())
    on ? ads->BannerShow() : ads->BannerHide();
}
}  // namespace

// ---- Loading ----------------------------------------------------------------------------------

void Loading::Connect(eng::Node& page) {
  m_gameObject = &page;
}

void Loading::ConnectInGame(eng::Node& inGame) {
  m_inGame = &inGame;
  m_place = inGame.Child(0);
  m_player = inGame.Child(1);
}

void Loading::Start() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_gameObject->SendMessage(s_mainpage_loading::kGo);
}

void Loading::Load() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_gameObject->SendMessage(s_mainpage_loading::kLoad);
}

void Loading::Close() {
  Show(m_gameObject, false);
}

// Opens the in-game root with both of its children hidden, so the walk shows one place at a time
// with no characters on it.
void Loading::InitLoad() {
  Show(m_inGame, true);
  Show(m_place, false);
  Show(m_player, false);
}

// Resets the walk and hides each place. Must run before NextBackGround, which relies on the count
// and maximum set here; without a places node the maximum is 0.
void Loading::BackGround() {
  Show(m_place, true);
  m_place_count = 0;
  m_place_max = m_place ? m_place->ChildCount() : 0;
  for (int i = 0; i < m_place_max; ++i) m_place->Child(i)->SetActive(false);
}

// Each call hides the previous place before showing the next. With 3 places, calls one to three
// show places 0, 1 and 2, and the fourth hides place 2 and returns false. The places themselves
// stay off afterwards, since End turns only their parent back on.
bool Loading::NextBackGround() {
  if (!m_place) return false;
  if (m_place_count > 0) Show(m_place->Child(m_place_count - 1), false);
  if (m_place_count >= m_place_max) return false;
  Show(m_place->Child(m_place_count), true);
  ++m_place_count;
  return true;
}

void Loading::PlayingData() {
  Show(m_place, false);
  Show(m_player, true);
}

// Hides the root but turns its children back on, so OpenInGame later needs to switch on only the
// root and the updater.
void Loading::End() {
  Show(m_inGame, false);
  Show(m_place, true);
  Show(m_player, true);
}

void Loading::NewGameData() {
  // The one new-game sequence, shared with the development entry; play begins when the page
  // goes (LoadingClose), so the first morning starts where the player first sees it.
  Player::Manager* player = Player::Manager::Instance();
  // The empty name keeps the one the partner already has.
  game::StartNewGame(player ? player->isMan : true, "", false);
}

void Loading::Load1(const Save::GameData& record) {
  if (auto* q = Action::Manager::Instance()) q->InitInfo();
  if (auto* partner = Partner::Manager::Instance()) partner->SetName(record.m_partnername);
  if (auto* player = Player::Manager::Instance()) {
    player->isMan = record.m_player_sex;
    // The history checks keep their queues in the working record the next saves write, which the
    // slot's record was copied into; never in a copy that ends with this call.
    Save::Manager* saves = Save::Manager::Instance();
    // The record comes in const, while the player's load is given one it can write to; this copy
    // serves only when there is no save manager.
    Save::GameData copy = record;
    player->LoadSave(saves ? saves->m_data : copy);
  }
  if (auto* partner = Partner::Manager::Instance()) partner->LoadSave(record);
  if (auto* talk = GameData::MovingTalk::Manager::Instance()) talk->InitInfo();
  // The ledger rebuilds its counters from the states the record put into its elements.
  if (auto* evidence = GameData::Evidence::Manager::Instance()) {
    // Hints are made after the states are restored, the same order StartNewGame follows.
    evidence->LoadSave();
    evidence->CreateHint();
  }
}

// The record argument is not read here; each manager restores from its own stored elements.
void Loading::Load2(const Save::GameData&) {
  if (auto* touch = Touch::Manager::Instance()) touch->InitInfo();
  // Recollections: each paragraph from its stored code.
  if (auto* recollections = GameData::Recollect::Manager::Instance()) recollections->LoadSave();
  // Items: each from its stored code, before the touchables are restored (they read the codes).
  if (auto* items = GameData::Item::Manager::Instance()) items->LoadSave();
  // The fights' play counts from the record's elements.
  if (auto* fights = GameData::Fight::Manager::Instance()) fights->LoadSave();
}

void Loading::Load3(const Save::GameData& record) {
  auto* flow = TimeFlow::Manager::Instance();
  auto* player = Player::Manager::Instance();
  if (!flow || !player) return;
  // The game-info view's tab marks and the top bar's count, before play resumes.
  if (auto* views = GameUI::Manager::Instance()) views->InitInfo();
  // Has to come before the tests below, which read the time of day it restores. The player's own
  // state came in earlier, with Load1.
  flow->LoadSave(record);
  if (auto* partner = Partner::Manager::Instance()) partner->m_location.LoadSave(record);
  // The time of day resumes where the record left it; the first match wins.
  auto& situation = flow->m_situation;
  auto& self = player->m_situation;
  using State = Player::Situation::State;
  // Midnight is tested before the player's state, so a record saved at midnight resumes asleep
  // whatever that state was.
  if (situation.IsMidNight()) {
    Action::Scene::Sleep();
  } else if (self.IsWorking()) {
    Action::Scene::Working();
  } else if (self.IsAloneOut() || self.IsAloneIn()) {
    if (situation.IsEvening()) situation.Evening(false);
    self.IsAloneOut() ? self.AloneOut() : self.AloneIn();
  } else if (self.m_eState == State::DateOut && situation.IsEvening()) {
    // A date is resumed only in the evening; a date state at another hour matches no branch and
    // adds nothing to the restored flow. The date scene runs only when the record has the player
    // not shown.
    situation.Evening(false);
    if (!record.m_player_show) Action::Scene::OutDate();
  } else if (self.m_eState == State::DateIn && situation.IsEvening()) {
    situation.Evening(false);
    if (!record.m_player_show) Action::Scene::InDate();
  }
}

// ---- Manager ----------------------------------------------------------------------------------

void Manager::Connect(eng::Node& mainPage) {
  // Positions under the main page are fixed: 0 startup, 1 title (its child 4 carries the sound
  // picture), 4 loading page, 5 info page. Reordering the scene's children breaks this wiring.
  m_root = &mainPage;
  m_initPage = mainPage.Child(0);
  m_start = mainPage.Child(1);
  if (m_start && m_start->Child(4)) m_sound = m_start->Child(4)->Get<eng::Sprite>();
  if (eng::Node* page = mainPage.Child(4)) m_loading.Connect(*page);
  m_info = mainPage.Child(5);
}

void Manager::ConnectMainGame(eng::Node& mainGame) {
  m_inGame = mainGame.Child(1);
  m_inGame_updater = m_inGame ? m_inGame->Child(3) : nullptr;
  // The updater stays off until OpenInGame.
  Show(m_inGame_updater, false);
  if (m_inGame) m_loading.ConnectInGame(*m_inGame);
}

void Manager::DataInitEnd() {
  Show(m_initPage, false);
  Show(m_start, true);
}

void Manager::NewGame(bool isGetEvidence) {
  if (auto& prologue = Hooks::Get().prologue) {
    Show(m_start, false);
    Show(m_inGame_updater, false);
    isDirectPlay = false;
    m_isGetEvidence = isGetEvidence;
    prologue(isGetEvidence);
    return;
  }
  // Without the prologue the game starts at once, still with the evidence the player kept.
  StartDirect(isGetEvidence);
}

void Manager::DirectNewGame() {
  StartDirect(false);
}

void Manager::StartDirect(bool isGetEvidence) {
  Show(m_start, false);
  Show(m_inGame_updater, false);
  isDirectPlay = true;
  // Must be set before the load reaches StartNewGame, which hands it to the ledger to decide what
  // evidence carries over.
  m_isGetEvidence = isGetEvidence;
  m_loading.Start();
}

// Loads with the info page open. With isDirectPlay false the load does not close itself at the
// end; a touch on the info page does, through LoadingClose.
void Manager::StartInfo() {
  isDirectPlay = false;
  m_loading.Start();
  OpenInfo();
}

void Manager::OpenInfo() {
  Show(m_info, true);
}

void Manager::closeInfo() {
  Show(m_info, false);
}

void Manager::LoadingClose() {
  // The flag keeps a second call from sending the start message again during the same game.
  if (!m_driverStarted && m_inGame_updater) {
    m_inGame_updater->SendMessage(s_Update::kGameStart);
    m_driverStarted = true;
  }
  m_loading.Close();
  closeInfo();
}

void Manager::OpenInGame() {
  Show(m_inGame, true);
  Show(m_inGame_updater, true);
}

void Manager::CloseInGame() {
  Show(m_inGame, false);
  // The driver's routine ends with its node; the next game starts it again.
  Show(m_inGame_updater, false);
  m_driverStarted = false;
  Banner(false);
}

void Manager::MainPageFromInGame() {
  CloseInGame();
  if (auto* flow = TimeFlow::Manager::Instance()) flow->Close();
  Show(m_start, true);
}

// CloseInGame comes first even from the title: it clears m_driverStarted, so the LoadingClose that
// ends the load starts the driver again.
void Manager::Load() {
  CloseInGame();
  Show(m_start, false);
  Show(m_inGame_updater, false);
  m_loading.Load();
}

// The picture marks sound as off, so it is hidden when sound is on.
void Manager::UISoundOn() {
  if (m_sound) m_sound->GetNode().SetActive(false);
}

void Manager::UISoundOff() {
  if (m_sound) m_sound->GetNode().SetActive(true);
}

std::string Manager::Page() const {
  auto on = [](eng::Node* n) { return n && n->ActiveInHierarchy(); };
  // Tested before play, because the walk turns the in-game root on while the loading page is still
  // up.
  if (on(m_loading.m_gameObject)) return "loading";
  if (on(m_inGame)) return "ingame";
  if (on(m_start)) return "title";
  if (on(m_initPage)) return "startup";
  return "";
}

}  // namespace MainPage

// ---- s_mainpage_loading -------------------------------------------------------------------------

void s_mainpage_loading::Describe(eng::ScriptDesc<s_mainpage_loading>& d) {
  d.message(kGo, &s_mainpage_loading::Go);
  d.message(kLoad, &s_mainpage_loading::Load);
}
ENG_SCRIPT(s_mainpage_loading);

// Shared start of both loads. The collider blocks touches until Finish, and isText has to be true
// before Typing starts, or its loop would end at once.
void s_mainpage_loading::Begin() {
  eng::Node& page = GetNode();
  m_touch_button = page.Child(2);
  if (m_touch_button) m_touch_button->SetActive(false);
  if (eng::Node* label = page.Child(0)) m_text = label->Get<eng::Label>();
  if (auto* blocker = page.Get<eng::Collider>()) blocker->SetEnabled(true);
  count = 1;
  isText = true;
  m_loading = true;
  MainPage::Banner(true);
  StartRoutine(Typing());
}

void s_mainpage_loading::Go() {
  Begin();
  StartRoutine(NewGameLoad());
}

void s_mainpage_loading::Load() {
  Begin();
  StartRoutine(SavedGameLoad());
}

// Ends the typing loop and clears the loading state if the page is hidden before Finish has run.
void s_mainpage_loading::OnDisable() {
  isText = false;
  m_loading = false;
}

eng::Routine s_mainpage_loading::Typing() {
  std::string message = TextData::Manager::HasInstance()
                            ? TextData::Manager::Instance().Code("mainpage_loading_data") + "....."
                            : std::string(".....");
  // Laid out whole and revealed, so the line stands still while it types.
  const int length = static_cast<int>(eng::text::U16Length(message));
  if (m_text) m_text->text = message;
  while (isText) {
    if (m_text) m_text->reveal = count;
    // Runs from 1 to the length and starts over: for the bare five dots the reveal goes 1, 2, 3,
    // 4, 5, 1.
    count = count >= length ? 1 : count + 1;
    co_await eng::Seconds{0.1f};
  }
}

// Spreads the steps over separate waits so each change can be seen. The waits number five plus one
// per place: 3 places take about 0.8 s.
eng::Routine s_mainpage_loading::Walk() {
  auto& loading = MainPage::Manager::Instance()->m_loading;
  loading.InitLoad();
  co_await eng::Seconds{0.1f};
  loading.BackGround();
  co_await eng::Seconds{0.1f};
  while (loading.NextBackGround()) co_await eng::Seconds{0.1f};
  co_await eng::Seconds{0.1f};
  loading.PlayingData();
  co_await eng::Seconds{0.1f};
  loading.End();
  co_await eng::Seconds{0.1f};
}

eng::Routine s_mainpage_loading::NewGameLoad() {
  MainPage::Manager& m = *MainPage::Manager::Instance();
  co_await Walk();
  m.OpenInGame();
  co_await eng::Seconds{0.1f};
  m.m_loading.NewGameData();
  co_await eng::Seconds{0.1f};
  for (int i = 0; i < 7; ++i) co_await eng::Seconds{0.1f};
  Finish();
  // A direct game enters play by itself; otherwise the page stays, ready, until the info page is
  // touched. Closing hides the node this routine runs on, so it comes last.
  if (m.isDirectPlay) m.LoadingClose();
}

// The chosen record is copied before the first wait, so the later steps all read the same data
// even if the selection changes meanwhile.
eng::Routine s_mainpage_loading::SavedGameLoad() {
  MainPage::Manager& m = *MainPage::Manager::Instance();
  Save::Manager* save = Save::Manager::Instance();
  // Save::Manager::Load chose the record; without one there is nothing to restore.
  Save::GameData record = save && save->m_select ? *save->m_select : Save::GameData{};
  co_await Walk();
  // Both save steps come before Load1, which hands the player the working record they prepare.
  if (save) save->LoadData1();
  co_await eng::Seconds{0.1f};
  if (save) save->LoadData2();
  co_await eng::Seconds{0.1f};
  m.OpenInGame();
  co_await eng::Seconds{0.1f};
  m.m_loading.Load1(record);
  co_await eng::Seconds{0.1f};
  m.m_loading.Load2(record);
  co_await eng::Seconds{0.1f};
  m.m_loading.Load3(record);
  co_await eng::Seconds{0.1f};
  if (auto* player = Player::Manager::Instance()) player->m_mood.Reset(record.m_player_mood);
  co_await eng::Seconds{0.1f};
  for (int i = 0; i < 7; ++i) co_await eng::Seconds{0.1f};
  Finish();
  // Unlike a new game, a saved one goes straight into play without looking at isDirectPlay.
  m.LoadingClose();
}

// Typing may still be waiting when the text is cleared; on waking it sees isText false and writes
// nothing more. Clearing m_loading lets a touch on the info page start play.
void s_mainpage_loading::Finish() {
  isText = false;
  if (m_text) m_text->text.clear(), m_text->reveal = -1;
  if (auto* blocker = GetNode().Get<eng::Collider>()) blocker->SetEnabled(false);
  if (m_touch_button) m_touch_button->SetActive(true);
  m_loading = false;
}

// ---- title buttons ------------------------------------------------------------------------------

void s_start_fastnew::OnRelease() {
  if (auto* m = MainPage::Manager::Instance()) m->DirectNewGame();
}
ENG_SCRIPT(s_start_fastnew);

void s_start_new::OnRelease() {
  BaseData::Manager* base = BaseData::Manager::Instance();
  // Evidence carries over only when the cloud record's flag says so; without base data the answer
  // is no.
  if (auto* m = MainPage::Manager::Instance()) m->NewGame(base && base->m_cloud.m_getLast);
}
ENG_SCRIPT(s_start_new);

// Like the album, ending-condition and sound buttons below, does nothing while its hook is not
// installed.
void s_start_load::OnRelease() {
  if (auto& f = MainPage::Hooks::Get().loadPanel) f();
}
ENG_SCRIPT(s_start_load);

void s_start_album::OnRelease() {
  if (auto& f = MainPage::Hooks::Get().album) f();
}
ENG_SCRIPT(s_start_album);

void s_start_endingcondition::OnRelease() {
  if (auto& f = MainPage::Hooks::Get().conditions) f();
}
ENG_SCRIPT(s_start_endingcondition);

void s_mainpage_start_sound::OnPress() {
  if (auto& f = MainPage::Hooks::Get().sound) f();
}
ENG_SCRIPT(s_mainpage_start_sound);

void s_prologue_info::OnRelease() {
  eng::Node* loading = nullptr;
  if (auto* m = MainPage::Manager::Instance()) loading = m->m_loading.m_gameObject;
  // A touch while the load still runs starts nothing.
  if (loading && loading->ActiveSelf())
    if (auto* page = loading->Get<s_mainpage_loading>(); page && page->Loading()) return;
  if (auto* m = MainPage::Manager::Instance()) m->LoadingClose();
}
ENG_SCRIPT(s_prologue_info);
