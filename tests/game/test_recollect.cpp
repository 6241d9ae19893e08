// The recollections: the stored code, a line a day, the popup each line queues, codes read back
// from a record, the finished count, and the presses on the things in the rooms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/flow/steps.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/game_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "tests/game/game_fixture.h"

namespace {

using GameData::Recollect::Data;
using GameData::Recollect::Manager;

// A step as it began: its kind and, for a popup, the text it shows.
struct Begun {
  std::string kind;
  std::string text;
  Data* data = nullptr;
};

struct RecollectTest : ::testing::Test {
  game::World world;
  Manager* recollections = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Action::Manager* queue = nullptr;
  std::vector<Begun> begun;

  void SetUp() override {
    auto& text = game_test::Content();
    ASSERT_TRUE(text.LoadFirst() && text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    Save::Manager::CreateInstance();
    BaseData::Manager::CreateInstance();
    queue = &Action::Manager::CreateInstance();
    Player::Manager::CreateInstance();
    flow = &TimeFlow::Manager::CreateInstance();
    recollections = &Manager::CreateInstance();
    std::string error;
    ASSERT_TRUE(recollections->LoadData(true, &error)) << error;
    recollections->InitInfo();
    queue->SetObserver([this](const Action::iData& step) {
      Begun b{step.KindName(), {}, nullptr};
      if (auto* popup = dynamic_cast<const Action::Helper::RecollectPopup*>(&step)) {
        b.text = popup->m_text;
        b.data = popup->m_data;
      }
      begun.push_back(std::move(b));
    });
  }

  void Day(int day) { flow->m_situation.m_current_Day = day; }
  Data& Get(const std::string& key) {
    Data* d = recollections->Find(key);
    EXPECT_NE(d, nullptr) << key;
    return *d;
  }
  // Runs the queue until it is empty; the steps begun since the last call.
  std::vector<Begun> Drain() {
    for (int i = 0; i < 50 && (queue->QueuedCount() || queue->Current()); ++i) {
      queue->Update();
      if (queue->Current() && queue->Current()->isWait) queue->Next(queue->Current()->KindName());
    }
    std::vector<Begun> out;
    out.swap(begun);
    return out;
  }
};

TEST(RecollectCode, ARecordsCodeIsPutInRange) {
  struct Case {
    int stored, read;
  } cases[] = {
      {10000, 10000}, {1312, 1312}, {1302, 1302}, {1319, 1313},  // count above 3 is finished
      {1352, 1312},   {1394, 1313}, {-1, 10000},  {3, 3},        // any new digit is 1
  };
  for (const Case& c : cases) EXPECT_EQ(Data::Normalise(c.stored), c.read) << c.stored;
}

TEST_F(RecollectTest, OneLineADayEachWithItsPopupAndTheThirdTheWholeParagraph) {
  Data& umbrella = Get("umbrella");
  ASSERT_TRUE(umbrella.HasParagraph());
  EXPECT_EQ(umbrella.state, 10000);
  EXPECT_FALSE(umbrella.TouchToday());
  const std::string D = umbrella.dotdotdot;
  EXPECT_EQ(umbrella.StageText(), D + "\n" + D + "\n" + D);

  Day(4);
  ASSERT_TRUE(umbrella.Touch());
  EXPECT_EQ(umbrella.state, 411);
  EXPECT_EQ(umbrella.m_save->state, 411);
  EXPECT_TRUE(umbrella.TouchToday());
  auto steps = Drain();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, "RecollectPopup");
  EXPECT_EQ(steps[0].data, &umbrella);
  EXPECT_EQ(steps[0].text, umbrella.m_affirmation_individual[0]);
  EXPECT_EQ(umbrella.StageText(), umbrella.m_affirmation_individual[0] + "\n" + D + "\n" + D);
  EXPECT_TRUE(recollections->IsNew());

  Day(5);
  ASSERT_TRUE(umbrella.Touch());
  EXPECT_EQ(umbrella.state, 512);  // still new: +1 only
  EXPECT_EQ(Drain().at(0).text, umbrella.m_affirmation_individual[1]);
  EXPECT_EQ(recollections->NewCount(), 1);

