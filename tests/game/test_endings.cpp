// The endings on the real scene and content: the choice over the ending tables, endings by name,
// what is recorded, the closing circle, the album's purchases and the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/endings/credits.h"
#include "game/endings/ending_info.h"
#include "game/endings/ending_manager.h"
#include "game/endings/endings_wire.h"
#include "game/endings/ingame_album.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "tests/game/game_fixture.h"

namespace {

// Takes the endings from the choice to the credits on the loaded scene. The affection on the
// player and the evidence count decide which ending is met; the view announces it, Next or a touch
// leads to the record and the picture, and a new ending's picture leads on to the credits. The
// fixture answers the game's questions from its own fields and logs the calls for music, title,
// store and carry-over in one list. Tests set the numbers, act, let time pass where something
// moves, and read the log, the labels and the saved data. Endings are found by key, while players
// read names in the display language.
constexpr const char* kEndings = "MainGame/endings/";

// A step that holds the queue until released by its kind.
class Holding : public Action::iData {
 public:
  // The kind is what the game's own code looks for when it ends a step, so a test passes
  // "EndingScene" or "EndingPlayer" to stand where the game's step would be.
  explicit Holding(std::string kind) : m_kind(std::move(kind)) {}
  void Do() override { isWait = true; }
  // Points into m_kind, so the pointer is good only as long as the step lives. Whoever keeps the
  // kind must copy it.
  const char* KindName() const override { return m_kind.c_str(); }

 private:
  std::string m_kind;
};

struct EndingsTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  // Read through the hooks whenever the game asks, so a new value counts from the next choice on
  // without reloading anything.
  int found = 0, important = 0;
  std::vector<std::string> calls;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    // Later checks rest on both arguments: the player is a man, and the partner's name turns up in
    // the record and in the picture's story.
    game::StartNewGame(true, "민지");
    Action::Manager::Instance()->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    // The same object as hooks below. The two names part the questions the game asks from the
    // calls it makes.
    auto& facts = Ending::Hooks::Get();
    facts.found = [this] { return found; };
    facts.important = [this] { return important; };
    auto& hooks = Ending::Hooks::Get();
    hooks.toTitle = [this] { calls.push_back("title"); };
    hooks.music = [this](const std::string& s) { calls.push_back("music " + s); };
    hooks.titleMusic = [this] { calls.push_back("title music"); };
    hooks.carryOverQuestion = [this] { calls.push_back("carry over"); };
    hooks.openStore = [this] { calls.push_back("store"); };
    h.Frames(2);
  }

  Ending::Manager& Endings() { return *Ending::Manager::Instance(); }
  GameUI::EndingInfo& Info() { return *GameUI::EndingInfo::Instance(); }
  BaseData::Manager& Base() { return *BaseData::Manager::Instance(); }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  bool Shown(const std::string& path) {
    eng::Node* n = Node(path);
    return n && n->ActiveInHierarchy();
  }
  // Sets what the next choice reads and refreshes nothing, so call it before opening the view.
  void Numbers(int affection, int evidence) {
    Player::Manager::Instance()->m_heart.m_affection = affection;
    found = evidence;
  }
  // Gives the keys of the endings met, in the order Check returns them. Comparing the whole list
  // catches an ending too many as well as one missing.
  std::vector<std::string> Met() {
    std::vector<std::string> names;
    for (Ending::Data* d : Endings().Check()) names.push_back(d->m_name);
    return names;
  }
  // The credits as a new ending's picture leads to them.
  void RollCredits() {
    // Goes straight to the picture, with no choice and no announcement before it.
    Endings().m_picture.Show(*Endings().Find("재결합"));
    Endings().m_picture.Close();
    h.Frames(1);
  }
  // The ending step as the game runs it: held while the view is open.
  void OpenStep(const std::string& name) {
    // The step has to be current before the view opens, since closing the view is what ends it;
    // hence the frame in between. An empty name leaves the choice to the numbers, any other asks
    // for that ending. The ASSERT leaves this helper, not the calling test.
    Action::Manager::Instance()->Add(std::make_unique<Holding>("EndingScene"));
    h.Frames(1);
    ASSERT_TRUE(Ending::OpenEndingScene(name));
    h.Frames(1);
  }
  std::string Label(const std::string& path) {
    eng::Node* n = Node(path);
    eng::Label* l = n ? n->Get<eng::Label>() : nullptr;
    // A missing node or label gives a text of its own, so a wrong path cannot pass for an empty
    // label.
    return l ? l->text : "<no label>";
  }
};

