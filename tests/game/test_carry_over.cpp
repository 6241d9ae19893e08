// The carry-over question on the title after an ending: what each answer stores, and which new
// games start with three of the kept evidence.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/core/world.h"
#include "game/endings/ending_manager.h"
#include "game/evidence/evidence.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/base_records.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "tests/game/game_fixture.h"

namespace {

// Boots the real game to its title, puts evidence numbers in the player record and follows the
// question through to the new game it leads to. The checks look at the window's nodes, the record
// in memory and the record decoded from device storage. The evidence has to be set before the
// credits are skipped, because the window is decided on the way back to the title. Page changes
// take time, so the helpers run frames until the wanted page comes or a limit passes. The last
// test boots once per language and measures the window's labels.
constexpr const char* kTitle = "MainGame/mainpage/title";
constexpr const char* kWindow = "MainGame/mainpage/title/evidence";
const std::vector<int> kKept = {0, 2, 4, 6, 8};

using game_test::BootToTitle;
using game_test::Page;
using game_test::Until;

// On the title, with the evidence an ending kept in the record.
class CarryOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    ASSERT_TRUE(BootToTitle(h));
    // Put in after the boot, so that nothing the boot does to the record can replace it. It is in
    // memory only until something saves the record.
    Base().m_cloud.m_lastEvidence.assign(kKept.begin(), kKept.end());
  }

  static BaseData::Manager& Base() { return *BaseData::Manager::Instance(); }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  bool WindowShown() {
    eng::Node* n = Node(kWindow);
    return n && n->ActiveInHierarchy();
  }
  // The credits after an ending's picture, skipped: back on the title.
  void EndingClosed() {
    Ending::Manager& endings = *Ending::Manager::Instance();
    endings.m_picture.Show(*endings.Find("재결합"));
    endings.m_picture.Close();
    h.Frames(1);
    ASSERT_TRUE(h.Tap("MainGame/endings/picture/credits/skip"));
    h.Frames(1);
  }
  // A title button tapped, up to play; the ledger's items held as the first day starts.
  std::vector<int> Play(const std::string& button) {
    // {-1} marks a tap or a page change that failed; it equals neither an empty hand nor three of
    // the kept.
    if (!h.Tap(std::string(kTitle) + "/buttons/" + button)) return {-1};
    return Played();
  }
  std::vector<int> Played() {
    if (!Until(h, 20, [] { return Page() == "ingame"; })) return {-1};
    std::vector<int> held;
    const auto& list = GameData::Evidence::Manager::Instance()->m_list;
    // An item's place in the list is its number, as in kKept. Going up the list gives sorted
    // numbers, so two equal draws count as one in a set.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->IsGet()) held.push_back(int(i));
    return held;
  }
  void BackToTitle() {
    MainPage::Manager::Instance()->MainPageFromInGame();
    h.Frames(1);
    ASSERT_EQ(Page(), "title");
  }
  // The player record as stored on the device.
  BaseData::Cloud Stored() {
    // Decodes the file instead of looking at the record in memory, so the checks see what was
    // saved; a missing or undecodable file gives a default record.
    auto bytes = h.Storage().Read(BaseData::Manager::kCloudFile);
    if (!bytes) return {};
    auto read = BaseData::Codec::DecodeCloud(*bytes);
    return read.ok() ? *read.value : BaseData::Cloud{};
  }
  // {0, 4, 8} passes, {0, 1, 2} fails on the 1 and {0, 2} on its size. Order does not matter.
  static bool ThreeOfTheKept(const std::vector<int>& held) {
    return held.size() == 3 && std::all_of(held.begin(), held.end(), [](int i) {
             return std::find(kKept.begin(), kKept.end(), i) != kKept.end();
           });
  }

  // Declared before world, so world is destroyed first, while the scene still exists.
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
};

