// The recollections: the stored code, a line a day, the popup each line queues, codes read back
// from a record, the finished count, and the presses on the things in the rooms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/flow/steps.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/game_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "game/title/new_game.h"
#include "game/touch/cursor.h"
#include "game/touch/recollection.h"
#include "game/views/recollect_popup.h"
#include "game/views/view_manager.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"
#include "tests/game/rooms_fixture.h"

namespace {

using GameData::Recollect::Data;
using GameData::Recollect::Manager;

// A step as it began: its kind and, for a popup, the text it shows.
struct Begun {
  // The first fixture fills text and data for RecollectPopup steps alone. The press fixture below
  // also fills text for Remind and Thinking. The data pointer is borrowed from the manager and
  // stays null for other kinds.
  std::string kind;
  std::string text;
  Data* data = nullptr;
};

// Tests the recollections without a scene: the managers are created by hand, a test sets the day,
// calls Touch on an entry and drains the queue to see which popups were asked for. The entry's
// code, the copy in its record and the manager's counts are then compared.
struct RecollectTest : ::testing::Test {
  game::World world;
  Manager* recollections = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Action::Manager* queue = nullptr;
  std::vector<Begun> begun;

  void SetUp() override {
    auto& text = game_test::Content();
    // The chain stops at the first load that fails. The texts are loaded before the recollections,
    // whose names, lines and talks the tests compare.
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
    // Logs a step when it begins, not when it is queued, so begun stays empty until the queue is
    // run.
    queue->SetObserver([this](const Action::iData& step) {
      Begun b{step.KindName(), {}, nullptr};
      if (auto* popup = dynamic_cast<const Action::Helper::RecollectPopup*>(&step)) {
        b.text = popup->m_text;
        b.data = popup->m_data;
      }
      begun.push_back(std::move(b));
    });
  }

