// The popups of play and the top bar's item icons on the game's own scene: the fortune teller's
// shop, the install flight, the revenge question, the icons after a load, the gated icon buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/flow/steps.h"
#include "game/investigation/items.h"
#include "game/minigames/minigame.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::Item::Look;

// These prefixes end in a slash, so a test adds a node's own name to reach it: kShop with "buy"
// gives the path of the shop's buy button. One side of the sum must be a std::string, because two
// char pointers cannot be added.
constexpr const char* kShop = "MainGame/ingame/views/views/fortuneteller/";
constexpr const char* kIcons = "MainGame/ingame/views/overlay/topbar/items/";
constexpr const char* kRevenge = "MainGame/ingame/views/views/revenge/";

// A step begun: its kind and what it carries for these tests (a line, an ending's name).
struct Begun {
  // The detail stays empty for any kind other than BubbleTalk and EndingScene, so a test that
  // expects "" there also checks that the step was neither a talk with words nor a named ending.
  std::string kind, detail;
};

// Runs the whole game scene under the harness. SetUp wires the game, starts a new one and empties
// the queue; from then on the observer logs each step that begins in begun. A test presses nodes
// by path, lets frames pass so the queue can move, and then compares begun, Current() and the
// managers' state. The manager pointers are borrowed from the singletons and are valid only after
// SetUp has filled them.
struct PopupsTest : ::testing::Test {
  explicit PopupsTest(float dt = 1.0f / 60) : h(game_test::GameScene(dt)) {}

  // Declared before the other members, so it is built first and destroyed last: the scene it holds
  // outlives world and the step log.
  eng::Harness h;
  game::World world;
  GameUI::Manager* views = nullptr;
  Action::Manager* queue = nullptr;
  GameData::Item::Manager* items = nullptr;
  std::vector<Begun> begun;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    views = GameUI::Manager::Instance();
    game::StartNewGame(true, "");
    queue = Action::Manager::Instance();
    items = GameData::Item::Manager::Instance();
    queue->InitInfo();  // the first morning's tutorial is not ours
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    Player::Manager::Instance()->SetPos(-1);
    // The cast yields null for a step of another type, so such a step is still logged, by its kind
    // alone. The lambda writes into this fixture, and the steps arrive in the order in which they
    // begin.
    queue->SetObserver([this](const Action::iData& s) {
      Begun b{s.KindName(), ""};
      if (auto* talk = dynamic_cast<const Action::Helper::BubbleTalk*>(&s)) b.detail = talk->m_talk;
      if (auto* end = dynamic_cast<const Action::Helper::EndingScene*>(&s)) b.detail = end->name;
      begun.push_back(b);
    });
    // Two frames give anything still pending the chance to begin. The tests need an idle queue at
    // the start, since the icon buttons refuse a press while a step is running and the logs are
    // compared from their first entry.
    h.Frames(2);
    ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();
    eng::Log::SetEcho(false);
  }
  // The log echo and the two switches are set through static calls and do not belong to the
  // fixture, so they are put back here; otherwise a case that turns on the tools would change the
  // answer of the doll's icon in the next test.
  void TearDown() override {
    eng::Log::SetEcho(true);
    DevTools::Switch::SetTools(false);
    DevTools::Switch::SetAllWritten(false);
  }

  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  // False for a path that finds no node as well as for a node that is off itself or has a parent
  // that is off.
  bool Shown(const std::string& path) {
    eng::Node* n = Node(path);
    return n && n->ActiveInHierarchy();
  }
  // Names the current step only while it waits. An empty string therefore means that nothing holds
  // the queue, whether there is no step at all or one that does not wait.
  std::string Current() const {
    const Action::iData* c = queue->Current();
    return c && c->isWait ? c->KindName() : "";
  }
  Player::Manager& ThePlayer() { return *Player::Manager::Instance(); }
  // Sets an exact balance by taking away all there is and adding the amount: with 7000 held,
  // Money(4999) subtracts 7000 and then adds 4999. The cases can thus be run in any order of
  // prices.
  void Money(int amount) {
    Player::Money& m = ThePlayer().m_money;
    m.Minus(m.GetInt());
    m.Plus(amount);
  }
  // The key must exist, since the result of Find is dereferenced without a test.
  GameData::Item::Data& Item(const char* key) { return *items->Find(key); }
  GameUI::Top::Item& Icons() { return GameUI::Top::Manager::Instance()->m_item; }
  GameUI::FortuneTeller& Shop() { return views->m_fortuneTeller; }
  std::string Text(const char* key) { return TextData::Manager::Instance().Code(key); }
  std::string Explain(const char* item) { return Item(item).m_explain->GetText(); }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const Begun& b : begun) out.push_back(b.kind);
    return out;
  }
  // A failed ASSERT leaves this helper and not the calling test, which then goes on to its own
  // checks. The step's kind and the view's state are both checked, as the step holds the queue and
  // the view shows the panel.
  void OpenShop() {
    Action::Scene::OpenFortuneTeller();
    h.Frames(2);
    ASSERT_EQ(Current(), "FortuneTellerPopup");
    ASSERT_TRUE(Shop().IsOpen());
  }
  // A point on the popup's dim backdrop, far from its panel.
  eng::Vec3 Beside(const char* view) {
    // The offset is taken from the centre of the backdrop, so the point follows the popup wherever
    // it is laid: a backdrop at (0, 0) gives (-7.3, -3.3).
    eng::Vec3 p = Node(std::string(view) + "back")->Position();
    return {p.x - 7.3f, p.y - 3.3f, p.z};
  }
  // The index follows the shop's order: 0 is goodpotion, 1 is badpotion and 2 is voodoodoll. It
  // must not be negative, because the cast would turn it into a huge index.
  std::string Label(int ware) { return Shop().m_item_text[size_t(ware)]->text; }
  std::string FortuneTellerTalk() {
    const GameData::NPC::Data* npc = GameData::NPC::Manager::Instance()->Find("fortuneteller");
    return npc && npc->m_talk ? npc->m_talk->GetText() : "";
  }
  // A case that opened the doll closes it again, so its panel takes no later press.
  void CloseDoll() {
    MiniGame::VoodooDoll& doll = MiniGame::Manager::Instance()->m_voodoodoll;
    // The test for IsShown lets a loop call this after each of its cases, including those in which
    // the doll never opened.
    if (doll.IsShown()) doll.End();
  }
};

