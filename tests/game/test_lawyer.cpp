// The lawyer view on the game's own scene: the greeting (first meeting, a topic, the short
// hello), consultations for the fee, for a rewarded video and once hired, the strip of pages and
// the goodbye; the history's topic reaching the lawyer after a check and after a reload.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/characters/player_hooks.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/title/new_game.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/lawyer.h"
#include "tests/game/game_fixture.h"

namespace {

// Ends in a slash, so child names such as "hello" or "nohire/reward" are appended directly to
// address a node.
constexpr const char* kView = "MainGame/ingame/views/views/lawyer/";
using State = GameData::Evidence::Data::state;

// Each case gets its own scene. The cases drive the view with taps, drags and presses, let frames
// pass, and then read the result from the JSON the view publishes. The raw pointers are borrowed
// in SetUp from the game's singletons and are not deleted here. They are usable only once WireGame
// and StartNewGame have run.
struct LawyerTest : ::testing::Test {
  // Declared before the world, so it is built first and destroyed last. The frame step is a
  // sixtieth of a second, so h.Frames(2) is about 33 ms of game time.
  eng::Harness h{game_test::GameScene(1.0f / 60)};
  game::World world;
  GameUI::Lawyer* view = nullptr;
  Action::Manager* queue = nullptr;
  BaseData::Manager* records = nullptr;
  GameData::Evidence::Manager* ledger = nullptr;