TEST_F(CarryOverTest, YesStartsWithThreeOfTheKeptAndNewKeepsDoingSoButADirectGameDoesNot) {
  EndingClosed();
  ASSERT_TRUE(WindowShown());
  // The shade keeps the title's buttons out of reach while the question is open.
  h.TapAt(Node(std::string(kTitle) + "/buttons/fastnew")->Get<eng::Collider>()->Centre());
  h.Frames(2);
  EXPECT_EQ(Page(), "title");

  ASSERT_TRUE(h.Tap(std::string(kWindow) + "/yes"));
  EXPECT_FALSE(Node(kWindow)->ActiveSelf());
  EXPECT_TRUE(Base().m_cloud.m_getLast);
  EXPECT_TRUE(Stored().m_getLast);
  // Yes starts a game by itself, so this first draw is read without tapping a title button.
  std::set<std::vector<int>> draws = {Played()};
  EXPECT_TRUE(ThreeOfTheKept(*draws.begin())) << ::testing::PrintToString(*draws.begin());

  // The record still says yes: every "new" takes three again, not always the same three.
  for (int game = 0; game < 3; ++game) {
    BackToTitle();
    EXPECT_FALSE(WindowShown()) << "answered once";
    std::vector<int> held = Play("new");
    EXPECT_TRUE(ThreeOfTheKept(held)) << ::testing::PrintToString(held);
    draws.insert(held);
  }
  // Five kept items taken three at a time make 10 sets, so with even drawing all four games would
  // agree by chance once in 1000 runs.
  EXPECT_GT(draws.size(), 1u) << "drawn at random";

  BackToTitle();
  // An empty list is a game that did start and holds nothing.
  EXPECT_EQ(Play("fastnew"), std::vector<int>{});
  EXPECT_TRUE(Base().m_cloud.m_getLast) << "a direct game leaves the answer as it was";
  EXPECT_EQ(Base().m_cloud.m_lastEvidence.size(), kKept.size());
}

TEST_F(CarryOverTest, NoAndCloseLetTheEvidenceGoAndStoreIt) {
  for (const char* button : {"no", "close"}) {
    SCOPED_TRACE(button);
    // Filled again for each button, because the answer before it emptied the record.
    Base().m_cloud.m_lastEvidence.assign(kKept.begin(), kKept.end());
    Base().m_cloud.m_getLast = true;  // a yes from an earlier ending
    // With a yes already on the device, the stored checks below need the answer itself to save the
    // record.
    Base().SaveCloud();               // as the ending stored it
    EndingClosed();
    ASSERT_TRUE(WindowShown());
    ASSERT_TRUE(h.Tap(std::string(kWindow) + "/" + button));
    EXPECT_FALSE(Node(kWindow)->ActiveSelf());
    EXPECT_EQ(Page(), "title") << "no new game starts";
    EXPECT_FALSE(Base().m_cloud.m_getLast);
    EXPECT_TRUE(Base().m_cloud.m_lastEvidence.empty());
    BaseData::Cloud stored = Stored();
    EXPECT_FALSE(stored.m_getLast);
    EXPECT_TRUE(stored.m_lastEvidence.empty());
    EXPECT_EQ(Play("new"), std::vector<int>{});
    BackToTitle();
  }
}

TEST_F(CarryOverTest, TwoKeptAreNotAskedAbout) {
  // One fewer than the three a new game takes.
  Base().m_cloud.m_lastEvidence = {0, 2};
  EndingClosed();
  EXPECT_EQ(Page(), "title");
  EXPECT_FALSE(WindowShown());
}

TEST(CarryOverLanguages, TheWindowSpeaksTheDevicesLanguageWithinItsLabels) {
  struct Case {
    const char* device;
    const char* font;
    const char* ask;
    const char* yes;
    const char* no;
  } cases[] = {
      {"ko-KR", "body_ko",
       "지난 이야기에서 모은 증거 가운데 세 가지를 가지고 새 이야기를 시작할까요?", "가지고 시작",
       "버리기"},
      {"ja-JP", "body_ja", "前回に集めた証拠のうち三つを持って、新しい物語を始めますか？",
       "持って始める", "捨てる"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    auto options = game_test::GameScene(1.0f / 30);
    options.language = c.device;
    // The language is given in the options before the harness is built, so each case boots a game
    // of its own.
    eng::Harness h(options);
    ASSERT_TRUE(h.Ok()) << h.Error();
    game::World world;
    ASSERT_TRUE(BootToTitle(h));
    // The question on two lines, each answer on one, all inside their rectangles.
    for (auto [name, text, lines] :
         {std::tuple{"in_evidence_ask", c.ask, 2}, std::tuple{"yes/in_evidence_yes", c.yes, 1},
          std::tuple{"no/in_evidence_no", c.no, 1}}) {
      eng::Node* n = h.GetScene().Root().FindPath(std::string(kWindow) + "/" + name);
      ASSERT_NE(n, nullptr) << name;
      eng::Label& label = *n->Get<eng::Label>();
      EXPECT_EQ(label.text, text) << name;
      EXPECT_EQ(label.font, h.GetEngine().GetAssets().FontId(c.font)) << name;
      // Lines and height are checked apart: a text can wrap to the right number of lines and still
      // be taller than its rectangle.
      EXPECT_EQ(int(label.Layout().size()), lines) << name;
      EXPECT_LE(label.PreferredHeight(), label.size.y) << name;
    }
  }
}

}  // namespace
