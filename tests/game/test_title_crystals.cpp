// The title's crystal counter and store button after a real boot: the record's count when the
// title appears, the count-up when crystals are added, falls and refreshes at once, and a store
// button that lights while held and never breaks while the store page is missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/core/world.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/base_records.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "game/title/title_store.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr const char* kStore = "MainGame/mainpage/title/store";
constexpr const char* kCount = "MainGame/mainpage/title/store/count";
// A frame of 0.01 s puts each 0.03 s step of the count-up on every third frame.
constexpr float kDt = 0.01f;
constexpr int kStepFrames = 3;

class TitleCrystalsTest : public ::testing::Test {
 protected:
  // Boots to the title on a device in `language` whose stored record holds `crystals`.
  void Boot(int crystals, const char* language = "ko-KR") {
    // A second boot in one test starts from a fresh world on a fresh engine.
    world.Clear();
    h.reset();
    eng::HarnessOptions options = game_test::GameScene(kDt);
    options.language = language;
    h = std::make_unique<eng::Harness>(options);
    ASSERT_TRUE(h->Ok()) << h->Error();
    BaseData::Cloud record;
    record.m_crystal = crystals;
    ASSERT_TRUE(
        h->Storage().Write(BaseData::Manager::kCloudFile, BaseData::Codec::ToBytes(record)));
    h->Cloud().SetPoster(h->GetEngine().Poster());
    ASSERT_TRUE(game::BeginBoot(h->GetScene()));
    for (int i = 0; i < int(30 / kDt) && Page() != "title"; ++i) h->Frames(1);
    ASSERT_EQ(Page(), "title");
  }

  static std::string Page() {
    auto* m = MainPage::Manager::Instance();
    return m ? m->Page() : "";
  }
  std::string Shown() {
    eng::Node* n = h->GetScene().Root().FindPath(kCount);
    return n && n->Get<eng::Label>() ? n->Get<eng::Label>()->text : "<no counter>";
  }
  BaseData::Manager& Record() { return *BaseData::Manager::Instance(); }
  eng::Node& Title() { return *MainPage::Manager::Instance()->m_start; }
  bool Lit() {
    return h->GetScene().Root().FindPath(std::string(kStore) + "/highlight")->ActiveSelf();
  }

  std::unique_ptr<eng::Harness> h;
  game::World world;
};

TEST_F(TitleCrystalsTest, TheTitleShowsTheRecordsCountInEitherLanguage) {
  const struct {
    const char* device;
    const char* shownIn;
  } cases[] = {{"ko-KR", "\"korean\""}, {"ja-JP", "\"japanese\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    ASSERT_NO_FATAL_FAILURE(Boot(1234, c.device));
    EXPECT_EQ(h->GetScene().Published().at("language")(), c.shownIn);
    EXPECT_EQ(Shown(), "1,234");
  }
}

TEST_F(TitleCrystalsTest, AddedCrystalsCountUpByTenEveryStepAndEndOnTheCount) {
  ASSERT_NO_FATAL_FAILURE(Boot(100));
  Record().Plus_Crystal(25);
  // One row per step of 0.03 s; in between the shown number holds.
  for (const char* expected : {"100", "110", "120", "125"}) {
    EXPECT_EQ(Shown(), expected);
    h->Frames(kStepFrames - 1);
    EXPECT_EQ(Shown(), expected);
    h->Frames(1);
  }
  h->Seconds(0.5f);
  EXPECT_EQ(Shown(), "125");

  // More crystals while counting: the running count goes on to the new total, not from the start.
  Record().Plus_Crystal(40);
  h->Frames(kStepFrames);
  EXPECT_EQ(Shown(), "135");
  Record().Plus_Crystal(1000);
  h->Frames(kStepFrames);
  EXPECT_EQ(Shown(), "145");
  h->Seconds(4);
  EXPECT_EQ(Shown(), "1,165");
}

TEST_F(TitleCrystalsTest, FallsAndRefreshesShowAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Boot(500));
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* shown;
  };
  const Case cases[] = {
      {"spent through an addition", [this] { Record().Plus_Crystal(-200); }, "300"},
      {"bought a hint", [this] { Record().BuyHint("ending_trip", 50); }, "250"},
      {"refreshed after a rise",
       [this] {
         Record().m_cloud.m_crystal = 4321;
         Record().Update_CrystalUI();
       },
       "4,321"},
      {"reset", [this] { Record().Init_Crystal(); }, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(Shown(), c.shown);
  }

  // A fall in the middle of a count-up is shown at once and the count-up stops there.
  Record().Plus_Crystal(300);
  h->Frames(kStepFrames);
  ASSERT_EQ(Shown(), "10");
  Record().Plus_Crystal(-295);
  EXPECT_EQ(Shown(), "5");
  h->Seconds(0.5f);
  EXPECT_EQ(Shown(), "5");
}

TEST_F(TitleCrystalsTest, CrystalsAddedWhileTheTitleIsHiddenShowWhenItReturns) {
  ASSERT_NO_FATAL_FAILURE(Boot(100));
  Title().SetActive(false);
  Record().Plus_Crystal(1000);
  Record().Update_CrystalUI();
  h->Frames(2);
  Title().SetActive(true);
  EXPECT_EQ(Shown(), "1,100");
  h->Seconds(0.5f);
  EXPECT_EQ(Shown(), "1,100");
}

TEST_F(TitleCrystalsTest, StoreButtonLightsWhileHeldAndOpensTheStoreOnRelease) {
  ASSERT_NO_FATAL_FAILURE(Boot(0));
  eng::Log::Clear();
  // No store page yet: a line in the log, the title stays as it was.
  ASSERT_TRUE(h->Press(kStore));
  EXPECT_TRUE(Lit());
  ASSERT_TRUE(h->Release(kStore));
  EXPECT_FALSE(Lit());
  EXPECT_TRUE(eng::Log::Contains("store: not built yet"));
  EXPECT_EQ(Page(), "title");

  int opened = 0;
  MainPage::Hooks::Get().openStore = [&] { ++opened; };
  ASSERT_TRUE(h->Tap(kStore));
  h->Frames(1);
  EXPECT_EQ(opened, 1);
  // Pressed, then let go away from the button: unlit, and nothing opens.
  ASSERT_TRUE(h->Press(kStore));
  h->ReleaseAt({0, 0, 0});
  h->Frames(1);
  EXPECT_FALSE(Lit());
  EXPECT_EQ(opened, 1);
}

}  // namespace
