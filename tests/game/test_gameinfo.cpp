// The found-item box and the game-info view's evidence page, on the game's own scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/touch/npc.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using State = GameData::Evidence::Data::state;
constexpr const char* kGameInfo = "MainGame/ingame/views/views/gameinfo";

// Shared set-up for the tests on the standard scene. Members are destroyed in reverse order, so
// the world goes before the harness it was built after; keep that order when adding members.
struct GameInfoTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  GameUI::Manager* views = nullptr;
  GameData::Evidence::Manager* ledger = nullptr;
  Action::Manager* queue = nullptr;
  // Kind names of the queue's steps, in the order the observer reports them. Tests compare the
  // whole vector, so an extra or repeated step fails them too.
  std::vector<std::string> ran;

  // The managers are looked up after WireGame and StartNewGame have run, and the pointers are then
  // kept for the whole test. A failed ASSERT here makes gtest skip the test body.
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "", false);
    views = GameUI::Manager::Instance();
    ledger = GameData::Evidence::Manager::Instance();
    queue = Action::Manager::Instance();
    ASSERT_NE(views, nullptr);
    ASSERT_NE(ledger, nullptr);
    queue->InitInfo();
    // The callback captures the fixture and writes to its vector, so it must not be called once
    // the fixture is gone.
    queue->SetObserver([this](const Action::iData& s) { ran.push_back(s.KindName()); });
    eng::Log::SetEcho(false);
  }
  // Log echo is switched through a static call and so outlasts this fixture; it is turned back on
  // here for the tests that run later in the same process.
  void TearDown() override { eng::Log::SetEcho(true); }

  // The key must exist in the ledger, since the result of Find is dereferenced without a check.
  GameData::Evidence::Data& Item(const char* key) { return *ledger->Find(key); }
  GameUI::GameInfo::Manager& Info() { return views->m_gameInfo; }
  GameUI::GameInfo::EvidenceView& Page() { return views->m_gameInfo.m_evidence; }
  std::string TopCount() { return GameUI::Top::Manager::Instance()->m_count->text; }
  bool TopNew() { return GameUI::Top::Manager::Instance()->m_gameinfo_new->ActiveSelf(); }
  // Turns an item's key into its place in the ledger's list, which is also its cell number on the
  // page. An unknown key gives -1, and callers use the result as a subscript, so pass known keys.
  int Index(const char* key) {
    for (size_t i = 0; i < ledger->m_list.size(); ++i)
      if (ledger->m_list[i]->m_name == key) return int(i);
    return -1;
  }
  // The view opened the way the top bar's button opens it.
  void OpenView() {
    Action::Scene::OpenGameInfo(true);
    for (int i = 0; i < 3 && !Info().IsOpen(); ++i) queue->Update();  // a released step leaves first
    // A failed ASSERT leaves just this helper, not the test that called it, so the lines after
    // OpenView() still run against a closed view. The same holds for Tap below.
    ASSERT_TRUE(Info().IsOpen());
  }
  void Tap(const std::string& path) { ASSERT_TRUE(h.Tap(path)) << path; }
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
};

// ---- the found-item box ------------------------------------------------------------------------

