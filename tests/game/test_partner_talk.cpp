// The partner's small talk (shuffle bags, answers by affection, rebuilt per sex), the heart
// gauge over the walking figure, and what a press on the walking figure gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/flow/steps.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/views/widgets.h"
#include "tests/game/game_fixture.h"

namespace {

// Morning rows A, B, C; then a date-out row and one with no group code that follows it; an
// evening and a home-date row. The player lines carry a he/she pair and the partner's name.
constexpr const char* kPartnerXml = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
<data place="1"><player><korean>A 그/그녀는 ㅇㅇ야</korean></player><affectio100to70><korean>A0 그/그녀</korean></affectio100to70><affcetion70to41><korean>A1</korean></affcetion70to41><affection40to11><korean>A2</korean></affection40to11><affection10to0>A3 ㅇㅇ</affection10to0></data>
<data place="1"><player><korean>B</korean></player><affection10to0>B3</affection10to0></data>
<data place="1"><player><korean>C</korean></player><affection10to0>C3</affection10to0></data>
<data place="4"><player><korean>D</korean></player><affection10to0>D3</affection10to0></data>
<data place="x"><player><korean>E</korean></player><affection10to0>E3</affection10to0></data>
<data place="2"><player><korean>F</korean></player><affection10to0>F3</affection10to0></data>
<data place="3"><player><korean>G</korean></player><affection10to0>G3</affection10to0></data>
</root>)";

// The voodoo tests hang on these exact strings: two doll lines, so a round of two draws says both,
// and one burn line. Adding a third doll line would break the rounds of two in VoodooLines.
constexpr const char* kAnswerXml = R"(<?xml version="1.0" encoding="utf-8"?>
<root><voodoodoll><t><korean>v1</korean></t><t><korean>v2</korean></t><burn><korean>burnt</korean></burn></voodoodoll></root>)";

// Builds a reader that ignores the name it is asked for and returns the same text on every call.
// Only the pointer is captured, so the text must outlive the reader; the two constants above live
// as long as the program.
TextData::ResourceReader Fixed(const char* xml) {
  return [xml](std::string_view) { return std::optional<std::string>(xml); };
}

struct PartnerTalkTest : ::testing::Test {
  game::World world;
  Partner::Manager* partner = nullptr;
  Player::Manager* player = nullptr;
  TimeFlow::Manager* flow = nullptr;

  // The order matters: the content is loaded first and the two talk tables are then swapped for
  // the small ones, because partner->Load() must find them in place. Sex and name are set before
  // InitInfo, which writes them into the lines.
  void SetUp() override {
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst());
    eng::Log::SetEcho(false);  // the small tables have no Japanese
    text.m_partner = std::make_unique<TextData::Partner>("partner", Fixed(kPartnerXml));
    text.m_partnerAnswer =
        std::make_unique<TextData::PartnerAnswer>("partner_answer", Fixed(kAnswerXml));
    eng::Log::SetEcho(true);
    ASSERT_TRUE(text.m_partner->Ok()) << text.m_partner->Error()->Message();
    player = &Player::Manager::CreateInstance();
    player->isMan = true;
    flow = &TimeFlow::Manager::CreateInstance();
    partner = &Partner::Manager::CreateInstance();
    // The name ends in a vowel, so the particle after it stays 야: "ㅇㅇ야" becomes "하나야". The tests
    // below compare whole lines and depend on this name.
    partner->SetName("하나");
    partner->Load();
    partner->InitInfo();
  }
  Partner::Talk::Manager& talk() { return partner->m_talk; }
};