TEST_F(EndingsTest, LoadsEveryRowNormalFirstAndLinksEachToItsIconAndPicture) {
  ASSERT_EQ(Endings().GetTotal(), 16);
  EXPECT_EQ(Endings().m_datas.front()->m_name, "재결합");
  // The nine endings chosen by numbers, listed in the next test, take places 0 to 8. 살해 comes
  // right after them as the first of the other seven.
  EXPECT_EQ(Endings().m_datas[9]->m_name, "살해");
  EXPECT_EQ(Endings().m_album.GetTotal(), 16);
  for (auto& d : Endings().m_datas) {
    EXPECT_NE(d->m_ui.m_icon_get, nullptr) << d->m_name;
    EXPECT_NE(d->m_ui.m_picture, nullptr) << d->m_name;
  }
  // Every name the game's events ask for is an ending.
  for (const char* name :
       {"살인", "사랑의묘약은독약", "동반자살", "싸움은하지마세요", "살해", "가출"})
    EXPECT_NE(Endings().Find(name), nullptr) << name;
  EXPECT_EQ(Label(std::string(kEndings) + "album/count/total"), "/16");
}

TEST_F(EndingsTest, TheGridOfAffectionAndEvidenceMeetsExactlyOneEndingAtItsEdges) {
  // Affection falls into 0-30, 31-70 and 71-100, evidence into 0-9, 10-19 and 20-99, which makes
  // nine cells. Both ends of a range belong to it: at affection 71, evidence 9 gives 재결합 and
  // evidence 10 gives 모르는척. Evidence 100 lies past the last range, so no ending is met there.
  struct Case {
    int affection, evidence;
    const char* ending;  // "" none
  } cases[] = {
      {100, 0, "재결합"},   {71, 9, "재결합"},   {71, 10, "모르는척"},  {100, 19, "모르는척"},
      {71, 20, "용서"},     {100, 99, "용서"},   {70, 0, "의심의나날"}, {31, 9, "의심의나날"},
      {31, 10, "각방"},     {70, 19, "각방"},    {50, 20, "합의이혼"},  {30, 0, "빈손이혼"},
      {0, 9, "빈손이혼"},   {0, 10, "이혼소송"}, {30, 19, "이혼소송"},  {0, 20, "완전승소"},
      {30, 99, "완전승소"}, {50, 100, ""},
  };
  for (const Case& c : cases) {
    Numbers(c.affection, c.evidence);
    std::vector<std::string> expected;
    // For "" the list stays empty, which demands that nothing at all is met.
    if (*c.ending) expected.push_back(c.ending);
    EXPECT_EQ(Met(), expected) << c.affection << " affection, " << c.evidence << " evidence";
  }
}

TEST_F(EndingsTest, ConditionsWithoutAnyElementOrWithASpecialOneAreNeverMet) {
  TextData::Ending::Elem row;
  row.m_dataName = "빈";
  Ending::Data empty;
  std::string error;
  ASSERT_TRUE(empty.LoadData(row, &error)) << error;
  // With no element there is nothing to fail, so an empty condition has to be turned down
  // expressly; otherwise such a row would be met in every game.
  EXPECT_FALSE(empty.m_condition.IsMet());

  // This range takes in the whole scale of affection, so the refusal below can come only from the
  // special element.
  row.m_condition_affection = "0,100";
  row.m_condition_evidence_special = "???";
  Ending::Data special;
  ASSERT_TRUE(special.LoadData(row, &error)) << error;
  EXPECT_EQ(special.m_condition.m_datas.size(), 2u);
  EXPECT_FALSE(special.m_condition.IsMet());
}

TEST_F(EndingsTest, ABrokenRangeStopsTheLoadingAndNamesTheEnding) {
  // A range is two whole numbers with a comma between them. These texts break that in turn by a
  // missing second number, a letter, a third number, an empty low end and an empty high end.
  for (const char* text : {"71", "a,9", "1,2,3", ",5", "10,"}) {
    TextData::Ending::Elem row;
    row.m_dataName = "깨짐";
    row.m_condition_money = text;
    Ending::Data d;
    std::string error;
    EXPECT_FALSE(d.LoadData(row, &error)) << text;
    // The message has to carry the row's key, so that whoever edits the table can find the row.
    EXPECT_NE(error.find("깨짐"), std::string::npos) << error;
  }
}