TEST_F(GameInfoTest, AFindFliesFromThePressToTheCountThenTheBoxWaitsForARelease) {
  // A first press point that differs from the one set after Get. If the position were captured at
  // queueing time, the icon would start at -5, -2 and the checks below would fail.
  Cursor::Instance()->m_evidencePos = {-5, -2, 0};
  GameData::Evidence::Data& card = Item("card");
  const std::string before = TopCount();
  card.Get(true);
  EXPECT_EQ(TopCount(), before) << "the count waits for the icon";
  EXPECT_TRUE(Info().EvidenceMark());
  EXPECT_TRUE(TopNew());
  // The press point is read when the step runs, not when it was queued.
  Cursor::Instance()->m_evidencePos = {-4, -1.5f, 0};
  // A single update starts the step, and no frame has run yet, so the icon must still be exactly
  // at the press point when it is compared.
  queue->Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"EvidenceInfoBox"}));
  GameUI::EvidenceInfoBox& box = views->m_evidenceInfoBox;
  ASSERT_TRUE(box.IsFlying());
  EXPECT_FLOAT_EQ(box.m_icon_pos->Position().x, -4);
  EXPECT_FLOAT_EQ(box.m_icon_pos->Position().y, -1.5f);
  EXPECT_EQ(box.m_icon->picture, card.m_small_icon->picture);
  // One frame must not finish the flight; this rules out an icon that jumps straight to the count.
  h.Frames(1);
  EXPECT_TRUE(box.IsFlying());
  EXPECT_TRUE(game_test::Until(h, 5, [&] { return !box.IsFlying(); }));
  eng::Vec3 target = GameUI::Top::Manager::Instance()->m_gameinfo_pos->Position();
  // The distance is measured in x and y alone, so a difference in depth does not matter, and the
  // icon may stop up to 0.1 short of the target.
  EXPECT_LT(std::hypot(box.m_icon_pos->Position().x - target.x,
                       box.m_icon_pos->Position().y - target.y), 0.1f);
  EXPECT_EQ(TopCount(), std::to_string(ledger->FoundCount()));
  ASSERT_TRUE(box.IsOpen());
  EXPECT_EQ(box.m_box.m_name->text, card.CallName(true));
  EXPECT_EQ(box.m_box.m_solatium->text, GameUI::Amount(card.Solatium()));
  EXPECT_TRUE(box.m_box.m_scroll.IsOpen());
  // Nothing else runs until the box is touched; then the thought follows.
  for (int i = 0; i < 30; ++i) queue->Update();
  // After thirty updates the box's step is still the current one, which is what holds back the
  // step queued behind it.
  EXPECT_TRUE(queue->CheckCurrent("EvidenceInfoBox"));
  ASSERT_TRUE(game_test::PassEvidenceBox(h));
  EXPECT_FALSE(box.IsOpen());
  for (int i = 0; i < 3; ++i) queue->Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"EvidenceInfoBox", "Thinking"}));
}

// Uses its own harness instead of the fixture because the frame length is fixed when the harness
// is built.
TEST(GameInfoFlight, EndsAtTenTimesSpeedWithLongFrames) {
  eng::Harness fast{game_test::GameScene(1.0f / 3)};
  game::World world;
  ASSERT_TRUE(fast.Ok()) << fast.Error();
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;
  game::StartNewGame(false, "", false);
  // At 1/3 second a frame, tenfold speed makes each frame about 3.33 seconds of game time. If a
  // frame moved the icon by ten times the remaining way, a distance of 1 would become 9, then 81,
  // and the flight would never end.
  fast.GetEngine().SetTimeScale(10);
  auto* v = GameUI::Manager::Instance();
  auto* q = Action::Manager::Instance();
  q->InitInfo();
  Cursor::Instance()->m_evidencePos = {6, -3, 0};
  GameData::Evidence::Manager::Instance()->Find("cctv")->Get(true);
  q->Update();
  ASSERT_TRUE(v->m_evidenceInfoBox.IsFlying());
  // An unclamped step (3 × dt = 10) would throw the icon past the count and further each frame.
  EXPECT_TRUE(game_test::Until(fast, 3, [&] { return !v->m_evidenceInfoBox.IsFlying(); }));
  EXPECT_TRUE(v->m_evidenceInfoBox.IsOpen());
}