// ---- the shop ------------------------------------------------------------------------------------

// Every popup of play dims the whole top bar alike, its item icons included; only the store
// shortcut stands over the dim, as the way out of the shop.
TEST_F(PopupsTest, EveryPopupsDimCoversTheWholeTopBarButTheStoreBadge) {
  const std::string V = "MainGame/ingame/views/views/";
  eng::Node* bar = Node("MainGame/ingame/views/overlay/topbar");
  ASSERT_NE(bar, nullptr);
  eng::Node* badge = bar->FindPath("money/popup");
  ASSERT_NE(badge, nullptr);
  std::vector<std::pair<std::string, eng::SortKey>> drawn;
  bar->Walk([&](eng::Node& n) {
    // Climbs from the node to the root, so the badge and whatever hangs below it are left out. A
    // node may carry a sprite, an image and a label at once, and each found is recorded with its
    // own sort key.
    for (eng::Node* up = &n; up; up = up->Parent())
      if (up == badge) return;
    if (auto* s = n.Get<eng::Sprite>()) drawn.push_back({n.Name(), s->sort});
    if (auto* i = n.Get<eng::Image>()) drawn.push_back({n.Name(), i->sort});
    if (auto* l = n.Get<eng::Label>()) drawn.push_back({n.Name(), l->sort});
  });
  ASSERT_FALSE(drawn.empty());
  for (const char* view : {"fortuneteller/back", "revenge/back", "iteminstall", "minigamemenu"}) {
    eng::Node* n = Node(V + view);
    ASSERT_NE(n, nullptr) << view;
    const eng::Image* dim = nullptr;
    n->Walk([&](eng::Node& c) {
      // The first image in walk order that is at least 40 wide counts as the dim; narrower
      // pictures of the panel are passed over. The walk cannot be stopped, so the test for !dim
      // keeps the first match.
      if (auto* i = c.Get<eng::Image>(); i && !dim && i->size.x >= 40) dim = i;
    });
    ASSERT_NE(dim, nullptr) << view;
    for (const auto& [name, key] : drawn)
      EXPECT_TRUE(key.layer < dim->sort.layer ||
                  (key.layer == dim->sort.layer && key.order < dim->sort.order))
          << name << " draws over the dim of " << view;
  }
  // The opposite check for the badge that was left out above. It compares the order within a
  // layer, not the layers themselves.
  EXPECT_GT(badge->Get<eng::Sprite>()->sort.order,
            Node(V + "revenge/back")->Get<eng::Image>()->sort.order);
}