TEST_F(EndingsTest, TwoEndingsMetAreChosenEvenlyAndTheListNamesBothByTheirShownNames) {
  // A second ending on the same numbers: the row of 재결합 again under another name.
  auto twin = std::make_unique<Ending::Data>();
  std::string error;
  ASSERT_TRUE(twin->LoadData(*TextData::Manager::Instance().m_normal->Find("모르는척"), &error));
  // Puts the conditions of 재결합 in place of those the row came with. At affection 80 and evidence 3
  // the twin is then met, while the loaded 모르는척, which wants evidence from 10 to 19, is not.
  twin->m_condition.LoadText(*TextData::Manager::Instance().m_normal->Find("재결합"), &error);
  // The list takes ownership; twin is null from here on.
  Endings().m_datas.push_back(std::move(twin));
  Numbers(80, 3);
  std::map<std::string, int> chosen;
  // An even choice gives about 100 of each in 200 draws with a standard deviation near 7, so a
  // count of 70 or less lies some four deviations out and is very unlikely by chance.
  for (int i = 0; i < 200; ++i) {
    Info().OpenNormal();
    ASSERT_NE(Info().selectData, nullptr);
    ++chosen[Info().selectData->CallName()];
  }
  EXPECT_EQ(chosen.size(), 2u);
  for (auto& [name, n] : chosen) EXPECT_GT(n, 70) << name;
  std::string list = Label("MainGame/ingame/views/views/ending/panel/list/text");
  // The line break right after the second name shows that no comma trails. The twin stands last
  // because it was added last.
  EXPECT_NE(list.find("「다시, 한 우산 아래」, 「모르는 척」\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("재결합"), std::string::npos) << "keys are not shown: " << list;
}

// The list label: the endings met, each quoted (their names hold commas of their own) and joined
// with the language's own separator, then the one chosen on its own line; no trailing comma.
TEST_F(EndingsTest, TheListLabelIsComposedInEachLanguagesOwnPunctuation) {
  struct Case {
    const char* language;
    std::vector<std::string> met;
    const char* chosen;
    const char* shown;
  } cases[] = {
      {"korean",
       {"다시, 한 우산 아래"},
       "다시, 한 우산 아래",
       "조건을 만족한 엔딩\n「다시, 한 우산 아래」\n엔딩: 다시, 한 우산 아래"},
      {"korean",
       {"다시, 한 우산 아래", "모르는 척"},
       "모르는 척",
       "조건을 만족한 엔딩\n「다시, 한 우산 아래」, 「모르는 척」\n엔딩: 모르는 척"},
      {"japanese",
       {"もう一度、ひとつの傘で"},
       "もう一度、ひとつの傘で",
       "条件を満たしたエンディング\n「もう一度、ひとつの傘で」\nエンディング：もう一度、ひとつの傘"
       "で"},
      {"japanese",
       {"もう一度、ひとつの傘で", "知らないふり"},
       "知らないふり",
       "条件を満たしたエンディング\n「もう一度、ひとつの傘で」、「知らないふり」\nエンディング：知"
       "らないふり"},
  };
  for (const Case& c : cases) {
    // Comes before both the label and the list are made, as their wording follows the language set
    // at that moment.
    Base().ChangeLanguage(c.language);
    // ComposeList takes its last line ready made: the language's own label followed by the name,
    // as in "엔딩: 모르는 척".
    std::string chosen = TextData::Manager::Instance().Code("ending_info_name") + c.chosen;
    EXPECT_EQ(GameUI::EndingInfo::ComposeList(c.met, chosen), c.shown) << c.language;
  }
  // On the panel itself, in Japanese.
  Numbers(80, 12);
  // Affection 80 with evidence 12 meets 모르는척 alone, so the list holds one name and no separator.
  Info().OpenNormal();
  EXPECT_EQ(Label("MainGame/ingame/views/views/ending/panel/list/text"),
            "条件を満たしたエンディング\n「知らないふり」\nエンディング：知らないふり");
  // The language is kept in shared data; it goes back to the one the other tests' texts are
  // written in.
  Base().ChangeLanguage("korean");
}

TEST_F(EndingsTest, NoEndingMetRecordsOnlyTheEvidenceAndGoesBackToTheTitle) {
  Numbers(50, 100);
  OpenStep("");
  ASSERT_TRUE(Shown("MainGame/ingame/views/views/ending"));
  // Evidence 100 is outside the grid, so the view still opens, but with nothing chosen and a
  // message in place of the list.
  EXPECT_EQ(Info().selectData, nullptr);
  EXPECT_EQ(Label("MainGame/ingame/views/views/ending/panel/list/text"),
            "조건에 맞는 엔딩이 없다.");
  // With nothing chosen there is no record to make and no picture to show, so Next closes the view
  // and goes straight to the title.
  Info().Next();
  EXPECT_TRUE(Base().m_cloud.m_EndingData.empty());
  EXPECT_FALSE(Shown("MainGame/ingame/views/views/ending"));
  EXPECT_FALSE(Shown(std::string(kEndings) + "picture"));
  EXPECT_EQ(calls.back(), "title");
}

TEST_F(EndingsTest, ANamedEndingIsShownWithItsExplanationMusicAndIsRecordedWithThePartner) {
  // Opening by name passes over the conditions: 살해 has a special one, which numbers cannot meet,
  // and is shown all the same.
  ASSERT_TRUE(Ending::OpenEndingScene("살해"));
  EXPECT_EQ(Info().selectData->m_name, "살해");
  EXPECT_EQ(calls, std::vector<std::string>{"music bad"});
  EXPECT_EQ(Label("MainGame/ingame/views/views/ending/panel/result/text"),
            "애정이 바닥난 채로 결정적인 증거를 쥐고 있었다.");
  Info().Next();
  const BaseData::EndingData* got = Base().m_cloud.m_EndingData.Find("살해");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->playerName, "민지");
  EXPECT_TRUE(got->playerIsMan);
  EXPECT_TRUE(Endings().Find("살해")->m_ui.IsActive());
  EXPECT_TRUE(Shown(std::string(kEndings) + "picture"));
  // Next lets go of the choice, so the following opening does not start from the old one.
  EXPECT_EQ(Info().selectData, nullptr);

  // Got again in another playthrough: the new partner and sex replace the old.
  game::StartNewGame(false, "지훈");
  ASSERT_TRUE(Ending::OpenEndingScene("살해"));
  Info().Next();
  // Looked up again, since the entry was written anew and the earlier pointer should not be relied
  // on.
  got = Base().m_cloud.m_EndingData.Find("살해");
  EXPECT_EQ(got->playerName, "지훈");
  EXPECT_FALSE(got->playerIsMan);
  // The key decides the entry, so a second time replaces it and adds none.
  EXPECT_EQ(Base().m_cloud.m_EndingData.size(), 1u);

  // An unknown name is reported by the return value and leaves the view closed.
  EXPECT_FALSE(Ending::OpenEndingScene("없는엔딩"));
  EXPECT_FALSE(Info().IsOpen());
}

TEST_F(EndingsTest, TheAnnouncementWaitsForATouchThenRecordsAndShowsThePicture) {
  Numbers(90, 2);
  auto& queue = *Action::Manager::Instance();
  OpenStep("");
  ASSERT_TRUE(Shown("MainGame/ingame/views/views/ending"));
  h.Seconds(4.5f);
  EXPECT_TRUE(Shown("MainGame/ingame/views/views/ending/panel/touch"));
  EXPECT_TRUE(Shown("MainGame/ingame/views/views/ending/panel/sign"));
  EXPECT_TRUE(Shown("MainGame/ingame/views/views/ending/album"));
  // Idle time on top of the entrance, to show that the view waits for the touch and does not go on
  // by a timer.
  h.Seconds(3);
  EXPECT_TRUE(Base().m_cloud.m_EndingData.empty()) << "nothing before the touch";
  ASSERT_TRUE(h.Tap("MainGame/ingame/views/views/ending/panel"));
  h.Frames(2);
  EXPECT_FALSE(Shown("MainGame/ingame/views/views/ending/panel/touch"));
  EXPECT_EQ(Label("MainGame/ingame/views/views/ending/panel/result/text"),
            "엔딩 「다시, 한 우산 아래」 획득!");
  // From the one touch on, everything runs without input: the record is made, the view closes and
  // the picture opens, all within these seconds.
  h.Seconds(11);
  EXPECT_NE(Base().m_cloud.m_EndingData.Find("재결합"), nullptr);
  EXPECT_FALSE(Shown("MainGame/ingame/views/views/ending"));
  EXPECT_TRUE(Shown(std::string(kEndings) + "picture/normal/재결합"));
  EXPECT_EQ(Label(std::string(kEndings) + "picture/view/text/title"), "다시, 한 우산 아래");
  EXPECT_NE(Label(std::string(kEndings) + "picture/view/text/story/text").find("민지"),
            std::string::npos);
  // The step must be gone by now, or the queue would stay held behind the picture.
  EXPECT_FALSE(queue.CheckCurrent("EndingScene"));
}

TEST_F(EndingsTest, TheCircleStartsFromTheFartherEdgeOnEitherSideOfTheBedAndClosesToTheEnding) {
  GameUI::BlackHole& hole = *GameUI::BlackHole::Instance();
  Player::Manager::Instance()->SetPos(0);
  TimeFlow::Manager::Instance()->m_scenMover.m_speed = 2;
  float starts[2];
  int i = 0;
  for (float x : {3.0f, -3.0f}) {
    // Opened at mirrored places, so the farther edge is on the left the first time and on the
    // right the second.
    hole.Open({x, -2, 0});
    starts[i++] = hole.m_ratio;
    EXPECT_FLOAT_EQ(hole.m_scale_ori.x, hole.m_scale_ori.y);
  }
  EXPECT_FLOAT_EQ(starts[0], starts[1]);
  // The distance to the farther edge is 3 plus half the camera's width; divided by 0.5 it gives
  // the scale at which the circle still reaches that edge.
  EXPECT_FLOAT_EQ(starts[0], (3 + GameValue::Camera_Helf) / 0.5f);
  // The walk to the edge takes (Camera_Helf - PosX) / 2 at speed 2. The starting ratio divided by
  // that time is the rate that closes the circle just as the walk ends.
  EXPECT_FLOAT_EQ(hole.m_ratio_walk,
                  2 * starts[0] / (GameValue::Camera_Helf - Player::Manager::Instance()->PosX()));
  // The first close stops at the hole, the second at nothing.
  EXPECT_TRUE(hole.Update(0.1f));
  // Update returns true while the circle is still closing, so the loop ends at the first stop,
  // scale 5. AllBlack then works the same way from 5 down to 0.
  while (hole.Update(0.1f)) {
  }
  EXPECT_FLOAT_EQ(hole.Scale(), 5);
  while (hole.AllBlack(0.1f)) {
  }
  EXPECT_FLOAT_EQ(hole.Scale(), 0);

  auto& queue = *Action::Manager::Instance();
  std::vector<std::string> kinds;
  // The observer writes to the local kinds, and is set before the step is added so that
  // "EndingPlayer" itself is noted.
  queue.SetObserver([&](const Action::iData& step) { kinds.push_back(step.KindName()); });
  queue.Add(std::make_unique<Holding>("EndingPlayer"));
  h.Frames(1);
  TimeFlow::Manager::Instance()->m_scenMover.m_speed = 2;  // the walk out at its reset speed
  Ending::OpenClosingCircle();
  h.Seconds(5);
  // Five seconds are too short for both closings. The step must still hold, or the ending would
  // open over a circle that is not yet shut.
  EXPECT_TRUE(queue.CheckCurrent("EndingPlayer")) << "still closing";
  h.Seconds(7);
  EXPECT_FALSE(queue.CheckCurrent("EndingPlayer"));
  // The order shows that the ending's own step begins after the walk's step, once the screen is
  // black.
  EXPECT_EQ(kinds, (std::vector<std::string>{"EndingPlayer", "EndingScene"}));
  EXPECT_FLOAT_EQ(hole.Scale(), 0);
}

TEST_F(EndingsTest, BuyingIsRefusedWithoutCrystalsAndAGotEndingIsOnlyShown) {
  Endings().Open_Album();
  const std::string album = std::string(kEndings) + "album/";
  auto* select = Node(album + "select")->Get<Ending::s_ending_icon_select>();
  ASSERT_TRUE(h.Tap(album + "normal/용서"));
  ASSERT_TRUE(Shown(album + "select"));
  EXPECT_EQ(Label(album + "select/text"), "「용서」");
  // State(true) asks about the ending's button and State(false) about the hint's. Each goes from
  // "buy" to "confirm" on the first press and to "show" once paid.
  EXPECT_EQ(select->State(true), "buy");
  EXPECT_EQ(select->State(false), "buy");

  Base().m_cloud.m_crystal = 40;  // short of the ending's 50
  // Too few crystals: the button does not even reach "confirm", nothing is spent, and the store is
  // opened instead.
  ASSERT_TRUE(h.Tap(album + "select/ending"));
  EXPECT_EQ(select->State(true), "buy");
  EXPECT_EQ(Base().m_cloud.m_crystal, 40);
  EXPECT_EQ(calls, std::vector<std::string>{"store"});

  ASSERT_TRUE(h.Tap(album + "select/hint"));  // 10 is enough for the hint
  EXPECT_EQ(select->State(false), "confirm");
  ASSERT_TRUE(h.Tap(album + "select/hint"));
  EXPECT_EQ(select->State(false), "show");
  // Paid once, on the second press: 40 less 10 leaves 30.
  EXPECT_EQ(Base().m_cloud.m_crystal, 30);
  EXPECT_TRUE(Base().HasHint("용서"));
  ASSERT_TRUE(h.Tap(album + "select/hint"));
  EXPECT_TRUE(Shown(album + "hint/basic"));
  // The range is 71 to 100, and as 100 is the top of the scale only the lower end is worth
  // telling.
  EXPECT_EQ(Label(album + "hint/basic/affection"), "애정도 71 이상");
  ASSERT_TRUE(h.Tap(album + "hint/close"));

  Base().m_cloud.m_crystal = 60;
  ASSERT_TRUE(h.Tap(album + "select/ending"));
  // The first press asks and this one pays: 60 less 50 leaves 10.
  ASSERT_TRUE(h.Tap(album + "select/ending"));
  EXPECT_EQ(select->State(true), "show");
  EXPECT_EQ(Base().m_cloud.m_crystal, 10);
  const BaseData::EndingData* got = Base().m_cloud.m_EndingData.Find("용서");
  ASSERT_NE(got, nullptr);
  // A bought ending has no playthrough behind it and so no partner's name. A general word for wife
  // or husband stands in, and it has to fit the sex recorded with it.
  EXPECT_EQ(got->playerName, got->playerIsMan ? "아내" : "남편");
  EXPECT_TRUE(Endings().Find("용서")->m_ui.IsActive());

  // Opened again, a got ending offers no purchase.
  select->Select("용서");
  EXPECT_EQ(select->State(true), "show");
  // The hint's button changes too, although it may be that no hint is left to buy for an ending
  // already got.
  EXPECT_EQ(select->State(false), "show");
}

// Until the game has a crystal store, a purchase short of crystals says so in the window itself.
TEST_F(EndingsTest, WithoutAStoreAPurchaseShortOfCrystalsShowsTheNoticeInTheWindow) {
  // Takes away the hook that SetUp installed, which is how the game looks with no store to open.
  Ending::Hooks::Get().openStore = nullptr;
  Endings().Open_Album();
  const std::string album = std::string(kEndings) + "album/";
  auto* select = Node(album + "select")->Get<Ending::s_ending_icon_select>();
  Base().m_cloud.m_crystal = 0;
  ASSERT_TRUE(h.Tap(album + "normal/용서"));
  EXPECT_FALSE(Shown(album + "select/nocrystal"));
  struct Case {
    const char* language;
    const char* button;
    const char* notice;
  } cases[] = {
      {"korean", "ending", "크리스탈이 부족해요 (필요 50개 / 보유 0개)"},
      {"korean", "hint", "크리스탈이 부족해요 (필요 10개 / 보유 0개)"},
      {"japanese", "ending", "クリスタルが足りません（必要 50個／所持 0個）"},
  };
  // The window stays open through the changes of language, so the notice has to be put together at
  // the press, from the price of that button and the crystals held.
  for (const Case& c : cases) {
    Base().ChangeLanguage(c.language);
    ASSERT_TRUE(h.Tap(album + "select/" + c.button));
    EXPECT_TRUE(Shown(album + "select/nocrystal")) << c.button;
    EXPECT_EQ(select->Notice(), c.notice);
    EXPECT_EQ(select->State(std::string(c.button) == "ending"), "buy") << "nothing bought";
  }
  EXPECT_EQ(Base().m_cloud.m_crystal, 0);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(h.Tap(album + "select/nocrystal"));
  EXPECT_FALSE(Shown(album + "select/nocrystal")) << "a press puts it away";
  // Enough crystals now: the purchase goes on to its confirmation, with no notice.
  Base().m_cloud.m_crystal = 1200;
  ASSERT_TRUE(h.Tap(album + "select/ending"));
  // Just one press was made, so the purchase stops at the question and nothing is paid yet.
  EXPECT_EQ(select->State(true), "confirm");
  EXPECT_EQ(select->Notice(), "");
  Base().ChangeLanguage("korean");
}

TEST_F(EndingsTest, OnlyThePictureOfANewEndingLeadsToTheCredits) {
  // Written straight into the saved data, as if loaded from an earlier game. SetFromBaseData then
  // has to bring the endings in line with it.
  Base().m_cloud.m_EndingData.Set("각방", {"수아", false});
  Endings().SetFromBaseData();
  std::set<bool> sexes;
  // Either sex may come up at each opening. If both are equally likely, twenty alike would happen
  // about twice in a million runs.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(Endings().Show_RandomPicture("각방"));
    sexes.insert(Endings().Find("각방")->m_ui.ShowsWoman());
    EXPECT_NE(Label(std::string(kEndings) + "picture/view/text/story/text").find("수아"),
              std::string::npos);
    Endings().Close_Picture();
    EXPECT_FALSE(Shown(std::string(kEndings) + "picture/credits"));
  }
  EXPECT_EQ(sexes.size(), 2u) << "either sex from the album";
  // An ending that is not in the record has no picture to show from the album, and the return
  // value says so.
  EXPECT_FALSE(Endings().Show_RandomPicture("용서")) << "not got";

  // However the picture after an ending is closed, the credits come.
  for (const char* button : {"close", "picture"}) {
    // Show is the way taken after an ending is reached, unlike Show_RandomPicture. The picture
    // follows the present player, a man, although the record above was made with a woman.
    Endings().m_picture.Show(*Endings().Find("각방"));
    EXPECT_FALSE(Endings().Find("각방")->m_ui.ShowsWoman()) << "the man player's picture";
    if (std::string(button) == "close")
      ASSERT_TRUE(h.Tap(std::string(kEndings) + "picture/view/close"));
    else
      h.TapAt({-7, -4.2f, 0});  // on the picture's surround, clear of the buttons and story
    h.Frames(1);
    EXPECT_FALSE(Endings().m_picture.IsOpen()) << button;
    EXPECT_FALSE(Shown(std::string(kEndings) + "picture/view")) << button;
    EXPECT_TRUE(Shown(std::string(kEndings) + "picture/credits")) << button;
    // Leaves the credits, so that the second pass cannot find them still open from the first.
    Ending::LeaveCredits(Node(std::string(kEndings) + "picture/credits"));
  }
}