  // A failed ASSERT here makes gtest skip the test body, though TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    queue = Action::Manager::Instance();
    queue->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    Player::Manager::Instance()->SetPos(-1);
    view = GameUI::Lawyer::Instance();
    records = BaseData::Manager::Instance();
    ledger = GameData::Evidence::Manager::Instance();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(records, nullptr);
    // Item(n) reaches an evidence record through its cell, so the view must have built one cell
    // for each record in the ledger.
    ASSERT_EQ(view->m_cells.size(), ledger->m_list.size());
    records->m_local.m_isVisitLawyerOffice = true;  // no first meeting unless a case asks
    records->m_cloud.m_isHiredLawyer = false;
    records->CheckAdvertis();
    // Written after CheckAdvertis, so the count is 5 whatever that call left in it. The reward
    // cases rely on this start value.
    records->m_local.m_advertising_count = 5;
    h.Frames(2);
    eng::Log::SetEcho(false);
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // Calls the view's published callback and parses the text it returns. The result is a snapshot,
  // so it has to be taken again after every tap or frame. If nothing is published under "lawyer",
  // at() throws and the test fails.
  nlohmann::json Dump() {
    return nlohmann::json::parse(h.GetScene().Published().at("lawyer")());
  }
  // Empty both when the queue has no current step and when the current step is not a waiting one,
  // so "" means that nothing is holding the queue.
  std::string Current() const {
    const Action::iData* c = queue->Current();
    return c && c->isWait ? c->KindName() : "";
  }
  // Goes through the step queue, not straight to the view, so the closing checks have a step to
  // see released. An ASSERT that fails in here leaves only this helper; the calling test carries
  // on.
  void Open() {
    Action::Scene::OpenLawyer();
    h.Frames(2);
    ASSERT_EQ(Current(), "LawyerPopup");
    ASSERT_TRUE(view->IsOpen());
  }
  // Taps the greeting until it has said every line; the lines it showed, each whole.
  std::vector<std::string> ReadGreeting() {
    // Each line takes two taps: one finishes the typing, the next moves on, and the text is read
    // in between. With no greeting on screen the list comes back empty. The guard stops after 40
    // lines, so a greeting that never ends fails a check instead of hanging the run.
    std::vector<std::string> lines;
    for (int guard = 0; guard < 40 && Dump()["greeting"]["shown"] == true; ++guard) {
      h.Tap(std::string(kView) + "hello");  // completes the line
      h.Frames(1);
      lines.push_back(Dump()["greeting"]["text"]);
      h.Tap(std::string(kView) + "hello");  // the next one
      h.Frames(1);
    }
    return lines;
  }
  // Sixteen cells sit on the first page, and the numbering runs on across pages: cell 5 is
  // "pages/strip/0/5" and cell 17 is "pages/strip/1/17".
  std::string Cell(int n) { return std::string(kView) + "pages/strip/" + (n < 16 ? "0/" : "1/") + std::to_string(n); }
  void TapCell(int n) {
    ASSERT_TRUE(h.Tap(Cell(n))) << Cell(n);
    h.Frames(1);
  }
  // A reference to the shared record, so what a case writes here is what the view sees, and it
  // carries over to the next round of a loop. The index is not range checked.
  GameData::Evidence::Data& Item(int n) { return *view->m_cells[size_t(n)].data; }
  const GameData::NPC::Data& Office() {
    return *GameData::NPC::Manager::Instance()->Find("lawyeroffice");
  }
  const GameData::NPC::Data& Figure() { return *GameData::NPC::Manager::Instance()->Find("lawyer"); }
  Player::Money& Money() { return Player::Manager::Instance()->m_money; }
  // Empties the purse first and then adds, so the balance ends at exactly the amount whatever was
  // there before.
  void SetMoney(int amount) {
    Money().Minus(Money().GetInt());
    Money().Plus(amount);
  }
  Touch::NPC::Lawyer& Outside() {
    return *Touch::Manager::Instance()->GetAs<Touch::NPC::Lawyer>("inwork", "lawyer");
  }
  // The history number is set before the outside lawyer is created, and the hook is called last
  // with the same number. An unset hook ends the helper at the ASSERT instead of being called.
  void Topic(int n) {
    Player::Manager::Instance()->m_history.m_number = n;
    Outside().Create();
    // What a history check tells the people when a condition holds.
    ASSERT_TRUE(Player::Hooks::Get().lawyerAdvice);
    Player::Hooks::Get().lawyerAdvice(n);
  }
};

// ---- the greeting ---------------------------------------------------------------------------

TEST_F(LawyerTest, TheFirstVisitGreetsLineByLineThenSaysHelloAndIsRecorded) {
  records->m_local.m_isVisitLawyerOffice = false;
  Open();
  nlohmann::json d = Dump();
  EXPECT_EQ(d["greeting"]["shown"], true);
  EXPECT_EQ(d["greeting"]["mode"], "first");
  EXPECT_EQ(d["close"]["shown"], false) << "no leaving mid-greeting";
  // The visit is recorded on opening, before a single greeting line has been read.
  EXPECT_EQ(nlohmann::json::parse(records->StateJson())["local"]["lawyerVisited"], true);
  // A press completes the typing line before the next one comes.
  std::string whole = d["greeting"]["text"];
  // The dump already carries more of the line than has been typed; reveal counts how far the
  // typing has come.
  EXPECT_LT(view->m_hello_text->reveal, int(whole.size()));

  std::vector<std::string> lines = ReadGreeting();
  const std::string first = Office().m_first->GetText();
  // An ASSERT because lines[0] and lines[4] are indexed next. Those two are compared with the
  // start and the end of the full text; the three between are only counted.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(first.substr(0, lines[0].size()), lines[0]);
  EXPECT_EQ(first.substr(first.size() - lines[4].size()), lines[4]);
  d = Dump();
  EXPECT_EQ(d["greeting"]["shown"], false);
  EXPECT_EQ(d["panel"], "nohire");
  EXPECT_EQ(d["panelText"], Office().m_second->GetText());
  EXPECT_EQ(d["hire"], false) << "no hire button until the store sells the lawyer";
  EXPECT_EQ(d["close"]["shown"], true);

  // Called directly, without pressing the leave button. The frames after it let the queue finish
  // the step before the view is opened again.
  view->RealClose();
  h.Frames(2);
  Open();
  EXPECT_EQ(Dump()["greeting"]["shown"], false) << "the first meeting happens once a device";
  EXPECT_EQ(Dump()["panelText"], Office().m_second->GetText());
}

TEST_F(LawyerTest, AHiredLawyerSkipsTheFirstMeetingButTheVisitIsStillRecorded) {
  records->m_local.m_isVisitLawyerOffice = false;
  records->m_cloud.m_isHiredLawyer = true;
  Open();
  nlohmann::json d = Dump();
  EXPECT_EQ(d["greeting"]["shown"], false);
  EXPECT_EQ(d["panel"], "hired");
  EXPECT_EQ(d["panelText"], Office().m_thrid->GetText());
  EXPECT_TRUE(records->m_local.m_isVisitLawyerOffice);
}

TEST_F(LawyerTest, AVisibleMarkMakesTheLawyerSpeakOfItsTopicFirstAndAMissingLineIsSkipped) {
  struct Case {
    int topic;
    bool spoken;
  };
  // Topic 0 is a real topic with its own line, not a mark for "none". Topic 9 stands for a topic
  // without a line.
  for (Case c : {Case{3, true}, Case{0, true}, Case{9, false}}) {
    SCOPED_TRACE(c.topic);
    // Reset in every round, because the Open of the round before recorded the visit.
    records->m_local.m_isVisitLawyerOffice = false;
    Topic(c.topic);
    ASSERT_EQ(Touch::Manager::Instance()->m_event.Get_Lawyer(), c.topic);
    Open();
    if (c.spoken) {
      EXPECT_EQ(Dump()["greeting"]["mode"], "topic");
      std::vector<std::string> lines = ReadGreeting();
      // The topic's line, then the first meeting (still due on this device).
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], Figure().m_cafe[size_t(c.topic)]->GetText());
      // One line for the topic plus the five of the first meeting.
      EXPECT_EQ(lines.size(), 6u);
    } else {
      EXPECT_EQ(Dump()["greeting"]["mode"], "first") << "no line for the topic: straight on";
      ReadGreeting();
    }
    EXPECT_EQ(Dump()["panel"], "nohire");
    view->RealClose();
    h.Frames(2);
  }
}