  // Moves the calendar alone and runs no change of day. Touch puts this number into the hundreds
  // of the code, so day 4 gives 4xx.
  void Day(int day) { flow->m_situation.m_current_Day = day; }
  // An unknown key is reported but then dereferenced, since ASSERT cannot be used in a function
  // that returns a value. Pass keys that exist in the content.
  Data& Get(const std::string& key) {
    Data* d = recollections->Find(key);
    EXPECT_NE(d, nullptr) << key;
    return *d;
  }
  // Runs the queue until it is empty; the steps begun since the last call.
  std::vector<Begun> Drain() {
    // Update begins the next step, and one that waits is released by its own kind name, as closing
    // its view would do. The limit of 50 turns keeps a step that never ends from hanging the test.
    for (int i = 0; i < 50 && (queue->QueuedCount() || queue->Current()); ++i) {
      queue->Update();
      if (queue->Current() && queue->Current()->isWait) queue->Next(queue->Current()->KindName());
    }
    std::vector<Begun> out;
    // The swap hands over the log and leaves begun empty, so the next call returns only later
    // steps.
    out.swap(begun);
    return out;
  }
};

// A code is day * 100 + new digit * 10 + count of lines: 1312 is day 13, new, two lines. In 1394
// the digit 9 becomes 1 and the count 4 becomes 3, giving 1313. A negative code turns into 10000,
// the code of an entry never touched.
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
  // From the untouched 10000 the first touch sets day 4, the new digit and one line: 400 + 10 + 1.
  // The record's copy is changed by the same call, with no separate save.
  EXPECT_EQ(umbrella.state, 411);
  EXPECT_EQ(umbrella.m_save->state, 411);
  EXPECT_TRUE(umbrella.TouchToday());
  auto steps = Drain();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, "RecollectPopup");
  EXPECT_EQ(steps[0].data, &umbrella);
  EXPECT_EQ(steps[0].text, umbrella.m_affirmation_individual[0]);
  // StageText has three rows in all cases: the lines written so far, then the dots for those still
  // to come.
  EXPECT_EQ(umbrella.StageText(), umbrella.m_affirmation_individual[0] + "\n" + D + "\n" + D);
  EXPECT_TRUE(recollections->IsNew());

  Day(5);
  ASSERT_TRUE(umbrella.Touch());
  EXPECT_EQ(umbrella.state, 512);  // still new: +1 only
  EXPECT_EQ(Drain().at(0).text, umbrella.m_affirmation_individual[1]);
  // Counts entries and not lines: two new lines of the same paragraph are still one.
  EXPECT_EQ(recollections->NewCount(), 1);

  Day(7);
  ASSERT_TRUE(umbrella.Touch());
  EXPECT_EQ(umbrella.state, 713);
  steps = Drain();
  ASSERT_EQ(steps.size(), 1u);
  // The third popup shows the element at index 3, the whole paragraph, and not the third single
  // line. The earlier two took theirs from m_affirmation_individual.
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
  // Handing out the entry is one step and clearing its mark another. After NextNew nothing is left
  // to hand out, so IsNew is false, yet the digit stays in the code until RemoveNew takes it away:
  // 211 becomes 201.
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
  // The tests write to the record and call LoadSave, as a loaded game would. The entry's own state
  // follows from that call and not from the assignment.
  picture.m_save->state = 1312;
  ring.m_save->state = 1399;  // no such count nor new digit
  recollections->LoadSave();
  EXPECT_EQ(picture.state, 1312);
  EXPECT_EQ(ring.state, 1313);
  // The corrected code goes back into the record as well, so 1399 does not survive there: its new
  // digit 9 is read as 1 and its count 9 as 3.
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
  // The empty body is intended: the call itself hands out the new entries one by one until it
  // returns null, as if each had been looked at. RemoveNew then clears the digits, 1312 to 1302.
  while (recollections->NextNew()) {
  }
  EXPECT_TRUE(recollections->RemoveNew());
  EXPECT_EQ(picture.state, 1302);
  // The record has been read three times by now with one finished entry in it. The count is still
  // 1, so LoadSave counts afresh and does not add to the old number.
  EXPECT_EQ(recollections->m_getCount, 1);
}

TEST_F(RecollectTest, AllIsWrittenOnlyWhenEveryParagraphIsAtThree) {
  // Showing a finished paragraph again (the statement view does) must not count it twice.
  Data& first = *recollections->m_affirmation.front();
  // Code 313 is day 3, new, all three lines, which is a finished paragraph.
  first.m_save->state = 313;
  recollections->LoadSave();
  for (int i = 0; i < 5; ++i) first.text();
  first.ChangeOld();
  EXPECT_EQ(recollections->m_getCount, 1);
  EXPECT_FALSE(recollections->IsGetAll());

  auto& base = *BaseData::Manager::Instance();
  BaseData::Hooks::Get().allRecollected = [this] { return recollections->IsGetAll(); };
  BaseData::Hooks::Get().partnerName = [] { return std::string("지아"); };
  // Finishes all but the last paragraph, so the whole answer hangs on that one entry.
  for (Data* d : recollections->m_affirmation)
    if (d != recollections->m_affirmation.back()) d->m_save->state = 313;
  recollections->LoadSave();
  EXPECT_FALSE(recollections->IsGetAll());
  Data& last = *recollections->m_affirmation.back();
  Day(4);
  last.Touch();
  // A second touch on the same day writes a second line: 411, then 412. Touch does not look at the
  // day itself; the limit of one line a day is kept by the press on the thing, which asks first
  // whether it was touched today.
  last.Touch();
  EXPECT_EQ(base.m_cloud.m_affidavit_partnerName, "");
  Day(5);
  last.Touch();  // the last line of the last paragraph
  EXPECT_TRUE(recollections->IsGetAll());
  // The partner's name reaches the cloud data with the touch that completes the last paragraph. It
  // was still empty after the two touches before, so neither a new line nor a nearly full set is
  // enough.
  EXPECT_EQ(base.m_cloud.m_affidavit_partnerName, "지아");
  EXPECT_EQ(base.m_cloud.m_affidavit_nickName, "  ");
  // The hooks outlive the test and one of them holds a pointer to this fixture, so both are
  // emptied before it goes away.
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
    // Init returns the first line and Next the following ones until it gives null, so a talk of
    // eight lines is one Init and seven successful calls of Next.
    std::vector<std::string> lines{d->m_talk->Init()};
    while (const std::string* l = d->m_talk->Next()) lines.push_back(*l);
    EXPECT_EQ(lines.size(), 8u) << d->m_eng;
  }
}