  Day(7);
  ASSERT_TRUE(umbrella.Touch());
  EXPECT_EQ(umbrella.state, 713);
  steps = Drain();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].text, umbrella.m_affirmation[3]);
  EXPECT_TRUE(umbrella.CanTalk());
  EXPECT_EQ(recollections->m_getCount, 1);

  Day(8);
  EXPECT_FALSE(umbrella.Touch());  // finished: nothing more is written
  EXPECT_EQ(umbrella.state, 713);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(RecollectTest, ALineSeenInTheStatementLosesItsMarkAndTheNextTouchMarksItAgain) {
  Data& mug = Get("mug");
  Day(2);
  mug.Touch();
  ASSERT_EQ(recollections->NextNew(), &mug);
  EXPECT_FALSE(recollections->IsNew());
  EXPECT_TRUE(recollections->RemoveNew());
  EXPECT_EQ(mug.state, 201);
  Day(3);
  mug.Touch();
  EXPECT_EQ(mug.state, 312);  // new again: +11
  EXPECT_EQ(recollections->NewCount(), 1);
}

TEST_F(RecollectTest, ALoadedRecordIsReadNormalised) {
  Data& picture = Get("picture");
  Data& ring = Get("ring");
  picture.m_save->state = 1312;
  ring.m_save->state = 1399;  // no such count nor new digit
  recollections->LoadSave();
  EXPECT_EQ(picture.state, 1312);
  EXPECT_EQ(ring.state, 1313);
  EXPECT_EQ(ring.m_save->state, 1313);
  EXPECT_EQ(recollections->NewCount(), 2);
  EXPECT_EQ(recollections->m_getCount, 1);
  const std::string D = picture.dotdotdot;
  EXPECT_EQ(picture.StageText(), picture.m_affirmation_individual[0] + "\n" +
                                     picture.m_affirmation_individual[1] + "\n" + D);
  Day(13);
  EXPECT_TRUE(picture.TouchToday());
  // A code of today with no line is not "touched today".
  picture.m_save->state = 1300;
  recollections->LoadSave();
  EXPECT_FALSE(picture.TouchToday());
  // Looked at, then closed: the new digit goes, the rest stays.
  picture.m_save->state = 1312;
  recollections->LoadSave();
  while (recollections->NextNew()) {
  }
  EXPECT_TRUE(recollections->RemoveNew());
  EXPECT_EQ(picture.state, 1302);
  EXPECT_EQ(recollections->m_getCount, 1);
}

TEST_F(RecollectTest, AllIsWrittenOnlyWhenEveryParagraphIsAtThree) {
  // Showing a finished paragraph again (the statement view does) must not count it twice.
  Data& first = *recollections->m_affirmation.front();
  first.m_save->state = 313;
  recollections->LoadSave();
  for (int i = 0; i < 5; ++i) first.text();
  first.ChangeOld();
  EXPECT_EQ(recollections->m_getCount, 1);
  EXPECT_FALSE(recollections->IsGetAll());

  auto& base = *BaseData::Manager::Instance();
  BaseData::Hooks::Get().allRecollected = [this] { return recollections->IsGetAll(); };
  BaseData::Hooks::Get().partnerName = [] { return std::string("지아"); };
  for (Data* d : recollections->m_affirmation)
    if (d != recollections->m_affirmation.back()) d->m_save->state = 313;
  recollections->LoadSave();
  EXPECT_FALSE(recollections->IsGetAll());
  Data& last = *recollections->m_affirmation.back();
  Day(4);
  last.Touch();
  last.Touch();
  EXPECT_EQ(base.m_cloud.m_affidavit_partnerName, "");
  Day(5);
  last.Touch();  // the last line of the last paragraph
  EXPECT_TRUE(recollections->IsGetAll());
  EXPECT_EQ(base.m_cloud.m_affidavit_partnerName, "지아");
  EXPECT_EQ(base.m_cloud.m_affidavit_nickName, "  ");
  BaseData::Hooks::Get().allRecollected = nullptr;
  BaseData::Hooks::Get().partnerName = nullptr;
}

TEST_F(RecollectTest, TheContentGivesEveryParagraphItsThreeLinesAndATalk) {
  EXPECT_EQ(recollections->m_total.size(), 10u);
  EXPECT_EQ(recollections->m_affirmation.size(), 10u);
  for (Data* d : recollections->m_affirmation) {
    for (const std::string& line : d->m_affirmation_individual) EXPECT_FALSE(line.empty()) << d->m_eng;
    ASSERT_NE(d->m_talk, nullptr) << d->m_eng;
    EXPECT_EQ(d->m_talk->m_talk.size(), 8u);
    std::vector<std::string> lines{d->m_talk->Init()};
    while (const std::string* l = d->m_talk->Next()) lines.push_back(*l);
    EXPECT_EQ(lines.size(), 8u) << d->m_eng;
  }
}

}  // namespace