TEST_F(GameInfoTest, TheBoxAndThePageShowThePictureForThePlayersSex) {
  // pic3 has a picture for each sex; the man sees the one drawn for the woman player's partner.
  GameData::Evidence::Data& pic3 = Item("pic3");
  // The two pictures have to differ, or the comparisons below would pass whichever one was shown.
  ASSERT_NE(pic3.m_large_man, pic3.m_large_woman);
  struct Case {
    bool isMan;
    eng::Sprite* picture;
  };
  for (const Case& c : {Case{true, pic3.m_large_woman}, Case{false, pic3.m_large_man}}) {
    SCOPED_TRACE(c.isMan ? "man" : "woman");
    Player::Manager::Instance()->isMan = c.isMan;
    // The item is handed to the box directly and Next() fills it in, so this case needs neither
    // the queue nor the flight.
    views->m_evidenceInfoBox.m_data = &pic3;
    views->m_evidenceInfoBox.Next();
    EXPECT_EQ(views->m_evidenceInfoBox.m_box.m_large->picture, c.picture->picture);
    views->m_evidenceInfoBox.Close();
    // The page shows a picture for an item that has been found; one still in the none state would
    // get blank details and a hidden magnifier.
    pic3.m_state = State::get;
    OpenView();
    Page().Select(Index("pic3"));
    EXPECT_EQ(Page().m_magnifying->Get<eng::Sprite>()->picture, c.picture->picture);
    Info().Off();
    // Off() releases the view's step, and this update lets the queue move past it before the next
    // round opens the view again.
    queue->Update();
  }
}

// ---- the evidence page -------------------------------------------------------------------------

TEST_F(GameInfoTest, TheGridHoldsEveryItemInRowsOfFiveEachShowingItsState) {
  auto& cells = Page().m_datas;
  ASSERT_EQ(cells.size(), ledger->m_list.size());
  // The literal loop bound of 25 below relies on this check, as the cells and the ledger's list
  // are indexed without further tests.
  ASSERT_EQ(cells.size(), 25u);
  // The spacing between cells is the drawn size of the grid's first child, the hidden template,
  // not a fixed number.
  eng::Vec2 step = Page().m_grid->Child(0)->Get<eng::Sprite>()->DrawnSize();
  eng::Vec3 origin = cells[0].m_trans->LocalPosition();
  for (int i = 0; i < 25; ++i) {
    eng::Node* cell = cells[i].m_trans;
    EXPECT_EQ(cell->Name(), std::to_string(i));
    // Five cells to a row, with rows going down in negative y. Cell 7 is in column 7 % 5 = 2 and
    // row 7 / 5 = 1, so it sits two steps right of and one step below cell 0.
    EXPECT_NEAR(cell->LocalPosition().x, origin.x + step.x * (i % 5), 1e-4) << i;
    EXPECT_NEAR(cell->LocalPosition().y, origin.y - step.y * (i / 5), 1e-4) << i;
    EXPECT_EQ(cells[i].m_data, ledger->m_list[i].get());
  }
  EXPECT_FALSE(Page().m_grid->Child(0)->ActiveSelf()) << "the template stays hidden";

  struct Case {
    const char* key;
    State state;
    bool on, off, isNew, lost;
  };
  // One item for each state. A new item lights both the on and the new marks, while a lost one
  // keeps the off look and adds the fail mark.
  const Case cases[] = {
      {"charger", State::none, false, true, false, false},
      {"ticket", State::get, true, false, false, false},
      {"receipt", State::fail, false, true, false, true},
      {"date", State::newGet, true, false, true, false},
  };
  for (const Case& c : cases) Item(c.key).m_state = c.state;
  OpenView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto& cell = cells[Index(c.key)];
    EXPECT_EQ(cell.m_on->ActiveSelf(), c.on);
    EXPECT_EQ(cell.m_off->ActiveSelf(), c.off);
    EXPECT_EQ(cell.m_new->ActiveSelf(), c.isNew);
    EXPECT_EQ(cell.m_fail->ActiveSelf(), c.lost);
  }
  // A press on a cell selects it by its name.
  Tap(std::string(kGameInfo) + "/evidence/grid/" + std::to_string(Index("ticket")));
  // The tapped node is named after its index, so the selected number must equal the ledger index
  // of the ticket.
  EXPECT_EQ(Page().m_select_number, Index("ticket"));
  EXPECT_TRUE(Page().m_cursor->ActiveSelf());
  EXPECT_EQ(Page().m_text_title->text, Item("ticket").CallName(true));
}