// ---- pressing the things in the rooms -------------------------------------------------------

// A step that holds the queue until released by its kind name.
struct Busy : Action::Step<Busy> {
  // The kind name is borrowed from a real step, because a waiting step is released by naming its
  // kind. Setting isWait in Do is what keeps the step current after the queue has begun it.
  static constexpr const char* kName = Action::Kind::Morning;
  void Do() override { isWait = true; }
};

// Presses the things in the laid rooms with the harness, so the whole path is covered: the tap
// finds the node, the press is refused or accepted and marked at the cursor, and an accepted one
// queues its step. The player starts alone at home, a state in which presses are accepted.
struct RecollectPressTest : game_test::RoomsTest {
  Manager* recollections = nullptr;
  std::vector<Begun> begun;

  void SetUp() override {
    SetUpRooms([this] {
      recollections = &Manager::CreateInstance();
      ASSERT_TRUE(recollections->LoadData(true));
    });
    recollections->InitInfo();
    eng::Log::SetEcho(false);
    queue->SetObserver([this](const Action::iData& step) {
      Begun b{step.KindName(), {}, nullptr};
      if (auto* popup = dynamic_cast<const Action::Helper::RecollectPopup*>(&step)) {
        b.text = popup->m_text;
        b.data = popup->m_data;
      }
      if (auto* r = dynamic_cast<const Action::Helper::Remind*>(&step)) b.text = r->m_thinks;
      if (auto* t = dynamic_cast<const Action::Helper::Thinking*>(&step)) b.text = t->m_thinking;
      begun.push_back(std::move(b));
    });
    player->m_situation.AloneIn();
    Lay("morningliving");
  }
  void Lay(const char* place) { places->Get(place)->Init_First(); }
  std::string Path(const std::string& place, const std::string& key) {
    return "MainGame/1/0/" + place + "/recollect/" + key;
  }
  // Joins the cursor's animation and its label into one string: "o:" with the thing's name for an
  // accepted press, "x:" with the reason for a refused one.
  std::string Mark() {
    eng::Node* cursor = Root().FindPath("MainGame/1/3/cursor");
    return cursor->Get<eng::Animator>()->Current() + ":" +
           cursor->Child(0)->Get<eng::Label>()->text;
  }
  std::string Code(const char* key) { return TextData::Manager::Instance().Code(key); }
  // Presses the thing, runs what it queued; the steps begun.
  std::vector<Begun> Press(const std::string& place, const std::string& key) {
    begun.clear();
    EXPECT_TRUE(h.Tap(Path(place, key))) << key;
    for (int i = 0; i < 20 && (queue->QueuedCount() || queue->Current()); ++i) {
      queue->Update();
      if (queue->Current() && queue->Current()->isWait) queue->Next(queue->Current()->KindName());
    }
    return begun;
  }
};