TEST_F(LawyerTest, TheTopicComesBackFromTheHistoryAfterAReload) {
  Topic(5);
  Player::Manager::Instance()->m_history.m_number = 5;
  Save::TouchElem saved("lawyer");
  saved.m_isShow = 1;
  saved.m_isTouch = false;
  Outside().Show(saved);
  EXPECT_EQ(Touch::Manager::Instance()->m_event.Get_Lawyer(), 5);
  Open();
  // SetUp already marked the visit as made, so no first meeting is due and the topic's line is the
  // one on screen.
  EXPECT_EQ(Dump()["greeting"]["text"], Figure().m_cafe[5]->GetText());
}

// ---- consultations ----------------------------------------------------------------------------

TEST_F(LawyerTest, NotHiredTheFirstTapAsksAndTheSecondPaysTheFeeWhenTheMoneyCoversIt) {
  const int price = view->m_price_consult;
  ASSERT_EQ(price, 2000);
  struct Case {
    int money;
    bool paid;
  };
  for (Case c : {Case{price, true}, Case{price - 1, false}}) {
    SCOPED_TRACE(c.money);
    // The paying round leaves the record consulted, so it is cleared before the next. The state is
    // set to get so that the paid answer is the collected text.
    Item(0).m_isCunsulted = false;
    Item(0).m_state = State::get;
    SetMoney(c.money);
    Open();
    TapCell(0);
    nlohmann::json d = Dump();
    EXPECT_EQ(d["selected"], Item(0).m_name);
    EXPECT_EQ(d["cells"][Item(0).m_name]["ask"], true);
    EXPECT_EQ(d["reward"], true) << "a rewarded video is left today";
    EXPECT_EQ(d["panelText"], Office().m_reward->GetText());
    EXPECT_EQ(Money().GetInt(), c.money) << "asking is free";

    TapCell(0);
    d = Dump();
    EXPECT_EQ(Item(0).IsConsulted(), c.paid);
    EXPECT_EQ(Money().GetInt(), c.paid ? 0 : c.money);
    EXPECT_EQ(d["panelText"], c.paid ? Item(0).m_collected->GetText() : Office().m_nomoney->GetText());
    // The "hired" panel is the one that shows the comment, so a paid consultation brings it up
    // without the lawyer being hired.
    EXPECT_EQ(d["panel"], c.paid ? "hired" : "nohire");
    view->RealClose();
    h.Frames(2);
  }
}

TEST_F(LawyerTest, WithoutVideosLeftTheFirstTapSaysSoAndOffersNoRewardButton) {
  // With the count at 0 the same first tap gives the closing line for rewards in place of the
  // offer.
  records->m_local.m_advertising_count = 0;
  Open();
  TapCell(1);
  EXPECT_EQ(Dump()["reward"], false);
  EXPECT_EQ(Dump()["hire"], false);
  EXPECT_EQ(Dump()["panelText"], Office().m_rewardend->GetText());
}