TEST_F(PopupsTest, TheShopSellsOnlyWhatIsNotOwnedAndHidesBuyWhenTheMoneyIsShort) {
  Item("badpotion").Buy();  // held: sold, its area does not answer
  Money(5000);
  OpenShop();
  EXPECT_EQ(Label(0), "5000");
  EXPECT_EQ(Label(1), Text("npc_fortuneteller_resultmoney"));
  EXPECT_EQ(Label(2), "7000");
  EXPECT_FALSE(Shown(std::string(kShop) + "buy"));
  EXPECT_TRUE(GameUI::Top::Manager::Instance()->IsPopup()) << "the store shortcut shows";
  // The selected null here goes with m_select_number being -1 below, and the false in the middle
  // of enabled is the badpotion already held. The label is spliced in from the content, so a
  // change of wording does not break the comparison.
  EXPECT_EQ(Shop().StateJson(),
            "{\"shown\":true,\"labels\":[\"5000\",\"" + Label(1) +
                "\",\"7000\"],\"enabled\":[true,false,true],\"selected\":null,\"buy\":false,"
                "\"info\":\"" + FortuneTellerTalk() + "\"}")
      << "the info shows the fortune teller's talk";
  EXPECT_NE(views->ViewsJson().find("\"fortuneteller\""), std::string::npos);

  // The result of the tap is not asserted, because the area of an owned ware does not answer. What
  // counts is that the selection is still empty a frame later.
  h.Tap(std::string(kShop) + "badpotion");
  h.Frames(1);
  EXPECT_EQ(Shop().m_select_number, -1) << "an owned ware cannot be chosen";

  struct Case {
    const char* ware;
    int money;
    bool buy;
    const char* item;  // whose explanation shows, or null for the short-money line
  };
  // The rows sit on both sides of the price: 5000 buys the potion priced 5000 and 4999 does not.
  // The shop stays open throughout, so each press must weigh the balance of that moment. The last
  // row leaves 7000, which is the sum checked after the loop.
  const Case cases[] = {
      {"goodpotion", 5000, true, "goodpotion"},  // exactly the price
      {"goodpotion", 4999, false, nullptr},
      {"voodoodoll", 5000, false, nullptr},
      {"voodoodoll", 7000, true, "voodoodoll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ware) + " with " + std::to_string(c.money));
    Money(c.money);
    ASSERT_TRUE(h.Tap(std::string(kShop) + c.ware));
    h.Frames(1);
    EXPECT_EQ(Shown(std::string(kShop) + "buy"), c.buy);
    EXPECT_EQ(Shop().m_info_text->text,
              c.item ? Explain(c.item) : Text("npc_fortuneteller_checkmoney"));
  }
  EXPECT_EQ(ThePlayer().m_money.GetInt(), 7000) << "choosing pays nothing";
}

TEST_F(PopupsTest, BuyingPaysClosesTheShopAndThenQueuesTheIconLine) {
  Money(8000);
  OpenShop();
  ASSERT_TRUE(h.Tap(std::string(kShop) + "voodoodoll"));
  h.Frames(1);
  ASSERT_TRUE(h.Tap(std::string(kShop) + "buy"));
  // No frame passes between the press and these checks: closing, paying (8000 - 7000 = 1000), the
  // item's state and its icon all happen within the tap. The talk that follows needs frames,
  // because the queue has to begin it.
  EXPECT_FALSE(Shop().IsOpen());
  EXPECT_EQ(ThePlayer().m_money.GetInt(), 1000);
  EXPECT_EQ(Item("voodoodoll").state(), 1);
  EXPECT_TRUE(Icons().m_voodoodoll.IsOn()) << "the doll's icon shows at once";
  EXPECT_FALSE(GameUI::Top::Manager::Instance()->IsPopup());
  h.Frames(3);
  ASSERT_GE(begun.size(), 2u);
  EXPECT_EQ(begun[0].kind, "FortuneTellerPopup");
  EXPECT_EQ(begun[1].kind, "BubbleTalk");
  EXPECT_EQ(begun[1].detail, Text("touch_icon"));
  EXPECT_EQ(Current(), "BubbleTalk") << "the shop's step was released first";
}

TEST_F(PopupsTest, ClosingReleasesTheQueueAndRaisesTheMusicAndPressesBesideTheButtonsDoNothing) {
  Sound::Bgm* music = Sound::Music();
  ASSERT_NE(music, nullptr);
  // More than either price, so an unchanged balance at the end shows that nothing was bought and
  // not that nothing could be afforded.
  Money(99999);
  OpenShop();
  EXPECT_TRUE(music->IsBack());
  EXPECT_EQ(music->m_lock, "FortuneTellerPopup");
  // The dim backdrop takes a press beside the panel: nothing behind it answers.
  h.TapAt(Beside(kShop));
  h.Frames(1);
  EXPECT_TRUE(Shop().IsOpen());
  EXPECT_EQ(Current(), "FortuneTellerPopup");

  ASSERT_TRUE(h.Tap(std::string(kShop) + "close"));
  h.Frames(1);
  EXPECT_FALSE(Shop().IsOpen());
  EXPECT_EQ(Current(), "");
  EXPECT_FALSE(music->IsBack());
  EXPECT_FALSE(GameUI::Top::Manager::Instance()->IsPopup());
  EXPECT_EQ(ThePlayer().m_money.GetInt(), 99999);
  EXPECT_EQ(Kinds(), std::vector<std::string>{"FortuneTellerPopup"}) << "nothing follows a close";
}

// ---- the install flight ------------------------------------------------------------------------

struct SlowFramesTest : PopupsTest {
  // Frames of a third of a second, for motion that must cope with long steps.
  SlowFramesTest() : PopupsTest(1.0f / 3) {}
};

// Plants tbag through the queue and waits for the flight to end by itself within the given
// seconds. It is a free function so that both frame lengths can use it. The object is hidden
// first, so that finding it active at the end proves the flight showed it.
void FliesHomeAndEnds(PopupsTest& t, float scale, float seconds) {
  Touch::Data* tbag = Touch::Manager::Instance()->Get("bed", "tbag");
  ASSERT_NE(tbag, nullptr);
  tbag->Show(false);
  eng::Engine::Current().SetTimeScale(scale);
  Action::Scene::StartItemInstall(*tbag);
  t.h.Frames(1);
  GameUI::ItemInstall& view = t.views->m_itemInstall;
  ASSERT_EQ(t.Current(), "ItemInstall");
  ASSERT_TRUE(view.IsOpen());
  EXPECT_EQ(view.m_select, view.m_tracker) << "tbag flies the tracker's icon";
  EXPECT_FALSE(view.m_recorder->ActiveSelf());
  EXPECT_TRUE(game_test::Until(t.h, seconds, [&] { return !view.IsOpen(); }))
      << "the flight never ended; the icon is at " << view.m_tracker->Position().x;
  // The time scale belongs to the engine and not to the flight, so it is set back to 1 before the
  // closing checks.
  eng::Engine::Current().SetTimeScale(1);
  EXPECT_EQ(t.Current(), "");
  EXPECT_FALSE(view.m_tracker->ActiveSelf());
  EXPECT_TRUE(tbag->gameObject()->ActiveSelf()) << "the planted object shows";
}

TEST_F(PopupsTest, TheInstallIconStartsAtItsSlotAndReachesAnObjectOffScreen) {
  Touch::Data* tbag = Touch::Manager::Instance()->Get("bed", "tbag");
  ASSERT_NE(tbag, nullptr);
  const eng::Vec3 slot = Icons().m_tracker.GetPos();
  // Opened on the view directly, with no step and no frame, so the icon is read before it has
  // moved. It is closed again because the flight below must open the view itself through the
  // queue.
  views->m_itemInstall.Open(tbag);
  eng::Vec3 at = views->m_itemInstall.m_tracker->Position();
  EXPECT_NEAR(at.x, slot.x, 1e-4);
  EXPECT_NEAR(at.y, slot.y, 1e-4);
  views->m_itemInstall.Close();
  // The bed's place lies far from the screen: the flight still ends in about two seconds.
  FliesHomeAndEnds(*this, 1, 3);
}

TEST_F(SlowFramesTest, AtTenTimesSpeedAThirdOfASecondFrameStillEndsTheFlight) {
  // One frame of 1/3 s at scale 10 comes to about 3.3 s of game time, longer than the whole flight
  // of about two seconds. The end must therefore be noticed even when a single step would carry
  // the icon past its goal.
  FliesHomeAndEnds(*this, 10, 2);
}

// ---- the icons -----------------------------------------------------------------------------------

TEST_F(PopupsTest, AfterALoadEveryIconShowsItsCodeAndTheDumpReadsTheIcons) {
  auto* saves = Save::Manager::Instance();
  auto& loading = MainPage::Manager::Instance()->m_loading;
  struct Case {
    const char* key;
    int code;
    Look look;
  };
  // Different codes can share a look: tracker 2 and 3 are both installed, 0 and 4 are both off.
  // That is why the code is checked in the dump as well as the icon. For badpotion, 1 is off while
  // 11 is on.
  const Case cases[] = {
      {"tracker", 0, Look::Off},          {"tracker", 1, Look::On},
      {"tracker", 2, Look::Installed},    {"tracker", 3, Look::Installed},
      {"tracker", 4, Look::Off},          {"recorder", 2, Look::Installed},
      {"goodpotion", 1, Look::On},        {"badpotion", 1, Look::Off},
      {"badpotion", 11, Look::On},        {"voodoodoll", 2, Look::On},
      {"voodoodoll", 0, Look::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.code));
    Item(c.key).SetState(c.code);
    Item(c.key).LoadSave();
    ASSERT_TRUE(saves->Save(1));
    items->InitInfo();  // every icon off
    // The icons were just turned off, so whatever shows after this comes from the record. The
    // order matters: Load selects the record, LoadData1 follows, and Load2 is then given the
    // selected one.
    ASSERT_TRUE(saves->Load(1));
    saves->LoadData1();
    loading.Load2(*saves->m_select);
    const GameUI::Top::Item::Inside& icon = *Icons().Find(c.key);
    EXPECT_EQ(icon.IsOn(), c.look != Look::Off);
    EXPECT_EQ(icon.IsInstalled(), c.look == Look::Installed);
    EXPECT_NE(items->StateJson().find("\"" + std::string(c.key) + "\":{\"code\":" +
                                      std::to_string(c.code)),
              std::string::npos);
  }
  // The dump tells what the bar shows, not what the item last asked for.
  Item("goodpotion").Buy();
  // Turns off the icon alone and leaves the item's code at 1, so the two disagree and the dump has
  // to show which of them it reads.
  Icons().m_goodpotion.Off();
  EXPECT_NE(items->StateJson().find("\"goodpotion\":{\"code\":1,\"price\":5000,\"icon\":\"off\""),
            std::string::npos)
      << items->StateJson();
}