TEST_F(EndingsTest, CreditsRunTheirCardsSpeedUpWhileHeldAndSkipBackToTheTitleMusic) {
  const std::string credits = std::string(kEndings) + "picture/credits";
  auto* scroll = Node(credits)->Get<Ending::s_ending_credits_scroll>();
  auto* black = Node(credits + "/black")->Get<eng::Image>();
  RollCredits();
  EXPECT_TRUE(Shown(credits + "/develop"));
  EXPECT_FALSE(Shown(credits + "/second"));
  // Far enough into the first card for the black overlay to have begun to cover it.
  h.Seconds(2.2f);
  EXPECT_GT(black->color.a, 0) << "fading";
  // Skipped mid-fade: gone, title music, and no question without evidence to carry over.
  ASSERT_TRUE(h.Tap(credits + "/skip"));
  EXPECT_FALSE(Shown(credits));
  EXPECT_EQ(calls, std::vector<std::string>{"title music"});

  RollCredits();
  EXPECT_TRUE(Shown(credits + "/develop"));
  EXPECT_FALSE(Shown(credits + "/leave"));
  EXPECT_FLOAT_EQ(black->color.a, 0) << "the overlay starts again from its own colour";
  h.Seconds(7);
  EXPECT_TRUE(Shown(credits + "/thanks"));
  EXPECT_FALSE(Shown(credits + "/develop"));
  // Pressed and held at the middle of the screen; the faster speed lasts until the release and
  // then gives way to the ordinary one.
  h.PressAt({0, 0, 0});
  h.Frames(1);
  EXPECT_FLOAT_EQ(scroll->m_speed, scroll->m_speed_touch);
  h.ReleaseAt({0, 0, 0});
  h.Frames(1);
  EXPECT_FLOAT_EQ(scroll->m_speed, scroll->m_speed_ori);

  // Once the thanks have scrolled, the screen says what leaves it.
  EXPECT_FALSE(Shown(credits + "/leave"));
  h.Seconds(40);
  EXPECT_STREQ(scroll->Stage(), "done");
  EXPECT_TRUE(Shown(credits + "/leave"));
  EXPECT_EQ(Label(credits + "/leave/ig_credits_leave"), "여기를 눌러 타이틀로");

  // Evidence left from the last game is what brings up the question on leaving. Without it, the
  // first skip above ended with the music alone.
  Base().m_cloud.m_lastEvidence = {1, 2, 3};
  calls.clear();
  ASSERT_TRUE(h.Tap(credits + "/skip"));
  EXPECT_EQ(calls, (std::vector<std::string>{"title music", "carry over"}));
}

