// The partner's hearts, talk mark and touch area go with the figure: behind the house front that
// slides in as the player leaves the living room, or on a load with that wall up, none shows and a
// tap there starts no talk; as the wall goes they come back as they were.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/persistence/records/game_data.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kPartner = "MainGame/ingame/places/morningliving/partner";

struct PartnerMarks : ::testing::Test {
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  Touch::PartnerDummy* dummy = nullptr;
  Touch::Wall* front = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    auto* touches = Touch::Manager::Instance();
    dummy = touches->GetAs<Touch::PartnerDummy>("morningliving", "partner");
    front = touches->GetAs<Touch::Wall>("morningliving", "wallout");
    ASSERT_TRUE(dummy && front);
  }
  bool Shown(eng::Node* n) { return n && n->ActiveInHierarchy(); }
  bool HeartsShown() {
    return Shown(dummy->m_heart.m_gameObject) && Shown(dummy->m_heart.m_image[0]);
  }
  bool MarkShown() { return Shown(dummy->m_talk); }
  // A tap on the partner's spot: whether it began the small talk.
  bool TapStartsTalk() {
    Action::Manager& queue = *Action::Manager::Instance();
    bool talked = false;
    queue.SetObserver([&](const Action::iData& s) {
      if (std::string(s.KindName()) == "BubbleTalk") talked = true;
    });
    h.Tap(kPartner);
    h.Frames(2);
    queue.SetObserver(nullptr);
    queue.InitInfo();
    return talked;
  }
};

TEST_F(PartnerMarks, FollowTheFigureBehindTheHouseFront) {
  // The first morning's walk up to the door at the living room's right end.
  for (int i = 0; i < 30 * 60 && !front->IsShown(); ++i) {
    h.Frames(1);
    if (Shown(dummy->gameObject()) && !front->IsShown() && dummy->gameObject()->Position().x < 6) {
      EXPECT_TRUE(HeartsShown());
      EXPECT_TRUE(MarkShown());
    }
  }
  ASSERT_TRUE(front->IsShown()) << "the house front never slid in";
  ASSERT_TRUE(Shown(dummy->gameObject())) << "the partner is still on the sofa, behind it";
  EXPECT_FALSE(HeartsShown());
  EXPECT_FALSE(MarkShown());
  EXPECT_FALSE(dummy->IsTouch());
  EXPECT_FALSE(TapStartsTalk());

  // The same room loaded with its wall up, then the wall going: the marks come back as they were.
  struct Case {
    const char* name;
    void (*wallUp)(Touch::Wall&);
  } cases[] = {{"slides in", [](Touch::Wall& w) { w.Appear(); }}, {"loaded up", [](Touch::Wall& w) {
                                                                     Save::TouchElem up;
                                                                     up.m_isShow = 1;
                                                                     w.Show(up);
                                                                   }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    front->Show(false);
    dummy->Show(true);
    ASSERT_TRUE(HeartsShown());
    ASSERT_TRUE(MarkShown());
    c.wallUp(*front);
    EXPECT_FALSE(HeartsShown());
    EXPECT_FALSE(MarkShown());
    EXPECT_FALSE(dummy->IsTouch());
    dummy->HeartOpen(2);  // affection changes while out of sight
    EXPECT_FALSE(HeartsShown());
    front->DisAppear();
    EXPECT_TRUE(HeartsShown());
    EXPECT_TRUE(Shown(dummy->m_heart.m_image[2]));
    EXPECT_FALSE(Shown(dummy->m_heart.m_image[3]));
    EXPECT_TRUE(MarkShown());
    EXPECT_TRUE(dummy->IsTouch());
  }
}

// A wall of another part of the room leaves the partner in sight: the evening living room's
// inner wall stands at the door, away from the sofa.
TEST_F(PartnerMarks, AWallAwayFromTheSofaCoversNothing) {
  auto* touches = Touch::Manager::Instance();
  auto* evening = touches->GetAs<Touch::PartnerDummy>("eveningliving", "partner");
  auto* wall = touches->GetAs<Touch::Wall>("eveningliving", "wallin");
  ASSERT_TRUE(evening && wall);
  evening->Show(true);
  wall->Show(true);
  EXPECT_TRUE(evening->FigureSeen());
  // The room is not in the row, so only the marks' own switches are looked at.
  EXPECT_TRUE(evening->m_pos->ActiveSelf() && evening->m_talk->ActiveSelf());
  EXPECT_TRUE(evening->m_heart.m_gameObject->ActiveSelf());
}

}  // namespace
