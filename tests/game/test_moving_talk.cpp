// The walking talks after a date: the order of lines, the place of each date, the play order
// that never repeats the last exchange, and the table's failures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/story/moving_talk.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::MovingTalk::Manager;
using OutDate = Player::Situation::OutDate;

// One exchange: its lines are `<tag>p1` … for the player and `<tag>r1` … for the partner.
std::string Row(const std::string& place, const std::string& tag, bool talk4 = true) {
  std::string row = "<data place=\"" + place + "\">";
  for (int i = 1; i <= 4; ++i) {
    if (i == 4 && !talk4) break;
    std::string n = std::to_string(i);
    row += "<talk" + n + "><player><korean>" + tag + "p" + n + "</korean></player>";
    // The partner's part of talk4 is never spoken.
    row += "<partner><korean>" + tag + "r" + n + "</korean></partner></talk" + n + ">";
  }
  return row + "</data>";
}

std::string Table(const std::vector<std::string>& rows) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root>";
  for (const auto& r : rows) xml += r;
  return xml + "</root>";
}

struct Said {
  std::string text;
  eng::Vec3 pos;
  bool isPlayer;
};

struct MovingTalkTest : ::testing::Test {
  game::World world;
  std::vector<Said> said;
  int offs = 0;
  std::vector<eng::Vec3> moves;
  Player::Manager* player = nullptr;
  Partner::Manager* partner = nullptr;
  Manager* talk = nullptr;

  void SetUp() override {
    ASSERT_TRUE(game_test::Content().LoadFirst());
    player = &Player::Manager::CreateInstance();
    player->m_pos_bubble = {0, -0.6f, 0};
    partner = &Partner::Manager::CreateInstance();
    partner->m_bubblePos = {5, 7, 0};  // the figure is hidden and no dummy is in use
    auto& hooks = GameData::MovingTalk::Hooks::Get();
    hooks.say = [this](const std::string& t, eng::Vec3 p, bool isPlayer) {
      said.push_back({t, p, isPlayer});
    };
    hooks.off = [this] { ++offs; };
    hooks.moveTo = [this](eng::Vec3 p) { moves.push_back(p); };
    talk = &Manager::CreateInstance();
  }

  bool Load(const std::vector<std::string>& rows) {
    std::string xml = Table(rows);
    eng::Log::SetEcho(false);  // the small tables have no Japanese, and some fail on purpose
    TextData::Manager::Instance().m_movingTalk = std::make_unique<TextData::MovingTalk>(
        "movingtalk", [xml](std::string_view) { return std::optional<std::string>(xml); });
    bool ok = talk->LoadCsv();
    eng::Log::SetEcho(true);
    talk->InitInfo();
    return ok;
  }
  // The tag of the exchange a date opens with.
  std::string Tag(OutDate d) {
    said.clear();
    talk->DateOut(d);
    if (said.empty()) return "(nothing)";
    std::string first = said[0].text;
    for (int i = 0; i < 7; ++i) talk->NextTalk();  // to its end
    return first.substr(0, first.size() - 2);
  }
  std::vector<std::string> Basic() {
    return {Row("집", "H"), Row("공원", "P"), Row("카페", "C"), Row("레스토랑", "R")};
  }
};