TEST_F(LawyerTest, ConsultedLostAndHiredCommentAtOnceAndFree) {
  struct Case {
    const char* name;
    bool hired, consulted;
    State state;
  };
  for (Case c : {Case{"consulted", false, true, State::none}, Case{"lost", false, true, State::fail},
                 Case{"hired", true, false, State::get}, Case{"hired, lost", true, false, State::fail}}) {
    SCOPED_TRACE(c.name);
    records->m_cloud.m_isHiredLawyer = c.hired;
    Item(2).m_isCunsulted = c.consulted;
    Item(2).m_state = c.state;
    // An empty purse shows that the comment costs nothing: one tap has to be enough in all four
    // rounds.
    SetMoney(0);
    Open();
    TapCell(2);
    nlohmann::json d = Dump();
    // A lost item is tested first, so it gets the no-answer line even when the lawyer is hired.
    // That line belongs to the lawyer's own data, not to the office. Only then does the choice
    // fall between the collected and not collected texts.
    std::string expected = c.state == State::fail ? Figure().m_no_answer->GetText()
                           : c.state == State::get ? Item(2).m_collected->GetText()
                                                   : Item(2).m_notcollected->GetText();
    EXPECT_EQ(d["panel"], "hired");
    EXPECT_EQ(d["panelText"], expected);
    // The two hired rounds start with the record not consulted, so there the tap itself must have
    // set it.
    EXPECT_TRUE(Item(2).IsConsulted());
    EXPECT_EQ(d["cells"][Item(2).m_name]["lost"], c.state == State::fail);
    EXPECT_EQ(d["cells"][Item(2).m_name]["consulted"], true);
    view->RealClose();
    h.Frames(2);
  }
}

// A video pays out only when it is earned: the count goes from 5 to 4 and cell 3 becomes
// consulted. A failed or skipped one changes neither. Closing the view while the video is pending
// must not lose the reward.
TEST_F(LawyerTest, ARewardedVideoSpendsOneAndConsultsTheCellItWasAskedFor) {
  struct Case {
    const char* name;
    bool failShow, skip, closeFirst;
    bool granted;
    // Defaults to true, so only the "earned once loaded" row, which gives a fifth flag, starts
    // with no video ready.
    bool loaded = true;
  };
  for (Case c : {Case{"earned", false, false, false, true},
                 Case{"earned once loaded", false, false, false, true, false},
                 Case{"earned after the view closed", false, false, true, true},
                 Case{"failed", true, false, false, false},
                 Case{"skipped", false, true, false, false}}) {
    SCOPED_TRACE(c.name);
    records->m_local.m_advertising_count = 5;
    Item(3).m_isCunsulted = false;
    h.Ads().fail_reward_show = c.failShow;
    h.Ads().skip_reward = c.skip;
    h.Ads().rewarded_loaded = c.loaded;
    Open();
    TapCell(3);
    ASSERT_TRUE(h.Tap(std::string(kView) + "nohire/reward"));
    if (c.closeFirst) view->RealClose();
    h.Frames(8);
    EXPECT_EQ(Item(3).IsConsulted(), c.granted);
    EXPECT_EQ(records->m_local.m_advertising_count, c.granted ? 4 : 5);
    EXPECT_EQ(Dump()["ads"], c.granted ? 4 : 5);
    // The panel is checked only if the view stayed open; in the closed round the record and the
    // count are the proof.
    if (c.granted && !c.closeFirst) EXPECT_EQ(Dump()["panel"], "hired");
    if (view->IsOpen()) view->RealClose();
    h.Frames(2);
  }
  h.Ads().fail_reward_show = false;
  h.Ads().skip_reward = false;
}

// ---- the strip --------------------------------------------------------------------------------