TEST_F(RecollectPressTest, EveryPlaceHoldsItsThingsEachWithAParagraph) {
  const std::pair<const char*, std::vector<const char*>> rooms[] = {
      {"morningliving", {"umbrella", "picture", "mug", "stub"}},
      {"eveningliving", {"key", "recipe", "ficus"}},
      {"bed", {"ring", "letter", "scarf"}},
  };
  for (const auto& [place, keys] : rooms) {
    ASSERT_NE(touch->GetAs<Touch::Recollection>(place, "recollect"), nullptr) << place;
    for (const char* key : keys) {
      eng::Node* n = Root().FindPath(Path(place, key));
      ASSERT_NE(n, nullptr) << key;
      EXPECT_NE(n->Get<s_recollect>(), nullptr) << key;
      // The cast is null for a collider of another shape, which the assert below reports before
      // the size is read. The least size of 0.9 each way keeps the things large enough to press.
      auto* box = dynamic_cast<eng::BoxCollider*>(n->Get<eng::Collider>());
      ASSERT_NE(box, nullptr) << key;
      EXPECT_GE(box->size.x, 0.9f) << key;
      EXPECT_GE(box->size.y, 0.9f) << key;
      ASSERT_NE(recollections->Find(key), nullptr) << key;
    }
  }
}

TEST_F(RecollectPressTest, TwoPressesADayWriteOneLineThenRemindItsThought) {
  flow->m_situation.m_current_Day = 4;
  Data& mug = *recollections->Find("mug");
  auto steps = Press("morningliving", "mug");
  EXPECT_EQ(Mark(), "o:" + mug.m_callName->GetText());
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, "RecollectPopup");
  EXPECT_EQ(steps[0].text, mug.m_affirmation_individual[0]);
  EXPECT_EQ(mug.state, 411);

  steps = Press("morningliving", "mug");  // the same day: its thought again, no line
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, "Remind");
  // With one line written, the thought is the one at index 0, the partner of that line. The
  // unchanged code 411 shows that the repeat wrote nothing.
  EXPECT_EQ(steps[0].text, mug.m_mess[0].String());
  EXPECT_EQ(mug.state, 411);

  flow->m_situation.m_current_Day = 5;
  EXPECT_EQ(Press("morningliving", "mug").at(0).text, mug.m_affirmation_individual[1]);
  flow->m_situation.m_current_Day = 7;
  steps = Press("morningliving", "mug");
  EXPECT_EQ(steps.at(0).text, mug.m_affirmation[3]);
  EXPECT_EQ(mug.state, 713);
  flow->m_situation.m_current_Day = 8;
  steps = Press("morningliving", "mug");  // finished: one of its three thoughts
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, "Remind");
  bool known = false;
  // The finished entry picks among its thoughts at random, so the test accepts whichever of them
  // came and does not expect a certain one.
  for (const auto& m : mug.m_mess) known = known || m.String() == steps[0].text;
  EXPECT_TRUE(known) << steps[0].text;
}