TEST_F(PartnerTalkTest, ABagDrawsEveryRowOnceBeforeAnyRepeats) {
  // Three rows have place 1, so three draws give three different texts only if none repeats. The
  // twenty rounds run across the refills, and they stay in step with the bag because nothing has
  // been drawn before the first.
  auto& bag = talk().m_morning;
  ASSERT_EQ(bag.Size(), 3u);
  for (int round = 0; round < 20; ++round) {
    std::set<std::string> drawn;
    for (int i = 0; i < 3; ++i) drawn.insert(bag.Pop()->player.GetText());
    EXPECT_EQ(drawn.size(), 3u) << "round " << round;
  }
  // A container without rows has nothing to refill from, so a draw must give null and callers have
  // to check for it.
  Partner::Talk::Normal::Container empty;
  EXPECT_EQ(empty.Pop(), nullptr);
}

TEST_F(PartnerTalkTest, TheRowComesFromTheContainerOfThePlayersSituation) {
  using S = Player::Situation::State;
  using T = TimeFlow::Situation::State;
  // The situation is weighed before the time: a date out in the evening gives D or E, not the
  // evening row F. Only when the player is alone outside does the time choose between the rows
  // here. Work and being alone indoors give no row.
  struct Case {
    S situation;
    T time;
    std::set<std::string> rows;  // empty: no row
  } cases[] = {
      {S::DateIn, T::morning, {"G"}},
      {S::DateOut, T::evening, {"D", "E"}},  // "x" follows the date-out row before it
      {S::AloneOut, T::morning, {"A 그는 하나야", "B", "C"}},
      {S::AloneOut, T::evening, {"F"}},
      {S::Work, T::morning, {}},
      {S::AloneIn, T::morning, {}},
  };
  for (const auto& c : cases) {
    player->m_situation.m_eState = c.situation;
    flow->m_situation.m_eState = c.time;
    // One draw per case is enough: the order in the bag is random, so the check is membership in
    // the expected set and not one fixed text.
    const auto* row = partner->DummyTalk();
    if (c.rows.empty()) {
      EXPECT_EQ(row, nullptr) << static_cast<int>(c.situation);
      continue;
    }
    ASSERT_NE(row, nullptr) << static_cast<int>(c.situation);
    EXPECT_TRUE(c.rows.count(row->player.GetText())) << row->player.GetText();
  }
}

TEST_F(PartnerTalkTest, TheAnswerFollowsTheAffectionBand) {
  const Partner::Talk::Normal::Data* a = nullptr;
  // Row A is the only one with all four answers. Three draws must bring it up, since the bag gives
  // each of its three rows once; rfind with position 0 is a test for the prefix.
  for (int i = 0; i < 3 && !a; ++i) {
    const auto* row = talk().m_morning.Pop();
    if (row->player.GetText().rfind("A", 0) == 0) a = row;
  }
  ASSERT_NE(a, nullptr);
  // Both ends of each band are tried, so a limit off by one shows: 71 still gives the first answer
  // and 70 already the second, and likewise at 41/40 and 11/10.
  struct Case {
    int affection;
    std::string answer;
  } cases[] = {
      {100, "A0 그녀"}, {71, "A0 그녀"}, {70, "A1"},      {41, "A1"},
      {40, "A2"},       {11, "A2"},      {10, "A3 ㅇㅇ"}, {0, "A3 ㅇㅇ"},  // the last one as stored
  };
  for (const auto& c : cases) {
    player->m_heart.m_affection = c.affection;
    EXPECT_EQ(a->AnswerByAffection(), c.answer) << c.affection;
  }
}

TEST_F(PartnerTalkTest, ReconstructionFollowsASwitchOfThePlayersSex) {
  // Taken before any draw, while the A row is still at index 0. The reference is kept through
  // everything below, so the test also needs the texts to be rebuilt inside the same row objects;
  // replacing the rows would leave it dangling.
  const auto& row = *talk().m_morning.m_rows[0];
  EXPECT_EQ(row.player.GetText(), "A 그는 하나야");
  EXPECT_EQ(row._0.GetText(), "A0 그녀");  // the partner is of the other sex
  player->isMan = false;
  // This name ends in a consonant, so the particle must change along with the name: 야 becomes 아,
  // giving "유진아".
  partner->SetName("유진");
  partner->InitInfo();  // a new game with the other character
  EXPECT_EQ(row.player.GetText(), "A 그녀는 유진아");
  EXPECT_EQ(row._0.GetText(), "A0 그");
  // Rows already drawn are rebuilt too.
  talk().m_morning.Pop();
  player->isMan = true;
  // Called alone, without InitInfo, it must pick up the new sex while keeping the name set
  // earlier.
  partner->Reconstruction();
  EXPECT_EQ(row.player.GetText(), "A 그는 유진아");
}