TEST_F(GameInfoTest, OpeningNewItemsMakesThemSeenAndTheLastTurnsTheTabMarkOff) {
  Item("charger").Get(false);
  Item("ticket").Get(false);
  ASSERT_EQ(ledger->NewCount(), 2);
  ASSERT_TRUE(Info().EvidenceMark());
  OpenView();
  // Selecting is what turns newGet into get. The count of new items goes 2, 1, stays at 1 when the
  // charger is selected again, then drops to 0 with the ticket.
  Page().Select(Index("charger"));
  EXPECT_EQ(Item("charger").m_state, State::get);
  EXPECT_FALSE(Page().m_datas[Index("charger")].m_new->ActiveSelf());
  EXPECT_TRUE(Info().EvidenceMark()) << "one new item is left";
  // Opening a seen item again counts nothing.
  Page().Select(Index("charger"));
  EXPECT_EQ(ledger->NewCount(), 1);
  Page().Select(Index("ticket"));
  EXPECT_EQ(ledger->NewCount(), 0);
  EXPECT_FALSE(Info().EvidenceMark());
  EXPECT_FALSE(TopNew());
  // A lost item: the fail texts and no picture; nothing found: the page's blank details.
  Item("receipt").Fail(false, false);
  Page().Select(Index("receipt"));
  EXPECT_EQ(Page().m_text_title->text, Code("evidence_fail_title"));
  EXPECT_EQ(Page().m_scroll.m_text->text, Code("evidence_fail_info"));
  EXPECT_FALSE(Page().m_magnifying->ActiveSelf());
  // Nothing in this test has touched this item, so it stands for one not found. Selecting it must
  // also clear the fail title left by the receipt.
  Page().Select(Index("date"));
  EXPECT_EQ(Page().m_text_title->text, "");
  EXPECT_FALSE(Page().m_magnifying->ActiveSelf());
  // The close button releases the step.
  Tap(std::string(kGameInfo) + "/close");
  EXPECT_FALSE(Info().IsOpen());
  EXPECT_FALSE(queue->isWait());
}