TEST_F(MovingTalkTest, LinesAlternateFromThePlayerAndEndOnThePlayersFourth) {
  ASSERT_TRUE(Load(Basic()));
  talk->DateIn();
  EXPECT_TRUE(talk->IsTalking);
  EXPECT_TRUE(player->m_situation.IsMoveingTalk);
  for (int i = 0; i < 6; ++i) talk->NextTalk();  // each line's bubble asks for the next
  std::vector<std::string> texts;
  for (const auto& s : said) texts.push_back(s.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Hp1", "Hr1", "Hp2", "Hr2", "Hp3", "Hr3", "Hp4"}));
  for (const auto& s : said) {
    EXPECT_EQ(s.isPlayer, s.text[1] == 'p') << s.text;
    EXPECT_FLOAT_EQ(s.pos.y, s.isPlayer ? -0.6f : 7.0f) << s.text;  // at the speaker's anchor
  }
  EXPECT_TRUE(talk->IsTalking);
  EXPECT_EQ(offs, 0);
  talk->NextTalk();  // after the player's fourth line
  EXPECT_FALSE(talk->IsTalking);
  EXPECT_FALSE(player->m_situation.IsMoveingTalk);
  EXPECT_EQ(offs, 1);
  EXPECT_EQ(said.size(), 7u);
  talk->NextTalk();  // a late call changes nothing
  EXPECT_EQ(offs, 1);
}

TEST_F(MovingTalkTest, EachDateTalksAboutItsPlace) {
  ASSERT_TRUE(Load(Basic()));
  struct Case {
    OutDate date;
    const char* tag;
  } cases[] = {
      {OutDate::Park, "P"}, {OutDate::Cafe, "C"}, {OutDate::Res, "R"}, {OutDate::nothing, "H"}};
  for (const auto& c : cases) EXPECT_EQ(Tag(c.date), c.tag) << static_cast<int>(c.date);
}

TEST_F(MovingTalkTest, TheLastExchangeIsNeverUsedTwiceInARow) {
  auto rows = Basic();
  rows.push_back(Row("공원", "Q"));
  ASSERT_TRUE(Load(rows));
  std::vector<std::string> park, cafe;
  for (int i = 0; i < 6; ++i) {
    park.push_back(Tag(OutDate::Park));
    cafe.push_back(Tag(OutDate::Cafe));
  }
  for (size_t i = 1; i < park.size(); ++i) EXPECT_NE(park[i], park[i - 1]) << i;
  EXPECT_EQ(cafe, std::vector<std::string>(6, "C"));  // one exchange: every time
}

TEST_F(MovingTalkTest, RepositionMovesOnlyAPartnersLine) {
  ASSERT_TRUE(Load(Basic()));
  talk->Reposition();  // nothing runs
  talk->DateIn();      // the player speaks
  talk->Reposition();
  EXPECT_TRUE(moves.empty());
  talk->NextTalk();  // the partner speaks
  talk->Reposition();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0].x, 5.0f);
}

TEST_F(MovingTalkTest, LinesAreInTheSpeakersSex) {
  std::vector<std::string> rows = {
      "<data place=\"집\"><talk1><player><korean>그/그녀 "
      "p</korean></player><partner><korean>그/그녀 "
      "r</korean></partner></talk1><talk2/><talk3/><talk4/></data>",
      Row("공원", "P"), Row("카페", "C"), Row("레스토랑", "R")};
  ASSERT_TRUE(Load(rows));
  talk->DateIn();
  talk->NextTalk();
  talk->NextTalk();  // talk2's partner line is empty
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0].text, "그 p");
  EXPECT_EQ(said[1].text, "그녀 r");
  EXPECT_EQ(said[2].text, "");
  for (int i = 0; i < 5; ++i) talk->NextTalk();
  player->isMan = false;
  talk->InitInfo();
  said.clear();
  talk->DateIn();
  talk->NextTalk();
  EXPECT_EQ(said[0].text, "그녀 p");
  EXPECT_EQ(said[1].text, "그 r");
}

TEST_F(MovingTalkTest, ABadTableFailsTheLoading) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  } cases[] = {
      {"unknown place",
       {Row("집", "H"), Row("공원", "P"), Row("카페", "C"), Row("레스토랑", "R"),
        Row("바다", "S")}},
      {"no talk4",
       {Row("집", "H", false), Row("공원", "P"), Row("카페", "C"), Row("레스토랑", "R")}},
      {"a place without talks", {Row("집", "H"), Row("공원", "P"), Row("카페", "C")}},
  };
  for (const auto& c : cases) {
    eng::Log::Clear();
    EXPECT_FALSE(Load(c.rows)) << c.name;
    EXPECT_TRUE(eng::Log::Contains("[movingtalk]")) << c.name;
  }
  // A date with no exchange for its place says nothing and holds nothing.
  said.clear();
  eng::Log::SetEcho(false);
  talk->DateOut(OutDate::Res);
  eng::Log::SetEcho(true);
  EXPECT_TRUE(said.empty());
  EXPECT_FALSE(talk->IsTalking);
  EXPECT_FALSE(player->m_situation.IsMoveingTalk);
}

TEST(MovingTalkContent, TheGamesTableLoads) {
  game::World world;
  auto& text = game_test::Content();
  ASSERT_TRUE(text.LoadFirst() && text.LoadXml2());
  auto& talk = Manager::CreateInstance();
  EXPECT_TRUE(talk.LoadCsv());
  for (const char* place : {"home", "park", "cafe", "restaurant"})
    EXPECT_FALSE(talk.m_extra_dic[place].empty()) << place;
}

}  // namespace