TEST_F(PartnerTalkTest, VoodooLines) {
  // Drawn as a bag: each round of two says both lines.
  for (int round = 0; round < 20; ++round) {
    std::set<std::string> said;
    for (int i = 0; i < 2; ++i) said.insert(talk().GetVoodoodoll());
    EXPECT_EQ(said, (std::set<std::string>{"v1", "v2"})) << "round " << round;
  }
  EXPECT_EQ(talk().GetVoodooBurn(), "burnt");
  // A talk manager that never loaded its tables answers with empty strings, so callers need no
  // check before asking.
  Partner::Talk::Manager none;
  EXPECT_EQ(none.GetVoodoodoll(), "");
  EXPECT_EQ(none.GetVoodooBurn(), "");
}

// Uses the real content and not the small tables. Only the presence of rows and lines is checked,
// so the wording can be edited freely, but a group left without a row fails.
TEST(PartnerTalkContent, TheGamesTablesFillEveryGroup) {
  game::World world;
  auto& text = game_test::Content();
  ASSERT_TRUE(text.LoadFirst() && text.LoadXml3());
  auto& partner = Partner::Manager::CreateInstance();
  partner.Load();
  auto& t = partner.m_talk;
  for (auto* c : {&t.m_morning, &t.m_evening, &t.m_datehome, &t.m_dataout})
    EXPECT_GT(c->Size(), 0u);
  EXPECT_FALSE(t.GetVoodoodoll().empty());
  EXPECT_FALSE(t.GetVoodooBurn().empty());
}

// ---- on the game's scene ---------------------------------------------------------------------

struct CountingDummy : Partner::Dummy {
  // Starts outside the levels 0 to 4, so a HeartOpen call that never arrives cannot pass for a
  // level.
  int level = -1;
  void Show(bool) override {}
  void SetSex(bool) override {}
  eng::Vec3 TalkAnchor() const override { return {}; }
  void HeartOpen(int l) override { level = l; }
};

struct PartnerHeartTest : ::testing::Test {
  game::World world;
  eng::Harness h{game_test::GameScene()};
  Partner::Manager* partner = nullptr;
  eng::Node* figure = nullptr;
  CountingDummy dummy;

  // The scene is checked before any path is looked up, because the nodes found are dereferenced at
  // once. The seams are wired last, when the partner is already connected and has its dummy.
  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    ASSERT_TRUE(game_test::Content().LoadFirst());
    eng::Node& root = h.GetScene().Root();
    root.FindPath("MainGame/1")->SetActive(true);
    CharAnim::Manager::CreateInstance().Connect(*root.FindPath("MainGame/1/2/2"));
    partner = &Partner::Manager::CreateInstance();
    partner->Connect(*root.FindPath("MainGame/1/2/1"));
    partner->m_location.Add(dummy, "bed");
    figure = root.FindPath("MainGame/1/2/1/0");
    game::WireSeams();  // the hearts, the fight and the date spot are reached through the seams
  }
};