TEST_F(EndingsTest, ThanksShorterThanTheirWindowEndTheScrollAtOnce) {
  const std::string thanks = std::string(kEndings) + "picture/credits/thanks";
  auto* layout = Node(thanks)->Get<Ending::s_ending_credits_thanks>();
  RollCredits();
  h.Seconds(8.5f);
  ASSERT_TRUE(Shown(thanks));
  float p = layout->first_text->Get<eng::Label>()->PreferredHeight();
  // The second block starts where the first text ends. Label heights count a hundred to one scene
  // unit, so a height of 250 would put it at -2.5.
  EXPECT_FLOAT_EQ(layout->second->LocalPosition().y, -0.01f * p);
  // The case under test needs contents shorter than the window. If the text grows past it, this
  // stops the test before the figures below lose their sense.
  ASSERT_LT(layout->ContentsHeight(), layout->m_view);
  eng::Node* contents = Node(thanks + "/window/contents");
  // Where the scroll comes to rest. It is negative here: contents of 4 in a window of 6 would rest
  // at -1.
  float bottom = (layout->ContentsHeight() - layout->m_view) / 2;
  h.Seconds(1.5f);
  EXPECT_FLOAT_EQ(contents->LocalPosition().y, bottom);
  auto* scroll =
      Node(std::string(kEndings) + "picture/credits")->Get<Ending::s_ending_credits_scroll>();
  h.Seconds(1.2f);
  EXPECT_STREQ(scroll->Stage(), "done");
}