TEST_F(RecollectPressTest, RefusedWhileBusyAtMidnightAndOnADateButNotAtWork) {
  struct Case {
    const char* what;
    // Takes the fixture as a parameter, so the table's lambdas capture nothing and each row can
    // reach the queue, the clock or the player.
    std::function<void(RecollectPressTest&)> set;
    const char* mark;  // code text key of the refusal, or null: accepted
  };
  const std::vector<Case> cases = {
      {"busy", [](RecollectPressTest& t) { t.queue->Add(std::make_unique<Busy>()); t.queue->Update(); },
       "touch_wait"},
      {"midnight", [](RecollectPressTest& t) { t.flow->m_situation.m_eState = TimeFlow::Situation::State::midnight; },
       "touch_midnight"},
      {"date", [](RecollectPressTest& t) { t.player->m_situation.DateIn(); }, "touch_date"},
      {"at work", [](RecollectPressTest& t) { t.player->m_situation.Work(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an idle queue, a morning, a player alone and untouched recollections.
    // Without this the midnight of the second row would also refuse the rows after it.
    queue->InitInfo();
    flow->m_situation.m_eState = TimeFlow::Situation::State::morning;
    player->m_situation.AloneIn();
    recollections->InitInfo();
    c.set(*this);
    begun.clear();
    ASSERT_TRUE(h.Tap(Path("morningliving", "stub")));
    Data& stub = *recollections->Find("stub");
    if (c.mark) {
      EXPECT_EQ(Mark(), "x:" + Code(c.mark));
      EXPECT_EQ(stub.state, 10000);
    } else {
      // The queue has not been run yet, so the line is written by the press itself and not by the
      // popup that shows it.
      EXPECT_EQ(stub.GetCount(), 1);
    }
  }
}

TEST_F(RecollectPressTest, AThingWithNoRecollectionRowThinksOfNothing) {
  eng::Node* stub = Root().FindPath(Path("morningliving", "stub"));
  // The node's name is the key under which the recollection is looked up, so renaming it makes a
  // thing that has no row.
  stub->SetName("nothing_here");
  begun.clear();
  ASSERT_TRUE(h.Tap("MainGame/1/0/morningliving/recollect/nothing_here"));
  for (int i = 0; i < 5 && (queue->QueuedCount() || queue->Current()); ++i) queue->Update();
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0].kind, "Thinking");
  EXPECT_EQ(begun[0].text, Code("touch_object_nothing"));
}

// A thing with no paragraph (none in the content: one is made here) thinks one of its thoughts at
// random once a period, then its first thought until the next period.
TEST_F(RecollectPressTest, WithoutAParagraphARandomThoughtEachPeriodThenTheFirst) {
  Data& stub = *recollections->Find("stub");
  // Dropping the record is what makes the entry one without a paragraph. The press then takes the
  // path of plain thoughts and leaves the code at 10000.
  stub.m_save.reset();
  auto* things = touch->GetAs<Touch::Recollection>("morningliving", "recollect");
  ASSERT_NE(things, nullptr);
  auto* script = Root().FindPath(Path("morningliving", "stub"))->Get<s_recollect>();
  const int before = things->count;
  for (int period = 0; period < 2; ++period) {
    auto steps = Press("morningliving", "stub");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, "Remind");
    // The press stores the period's number in the thing's script. While the two numbers agree, a
    // further press gives the first thought; Create moves the count on, which makes the next press
    // random again.
    EXPECT_EQ(script->current, things->count);
    steps = Press("morningliving", "stub");
    EXPECT_EQ(steps.at(0).text, stub.m_mess[0].String());
    things->Create();  // the next period
  }
  EXPECT_EQ(things->count, before + 2);
  EXPECT_EQ(stub.state, 10000);  // nothing written
  // The count starts again at 0 after 99, so it does not grow without end.
  things->count = 99;
  things->Create();
  EXPECT_EQ(things->count, 0);
  EXPECT_TRUE(things->IsShown());
}

// ---- the popup in the game ------------------------------------------------------------------

struct RecollectPopupTest : ::testing::Test {
  eng::Harness h{game_test::GameScene(1.0f / 30)};
  game::World world;
  Manager* recollections = nullptr;
  GameUI::RecollectPopup* popup = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    game::StartNewGame(true, "");
    Action::Manager::Instance()->InitInfo();  // the first morning's tutorial is not ours here
    recollections = Manager::Instance();
    popup = GameUI::RecollectPopup::Instance();
    ASSERT_NE(popup, nullptr);
  }
};