TEST_F(PartnerHeartTest, HeartLevelsOverTheWalkingFigure) {
  auto& heart = partner->m_heart;
  ASSERT_EQ(heart.m_images.size(), 5u);
  ASSERT_NE(heart.m_black, nullptr);
  EXPECT_EQ(heart.m_gameObject, figure->Child(0));
  // Level n shows hearts 0 to n, so level 1 shows two. Level 0 is the exception: no red heart,
  // only the black one. The levels go down and up again, so hearts must be hidden as well as
  // shown.
  struct Case {
    int level;
    int hearts;  // hearts 0 … hearts-1 shown
    bool black;
  } cases[] = {{4, 5, false}, {0, 0, true}, {1, 2, false}, {3, 4, false}};
  for (const auto& c : cases) {
    heart.Affection(c.level);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(heart.m_images[i]->ActiveSelf(), i < c.hearts) << c.level << " heart " << i;
    EXPECT_EQ(heart.m_black->ActiveSelf(), c.black) << c.level;
    EXPECT_EQ(dummy.level, c.level);  // the dummy in use shows the same
  }
}

// This heart state stands on its own and knows no partner; its changes reach the partner's hearts
// through the seams wired in SetUp.
TEST_F(PartnerHeartTest, ThePlayersAffectionDrivesTheHearts) {
  Player::HeartState affection;
  affection.LoadSave(5);
  EXPECT_TRUE(partner->m_heart.m_black->ActiveSelf());
  // 5 + 60 = 65 lies in the band from 60 to 79, which is level 3: hearts 0 to 3 are on and heart 4
  // is off.
  affection.Affection(60, false);
  EXPECT_FALSE(partner->m_heart.m_black->ActiveSelf());
  EXPECT_TRUE(partner->m_heart.m_images[3]->ActiveSelf());
  EXPECT_FALSE(partner->m_heart.m_images[4]->ActiveSelf());
}

TEST_F(PartnerHeartTest, TheHeartsBobAboveTheHead) {
  partner->m_location.m_anim.On(CharAnim::state::front);
  eng::Node* hearts = figure->Child(0);
  float base = hearts->LocalPosition().y;
  float low = base, high = base;
  // Stepped one frame at a time so that the extremes between start and end are caught.
  for (int i = 0; i < 150; ++i) {
    h.Frames(1);
    low = std::min(low, hearts->LocalPosition().y);
    high = std::max(high, hearts->LocalPosition().y);
  }
  EXPECT_NEAR(low, base, 1e-4f);
  // Looser than the lower limit, since the top of the swing may fall between two frames.
  EXPECT_NEAR(high, base + 0.2f, 0.01f);
  // Placed elsewhere (a dummy's copy), it bobs around its new height.
  hearts->SetLocalPosition({0, -5, 0});
  low = high = -5;
  for (int i = 0; i < 150; ++i) {
    h.Frames(1);
    low = std::min(low, hearts->LocalPosition().y);
    high = std::max(high, hearts->LocalPosition().y);
  }
  // The hearts may be anywhere in their swing when they are moved, so the new height need not be
  // the lowest point. The span must still be 0.2, and both ends must stay within 0.21 of -5.
  EXPECT_NEAR(high - low, 0.2f, 0.01f);
  EXPECT_GT(low, -5.21f);
  EXPECT_LT(high, -5 + 0.21f);
}

TEST_F(PartnerHeartTest, TheBlackHeartBlinks) {
  partner->m_location.m_anim.On(CharAnim::state::front);
  partner->m_heart.Affection(0);
  // The blink is read from the sprite's enabled flag, while the tests above read the node's active
  // flag to see whether the black heart is chosen at all.
  auto* sprite = partner->m_heart.m_black->Get<eng::Sprite>();
  int shown = 0, hidden = 0;
  for (int i = 0; i < 84; ++i) {  // two cycles of 0.7 s
    h.Frames(1);
    (sprite->Enabled() ? shown : hidden)++;
  }
  // Of the 42 frames in a cycle 30 are shown and 12 hidden, 0.5 s and 0.2 s, which makes 60 and 24
  // over two cycles. The margin of 3 allows for frames on the edges.
  EXPECT_NEAR(shown, 60, 3);
  EXPECT_NEAR(hidden, 24, 3);
}