TEST_F(EndingsTest, TheDumpNamesTheChoiceTheMetEndingsThePageAndTheAlbum) {
  // Affection 10 and evidence 25 meet 완전승소 alone. The key is written without a space and the shown
  // name with one, which tells the two apart in the dump.
  Numbers(10, 25);
  Info().OpenNormal();
  std::string json = h.GetScene().Published().at("ending")();
  EXPECT_EQ(json, R"({"chosen":"완전승소","met":["완전 승소"],"page":"panel","got":[]})");
  Info().Next();
  json = h.GetScene().Published().at("ending")();
  // Next clears the choice but keeps the list of endings met, turns the page to the picture and
  // adds the key to those got.
  EXPECT_EQ(json, R"({"chosen":null,"met":["완전 승소"],"page":"picture","got":["완전승소"]})");

  // The names follow the display language; the keys stay.
  Base().ChangeLanguage("japanese");
  // The names met are made at opening, so the view is opened again after the change of language.
  Info().OpenNormal();
  EXPECT_EQ(Info().m_met,
            std::vector<std::string>{Endings().Find("완전승소")->m_callName->GetText()});
  EXPECT_EQ(Info().m_met.front().find("완전"), std::string::npos);
  EXPECT_EQ(Info().selectData->m_name, "완전승소");
  Base().ChangeLanguage("korean");
}