TEST_F(PopupsTest, TheIconButtonsAreRefusedWhileAStepIsQueuedAndAPotionIsUsedOnce) {
  for (const char* key : {"goodpotion", "badpotion", "voodoodoll", "tracker"}) Item(key).Buy();
  ThePlayer().m_heart.m_affection = 50;
  const int affection = ThePlayer().Affection();
  const char* buttons[] = {"goodpotion", "badpotion", "voodoodoll", "tracker"};

  queue->Add(std::make_unique<game_test::Waiting>("Thinking"));  // the queue is busy
  for (const char* b : buttons) {
    SCOPED_TRACE(b);
    // The tap itself succeeds, as the button is there and takes the press; the refusal shows in
    // the unchanged codes, affection and step log. A bought badpotion reads 10, where a goodpotion
    // reads 1.
    ASSERT_TRUE(h.Tap(std::string(kIcons) + b));
  }
  EXPECT_EQ(Item("goodpotion").state(), 1);
  EXPECT_EQ(Item("badpotion").state(), 10);
  EXPECT_EQ(ThePlayer().Affection(), affection);
  EXPECT_EQ(Kinds(), std::vector<std::string>{"Thinking"}) << "nothing but the busy step";
  // The waiting step is the current one and no longer counts as queued, so zero means that none of
  // the four presses left a step behind it.
  EXPECT_EQ(queue->QueuedCount(), 0u);
  queue->InitInfo();
  begun.clear();
  h.Frames(1);

  // Idle: a potion is drunk at once, its icon hides at once, so a second press reaches nothing.
  ASSERT_TRUE(h.Tap(std::string(kIcons) + "goodpotion"));
  EXPECT_EQ(Item("goodpotion").state(), 0);
  EXPECT_FALSE(Icons().m_goodpotion.IsOn());
  EXPECT_FALSE(h.Tap(std::string(kIcons) + "goodpotion"));
  EXPECT_EQ(ThePlayer().Affection(), affection + Item("goodpotion").m_value);
  h.Frames(2);
  EXPECT_EQ(Kinds(), std::vector<std::string>{"Thinking"}) << "one thought";
  EXPECT_FALSE(Node(std::string(kIcons) + "goodpotion/pressed")->ActiveSelf());
}