TEST_F(PartnerHeartTest, DateSettingSeatsThePartnerAndStartsTheDate) {
  auto& queue = Action::Manager::CreateInstance();
  partner->m_location.TogetherWalk();
  partner->DateSetting();
  EXPECT_EQ(partner->m_location.m_state, Partner::Location::state::date);
  EXPECT_FALSE(figure->ActiveSelf());  // the seated picture stands in for the figure
  EXPECT_EQ(queue.QueuedCount(), 1u);  // the out-date's first step
}

// Adds to the heart fixture what a press needs: the step queue, the cursor whose label shows a
// refusal, the texts, and the player and time that decide the answer.
struct PartnerPressTest : PartnerHeartTest {
  Player::Manager* player = nullptr;
  TimeFlow::Manager* flow = nullptr;
  void SetUp() override {
    // The override replaces the base version, so it has to be called by hand, and first: the scene
    // and the partner used below come from it.
    PartnerHeartTest::SetUp();
    eng::Node& root = h.GetScene().Root();
    Action::Manager::CreateInstance();
    Cursor::CreateInstance().Connect(*root.FindPath("MainGame/1/3"));
    ASSERT_TRUE(TextData::Manager::Instance().LoadXml3());
    player = &Player::Manager::CreateInstance();
    player->LoadData();
    flow = &TimeFlow::Manager::CreateInstance();
    partner->m_location.m_anim.On(CharAnim::state::front);
  }
  std::string CursorText() {
    eng::Node* label = h.GetScene().Root().FindPath("MainGame/1/3/1/0");
    return label->Get<eng::Label>()->text;
  }
  // Expected texts are looked up by key, so rewording the tables does not break the tests.
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
};

TEST_F(PartnerPressTest, ThePressIsRefusedWhileBusyAtMidnightAndOnADate) {
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* key;
  } cases[] = {
      {"busy",
       [] { Action::Manager::Instance()->Add(std::make_unique<Action::Helper::Thinking>()); },
       "touch_wait"},
      {"midnight", [this] { flow->m_situation.m_eState = TimeFlow::Situation::State::midnight; },
       "touch_midnight"},
      {"date", [this] { player->m_situation.DateIn(); }, "touch_date"},
  };
  for (const auto& c : cases) {
    // Puts each case back on common ground, with the queue reset, morning, and the player alone
    // outside, so that only its own set() can cause the refusal.
    Action::Manager::Instance()->InitInfo();
    flow->m_situation.m_eState = TimeFlow::Situation::State::morning;
    player->m_situation.AloneOut();
    c.set();
    // Counted after set(), because the busy case has just added a step itself. An equal count
    // afterwards means that the press queued nothing.
    size_t queued = Action::Manager::Instance()->QueuedCount();
    ASSERT_TRUE(h.Tap("MainGame/1/2/1/0")) << c.name;
    EXPECT_EQ(CursorText(), Code(c.key)) << c.name;
    EXPECT_EQ(Action::Manager::Instance()->QueuedCount(), queued) << c.name;
  }
}

TEST_F(PartnerPressTest, OtherwiseAThoughtIsQueued) {
  Action::Manager::Instance()->InitInfo();
  ASSERT_TRUE(h.Tap("MainGame/1/2/1/0"));
  EXPECT_EQ(Action::Manager::Instance()->QueuedCount(), 1u);
  // The thought is worked out at each call: without a fight it is the default line, and after
  // Fight(true) the same call gives the after-fight one.
  EXPECT_EQ(Partner::s_partner::Thought(), Code("touch_speak_nothing"));
  ASSERT_NE(player->m_selfThink.m_after_fight, nullptr);
  player->m_situation.Fight(true);
  EXPECT_EQ(Partner::s_partner::Thought(), player->m_selfThink.m_after_fight->GetText());
}

}  // namespace
