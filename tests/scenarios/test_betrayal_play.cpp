// The café's betrayal scene played as a player plays it, headless, from a new game with the real
// places: the café owner's footage in hand, the first weekend spent out alone; the morning door
// shows the scene, the street laid out before it keeps it, a press opens the cut-in and the photo
// is taken; the street's night keeps the scene with its touched flag cleared, so it can be
// pressed again, and then it offers only the rush.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/betrayal.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kScene = "MainGame/ingame/places/street/b_cafe";
constexpr const char* kCutIn = "MainGame/ingame/views/views/cutin/";

struct BetrayalPlay : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  Action::Manager* queue = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Player::Manager* player = nullptr;
  Touch::Betray::Base* cafe = nullptr;
  Touch::Betray::Base* res = nullptr;
  std::vector<std::string> kinds;  // every step kind begun, in order
  std::string ending;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    queue = Action::Manager::Instance();
    flow = TimeFlow::Manager::Instance();
    player = Player::Manager::Instance();
    cafe = Touch::Manager::Instance()->GetAs<Touch::Betray::Base>("street", "b_cafe");
    res = Touch::Manager::Instance()->GetAs<Touch::Betray::Base>("street", "b_res");
    ASSERT_TRUE(cafe && res);
    queue->SetObserver([this](const Action::iData& s) {
      kinds.push_back(s.KindName());
      if (auto* e = dynamic_cast<const Action::Helper::EndingScene*>(&s)) ending = e->name;
    });
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  int Day() const { return flow->m_situation.m_current_Day; }
  bool Evening() const { return flow->m_situation.IsEvening(); }
  GameData::Evidence::Data& Item(const char* key) {
    return *GameData::Evidence::Manager::Instance()->Find(key);
  }
  nlohmann::json Dump(const std::string& key) {
    return nlohmann::json::parse(h.GetScene().Published().at(key)());
  }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  bool Idle() const { return queue->Current() == nullptr && !queue->isWait(); }
  bool Waits(const char* kind) const {
    return queue->Current() && queue->Current()->isWait && queue->CheckCurrent(kind);
  }
  // A press a player could make: the scene in view, shown, untouched, the queue idle, the
  // player free.
  bool Pressable() {
    eng::Node* n = Node(kScene);
    bool inView = n && n->ActiveInHierarchy() && n->Position().x > -7 && n->Position().x < 7;
    return inView && !cafe->m_isTouched && Idle() && cafe->IsTouch();
  }
  // The answers a player gives: messages and boxes are read, the weekend is spent out alone.
  void Frame() {
    const Action::iData* c = queue->Current();
    std::string kind = c ? c->KindName() : "";
    if (kind == "InfoMessage" && c->isWait) h.Tap("MainGame/ingame/views/views/infomessage");
    game_test::PassEvidenceBox(h);
    if (kind == "SelectWeek" && c->isWait) h.Tap("MainGame/ingame/views/views/selectdate/panel/alone/1");
    h.Frames(1);
  }
  bool Run(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds / h.Dt()); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

TEST_F(BetrayalPlay, TheSceneTheMorningDoorShowsStaysOnTheStreetThroughItsNight) {
  Item("cctv").Get(false);
  ASSERT_TRUE(Run(3600, [&] { return Day() == 3 && !flow->m_situation.IsMidNight(); }));
  ASSERT_TRUE(flow->m_situation.m_isWeekend);

  // Out of the door alone: the café scene waits at its table, the restaurant's does not.
  ASSERT_TRUE(Run(900, [&] { return Pressable(); })) << queue->StateJson();
  EXPECT_FALSE(Evening());
  EXPECT_TRUE(player->m_situation.IsAloneOut());
  EXPECT_FALSE(res->IsShown());
  nlohmann::json b = Dump("betrayal");
  EXPECT_EQ(b["cafe"]["shown"], true) << b;
  EXPECT_EQ(b["cafe"]["variant"], "man") << b;

  // Pressed: the cut-in with its photo; the photo takes "dirpic2" and the walk goes on.
  ASSERT_TRUE(h.Tap(kScene));
  ASSERT_TRUE(Run(5, [&] { return Waits("CutInPopup"); })) << queue->StateJson();
  EXPECT_EQ(Dump("popups")["cutin"]["photo"], true);
  EXPECT_EQ(Dump("popups")["cutin"]["scene"], "b_cafe_man");
  ASSERT_TRUE(h.Tap(std::string(kCutIn) + "photo"));
  EXPECT_TRUE(Item("dirpic2").IsGet());
  EXPECT_TRUE(cafe->m_isTouched);

  // The street's night re-creates its touchables: the scene stays, and may be pressed again
  // (the walk has passed it by then, so its press is made as s_touch makes it).
  ASSERT_TRUE(Run(900, [&] { return Evening() && Idle(); })) << queue->StateJson();
  EXPECT_EQ(Day(), 3);
  EXPECT_TRUE(cafe->IsShown()) << "the evening keeps the scene";
  EXPECT_FALSE(cafe->m_isTouched);
  EXPECT_TRUE(cafe->IsTouch());
  EXPECT_FALSE(res->IsShown());
  cafe->Do();
  ASSERT_TRUE(Run(5, [&] { return Waits("CutInPopup"); })) << queue->StateJson();
  EXPECT_EQ(Dump("popups")["cutin"]["photo"], false);
  ASSERT_TRUE(h.Tap(std::string(kCutIn) + "rush"));
  ASSERT_TRUE(Run(5, [&] { return !ending.empty(); })) << queue->StateJson();
  EXPECT_EQ(ending, "싸움은하지마세요");
  for (const std::string& line : eng::Log::Lines())
    EXPECT_EQ(line.find("no view, skipped"), std::string::npos) << line;
}

}  // namespace