TEST_F(PopupsTest, TheDollsIconIsRefusedOnADateAndAsksForRevengeOnlyWhenAllIsWritten) {
  Item("voodoodoll").Buy();
  using State = Player::Situation::State;
  struct Case {
    const char* name;
    State situation;
    bool tools, allWritten;
    const char* opens;  // "" for nothing
  };
  // Both switches are needed for the question: all written with the tools off still opens the
  // doll. A date is stronger than both, as the third row has the two switches on and opens
  // nothing.
  const Case cases[] = {
      {"at work", State::Work, false, false, "MiniGameVoodooDoll"},
      {"on a date at home", State::DateIn, false, false, ""},
      {"on a date out, all written", State::DateOut, true, true, ""},
      {"all written, tools off", State::AloneIn, false, true, "MiniGameVoodooDoll"},
      {"all written", State::AloneIn, true, true, "Revenge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step opened by the previous case may still hold the queue, and a busy queue would refuse
    // this press for the wrong reason.
    queue->InitInfo();
    begun.clear();
    ThePlayer().m_situation.m_eState = c.situation;
    DevTools::Switch::SetTools(c.tools);
    DevTools::Switch::SetAllWritten(c.allWritten);
    ASSERT_TRUE(h.Tap(std::string(kIcons) + "voodoodoll"));
    h.Frames(1);
    if (*c.opens)
      EXPECT_EQ(Kinds(), std::vector<std::string>{c.opens});
    else
      EXPECT_TRUE(begun.empty());
    if (views->m_revenge.IsOpen()) views->m_revenge.Off();
    CloseDoll();
  }
}

// ---- the revenge question --------------------------------------------------------------------

TEST_F(PopupsTest, TheRevengeQuestionClosesFirstThenEndsTheStoryOrOpensTheDoll) {
  struct Case {
    const char* button;
    const char* follows;
    const char* ending;
  };
  // The ending's name is compared with the detail the observer took from the EndingScene step. The
  // doll's step carries none, hence the empty string in the first row.
  for (const Case& c : {Case{"no", "MiniGameVoodooDoll", ""}, Case{"yes", "EndingScene", "살인"}}) {
    SCOPED_TRACE(c.button);
    queue->InitInfo();
    begun.clear();
    Action::Scene::OpenRevenge();
    h.Frames(1);
    ASSERT_EQ(Current(), "Revenge");
    EXPECT_TRUE(Shown(std::string(kRevenge) + "back/ig2_revenge"));
    h.TapAt(Beside(kRevenge));  // the backdrop takes it
    EXPECT_EQ(Current(), "Revenge");
    ASSERT_TRUE(h.Tap(std::string(kRevenge) + c.button));
    // Checked before any frame runs, so the view closes within the press itself. The two frames
    // after it let the queue begin what follows.
    EXPECT_FALSE(views->m_revenge.IsOpen());
    h.Frames(2);
    // The follow-up can only begin once the question released its step.
    ASSERT_EQ(begun.size(), 2u);
    EXPECT_EQ(begun[0].kind, "Revenge");
    EXPECT_EQ(begun[1].kind, c.follows);
    EXPECT_EQ(begun[1].detail, c.ending);
    CloseDoll();
  }
}

}  // namespace