TEST_F(RecollectPopupTest, TheThirdLineShowsTheWholeParagraphWithTheReplayUnlessThereIsNoTalk) {
  Data& ring = *recollections->Find("ring");
  auto* flow = TimeFlow::Manager::Instance();
  flow->m_situation.m_current_Day = 4;
  ring.Touch();
  h.Frames(2);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->m_title->text, ring.m_callName->GetText() + " (1/3)");
  EXPECT_FALSE(popup->m_fight->ActiveSelf());
  EXPECT_TRUE(popup->m_current && popup->m_current->m_picture->ActiveSelf());
  // The popup holds its queue step while it is open. It has to be closed before the next touch, or
  // the next popup would stay behind it in the queue.
  popup->Close();
  flow->m_situation.m_current_Day = 5;
  ring.Touch();
  h.Frames(2);
  popup->Close();
  flow->m_situation.m_current_Day = 7;
  ring.Touch();
  h.Frames(2);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->m_title->text, ring.m_callName->GetText() + " (3/3)");
  EXPECT_EQ(popup->m_text->text, ring.m_affirmation[3]);
  EXPECT_TRUE(popup->m_fight->ActiveSelf());
  EXPECT_EQ(GameUI::Manager::Instance()->ViewsJson(), "[\"recollectpopup\"]");
  popup->Close();

  Data& scarf = *recollections->Find("scarf");
  scarf.m_talk.reset();  // a paragraph without its conversation
  // Two lines written on day 7, one touch short of the end, so a single touch on day 9 brings the
  // full paragraph. The talk is taken away first, which leaves the missing talk as the difference
  // from the ring above.
  scarf.state = 712;
  flow->m_situation.m_current_Day = 9;
  scarf.Touch();
  h.Frames(2);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->m_title->text, scarf.m_callName->GetText() + " (3/3)");
  EXPECT_FALSE(popup->m_fight->ActiveSelf());
  popup->Fight();  // nothing to replay: the popup stays
  EXPECT_TRUE(popup->IsOpen());
}

TEST_F(RecollectPopupTest, ItRisesFromBelowAndClosingReleasesItAndRemindsTheThought) {
  Data& letter = *recollections->Find("letter");
  TimeFlow::Manager::Instance()->m_situation.m_current_Day = 3;
  std::vector<std::string> began;
  Action::Manager::Instance()->SetObserver(
      [&](const Action::iData& s) { began.push_back(s.KindName()); });
  letter.Touch();
  // Given before any frame has run, so the message is already there when the popup opens. Closing
  // then leads to the Remind step expected as the last one begun.
  popup->SetMessage("생각");
  h.Frames(2);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_TRUE(popup->IsRising());
  float rise = popup->Rise();
  EXPECT_GT(rise, 0.2f);
  EXPECT_LT(popup->m_panel->Position().y, GameUI::RecollectPopup::kStartY + rise);
  // The way divided by the speed is the time the panel needs; the extra 0.2 s covers rounding to
  // whole frames. Afterwards it must rest at start plus rise and not beyond it.
  h.Seconds(rise / GameUI::RecollectPopup::kSpeed + 0.2f);
  EXPECT_FALSE(popup->IsRising());
  EXPECT_NEAR(popup->m_panel->Position().y, GameUI::RecollectPopup::kStartY + rise, 1e-4);
  EXPECT_TRUE(Action::Manager::Instance()->CheckCurrent("RecollectPopup"));
  popup->Close();
  h.Frames(2);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(Action::Manager::Instance()->CheckCurrent("RecollectPopup"));
  ASSERT_FALSE(began.empty());
  EXPECT_EQ(began.back(), "Remind");
}

// A thought that replaces a walking remind ends the remind: the walk's talk events are not held
// for good, and the player still gets to the desk.
TEST_F(RecollectPopupTest, AThoughtOverARemindLetsTheWalkGoOn) {
  auto& self = Player::Manager::Instance()->m_situation;
  TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
  // A text of 21 syllables, long enough for the remind to be still under way when the thought
  // comes three frames later. The assert on IsMoveingTalk makes sure of that, as the test would
  // prove nothing otherwise.
  Action::Scene::Remind("가나다라마바사아자차카타파하가나다라마바사");
  h.Frames(3);
  ASSERT_TRUE(self.IsMoveingTalk);
  Action::Scene::Think("생각");
  h.Frames(3);
  EXPECT_FALSE(self.IsMoveingTalk);
  // The flag alone could be cleared while the walk stays stuck, so the player is followed until he
  // works, for at most 240 seconds.
  EXPECT_TRUE(game_test::Until(h, 240, [&] { return self.IsWorking(); }));
}

}  // namespace