TEST_F(GameInfoTest, HeartsShowTheAffectionInFullAndHalfHearts) {
  struct Case {
    int affection;
    std::vector<int> hearts;  // 0 empty, 1 half, 2 full
  };
  // Each heart covers 20 points and is half filled from 10. For 55, two full hearts use 40, the
  // remaining 15 reach a half, and the last 5 points show nothing; 9 is below the first half.
  const Case cases[] = {
      {9, {0, 0, 0, 0, 0}},
      {10, {1, 0, 0, 0, 0}},
      {55, {2, 2, 1, 0, 0}},
      {100, {2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    Page().m_affection.Show(c.affection);
    std::vector<int> shown;
    for (const auto& heart : Page().m_affection.m_heart) {
      EXPECT_TRUE(heart._0->ActiveSelf());
      shown.push_back(heart.Look());
    }
    EXPECT_EQ(shown, c.hearts) << c.affection;
  }
}

TEST_F(GameInfoTest, JuCommentsFreeAndMarksTheItemConsulted) {
  // The charger is left as the new game set it, so the three cases cover a found, a missing and a
  // lost item.
  Item("ticket").m_state = State::get;
  Item("receipt").m_state = State::fail;
  const int money = Player::Manager::Instance()->m_money.GetInt();
  OpenView();
  const std::string ju = std::string(kGameInfo) + "/evidence/ju";
  Tap(ju);
  // With no item selected yet, the figure gives a general line. It is dismissed by a tap on the
  // speech before the item cases begin.
  EXPECT_EQ(Page().m_ju.m_text, Code("evidence_lawyer"));
  Tap(std::string(kGameInfo) + "/evidence/ju/speech");
  EXPECT_FALSE(Page().m_ju.Speaking());
  struct Case {
    const char* key;
    std::string text;
  };
  const TextData::Translate* no = GameData::NPC::Manager::Instance()->Find("lawyer")->m_no_answer;
  const Case cases[] = {
      {"ticket", Item("ticket").m_collected->GetText()},
      {"charger", Item("charger").m_notcollected->GetText()},
      {"receipt", no->GetText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Page().Select(Index(c.key));
    Tap(ju);
    EXPECT_TRUE(Page().m_ju.Speaking());
    EXPECT_EQ(Page().m_ju.m_text, c.text);
    // Asking marks the item as consulted even if it was never found or has been lost.
    EXPECT_TRUE(Item(c.key).IsConsulted());
  }
  EXPECT_EQ(Player::Manager::Instance()->m_money.GetInt(), money) << "free";
  // Hired: the figure shows it.
  Info().Off();
  // The flag is set while the view is closed, so the figure has to pick it up when the view opens
  // again.
  BaseData::Manager::Instance()->m_cloud.m_isHiredLawyer = true;
  OpenView();
  EXPECT_TRUE(Page().m_ju.m_active->ActiveSelf());
}

TEST_F(GameInfoTest, SeenAndConsultedItemsComeBackFromASave) {
  Save::Manager& save = *Save::Manager::Instance();
  Item("charger").Get(false);
  Item("ticket").Get(false);
  OpenView();
  Page().Select(Index("charger"));
  // Speaks about the selected item, the charger. The ticket is neither opened nor asked about, so
  // the save holds one item in each condition.
  Page().SpeakJu();
  Info().Off();
  ASSERT_TRUE(save.Save(1));
  game::StartNewGame(true, "", false);
  // Confirms that the new game cleared the marks, so those found after the load must come from the
  // save.
  EXPECT_FALSE(Info().EvidenceMark());
  // The load's own stages, as the title's loading page runs them.
  ASSERT_TRUE(save.Load(1));
  ASSERT_TRUE(save.m_select.has_value());
  // A copy, so all three loading stages get the same record whatever the calls in between do to
  // m_select.
  const Save::GameData record = *save.m_select;
  save.LoadData1();
  save.LoadData2();
  MainPage::Loading loading;
  loading.Load1(record);
  loading.Load2(record);
  loading.Load3(record);
  EXPECT_EQ(Item("charger").m_state, State::get);
  EXPECT_TRUE(Item("charger").IsConsulted());
  EXPECT_EQ(Item("ticket").m_state, State::newGet);
  EXPECT_FALSE(Item("ticket").IsConsulted());
  EXPECT_TRUE(Info().EvidenceMark()) << "ticket is still unseen";
  EXPECT_TRUE(TopNew());
  // The count includes found items whether or not they have been seen: the charger and the ticket.
  EXPECT_EQ(TopCount(), "2");
}

TEST_F(GameInfoTest, ANewStatementLineMarksTheStatementTabAndTheTopBar) {
  auto* recollections = GameData::Recollect::Manager::Instance();
  ASSERT_NE(recollections, nullptr);
  // The mark must start off, or the check after Touch() would prove nothing.
  ASSERT_FALSE(Info().AffirmationMark());
  ASSERT_TRUE(recollections->Find("umbrella")->Touch());
  EXPECT_TRUE(Info().AffirmationMark());
  EXPECT_FALSE(Info().EvidenceMark());
  EXPECT_TRUE(TopNew()) << "either tab's mark shows on the top bar";
  // A new game starts with nothing new on either tab.
  game::StartNewGame(true, "", false);
  EXPECT_FALSE(Info().AffirmationMark());
  EXPECT_FALSE(TopNew());
}

}  // namespace