TEST_F(EndingsTest, TheConditionListNamesEveryEndingWithItsConditions) {
  Endings().m_checkData.Open();
  // Each ending by the name a player reads, not the record's key.
  const std::string& text = Endings().m_checkData.m_string;
  const std::string reunion = Endings().Find("재결합")->CallName();
  const std::string murder = Endings().Find("살해")->CallName();
  // If the shown name were the same as the key, the check below could not tell which of them was
  // printed.
  ASSERT_NE(murder, "살해");
  // Affection 71 to 100 loses its upper end and evidence 0 to 9 its lower one, as both lie at the
  // edge of their scale. A range such as 31 to 70 keeps both.
  EXPECT_NE(text.find(reunion + " :  애정도 71 이상 증거 9개 이하\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(murder + " :  특수 조건: ???\n\n"), std::string::npos) << text;
  // Shown names, not keys; an end at the edge of its scale reads as no limit.
  for (const char* line :
       {"다시, 한 우산 아래 :  애정도 71 이상 증거 9개 이하\n\n",
        "모르는 척 :  애정도 71 이상 증거 10~19개\n\n",
        "합의이혼 :  애정도 31~70 증거 20개 이상\n\n", "마지막 커피 :  특수 조건: ???\n\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Found only if a key slipped in, since the shown name has a space in the middle.
  EXPECT_EQ(text.find("모르는척"), std::string::npos) << "keys stay in the record";
  EXPECT_EQ(Label(std::string(kEndings) + "conditions/scroll/text"), text);
  ASSERT_TRUE(h.Tap(std::string(kEndings) + "conditions/close"));
  EXPECT_FALSE(Endings().m_checkData.IsOpen());
}

}  // namespace

namespace {

TEST_F(EndingsTest, TheTutorialsAlbumDropsEveryIconThatBouncesThenSlidesHome) {
  eng::Node* view = Node("MainGame/ingame/views/views/ending/album");
  auto* album = view->Get<Ending::s_Ingame_album>();
  // Readies the album without opening the ending view's announcement, so the routine that drops
  // the icons is started by hand below.
  album->InitInfo();
  EXPECT_FALSE(Info().IsOpen()) << "the tutorial shows the album alone";
  album->StartRoutine(album->UpdateList());
  // Cleared so that the closing line looked for at the end can only come from this run.
  eng::Log::Clear();
  h.Seconds(2);
  // Counts the icons away from their places. One or more must be on the way after two seconds, or
  // the later check for home would also pass if nothing had moved.
  int falling = 0;
  for (auto& [name, elem] : album->m_dic_endings) falling += elem->IsHome() ? 0 : 1;
  EXPECT_GT(falling, 0);
  h.Seconds(20);
  for (auto& [name, elem] : album->m_dic_endings) {
    EXPECT_TRUE(elem->IsHome()) << name;
    EXPECT_GE(elem->m_count, 1) << name;
    // Compared exactly: the slide has to set the icon on its own place at the end, not stop close
    // to it.
    EXPECT_EQ(elem->GetNode().LocalPosition().y, elem->m_zero.y) << name;
  }
  const auto& lines = eng::Log::Lines();
  // The routine's last word in the log; finding it shows that the routine ran to its end.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "끝났다."), lines.end());
  album->Close();
  // Closing the album hides the whole ending view that holds it, so nothing of it stays over the
  // game.
  EXPECT_FALSE(Shown("MainGame/ingame/views/views/ending"));
}

}  // namespace