TEST_F(LawyerTest, TheStripSnapsToAPageAndADragCancelsTheSelection) {
  Open();
  const std::string strip = std::string(kView) + "pages/strip";
  ASSERT_TRUE(h.Drag(strip, {-3, 0}, 10));
  h.Frames(1);
  EXPECT_EQ(Dump()["page"], 1);
  // A drag of 3 units ends at a full page's offset of 13, so the strip has snapped on and not
  // stopped where the finger left it.
  EXPECT_NEAR(view->m_mover->LocalPosition().x, -13, 1e-4);
  ASSERT_TRUE(h.Drag(strip, {3, 0}, 10));
  h.Frames(1);
  EXPECT_EQ(Dump()["page"], 0);
  EXPECT_NEAR(view->m_mover->LocalPosition().x, 0, 1e-4);

  // Inside the dead zone nothing moves and the selection stays.
  TapCell(4);
  ASSERT_EQ(Dump()["selected"], Item(4).m_name);
  ASSERT_TRUE(h.Drag(Cell(5), {0.002f, 0}, 4));
  EXPECT_EQ(view->m_mover->LocalPosition().x, 0);
  EXPECT_EQ(Dump()["page"], 0);
  // A real drag from a cell takes the selection away.
  TapCell(4);
  ASSERT_TRUE(h.Drag(Cell(5), {-2, 0}, 8));
  h.Frames(1);
  // No selection is dumped as JSON null, which compares equal to nullptr.
  EXPECT_EQ(Dump()["selected"], nullptr);
  EXPECT_EQ(Dump()["page"], 1);
  // A cell of the page out of sight takes no tap.
  view->Page(0);
  // Cell 17 lies on page 1 while page 0 is showing. The call goes straight to the view because the
  // cell cannot be reached by a tap there.
  view->SelectItem(17);
  EXPECT_EQ(Dump()["selected"], nullptr);
}

// The 25 cells fill page 0 with 16 and leave 9 for page 1. Cell 8 starts the second row under cell
// 0, and cell 16 starts page 1 at the same local x as cell 0.
TEST_F(LawyerTest, TheGridHoldsSixteenCellsAPageInRowsOfEight) {
  ASSERT_EQ(view->m_cells.size(), 25u);
  eng::Vec3 first = view->m_cells[0].node->LocalPosition();
  eng::Vec3 ninth = view->m_cells[8].node->LocalPosition();
  eng::Vec3 second = view->m_cells[1].node->LocalPosition();
  EXPECT_NEAR(second.x - first.x, 1.6f, 1e-4);
  EXPECT_NEAR(ninth.x, first.x, 1e-4);
  EXPECT_NEAR(first.y - ninth.y, 1.55f, 1e-4);
  EXPECT_EQ(view->m_cells[16].node->Parent(), view->m_pages[1]);
  EXPECT_NEAR(view->m_cells[16].node->LocalPosition().x, first.x, 1e-4);
  // Names turn into indexes: 24 is the last of the 25 cells, while a number past the end or a name
  // that is no number gives -1.
  EXPECT_EQ(view->SelectEvidence("24"), 24);
  EXPECT_EQ(view->SelectEvidence("25"), -1);
  EXPECT_EQ(view->SelectEvidence("template"), -1);
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(LawyerTest, ClosingTypesTheGoodbyeWaitsThenReleasesTheStepAndBringsTheMusicBack) {
  Topic(2);
  ASSERT_TRUE(Outside().IsShow());
  Open();
  // The greeting has to be read out first, since the way out stays hidden until it ends.
  ReadGreeting();
  // There may be no music object, in which case both music checks are skipped.
  Sound::Bgm* music = Sound::Music();
  if (music) EXPECT_TRUE(music->IsBack());
  ASSERT_TRUE(h.Press(std::string(kView) + "out/button"));
  h.Frames(1);
  nlohmann::json d = Dump();
  EXPECT_EQ(d["close"]["typing"], true);
  EXPECT_EQ(d["close"]["text"], Office().m_yes_answer->GetText());
  EXPECT_EQ(d["panel"], nullptr);
  EXPECT_FALSE(Outside().IsShown()) << "the lawyer outside is heard at once";
  // The step keeps waiting while the goodbye is typed, so the queue does not move on before the
  // view has gone.
  EXPECT_EQ(Current(), "LawyerPopup");
  // Polls for the view to close instead of counting frames, so the test does not depend on how
  // long the goodbye takes to type.
  ASSERT_TRUE(game_test::Until(h, 10, [&] { return !view->IsOpen(); }));
  h.Frames(2);
  EXPECT_EQ(Current(), "");
  if (music) EXPECT_FALSE(music->IsBack());
  EXPECT_EQ(Dump()["selected"], nullptr);
}

}  // namespace
