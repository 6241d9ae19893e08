// The step queue's timing: one step begins per tick, waits hold it, releases by kind name.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "game/flow/steps.h"
#include "game/queue/step_queue.h"

namespace {

std::vector<std::string> g_runs;

class Quick : public Action::Step<Quick> {
 public:
  static constexpr const char* kName = "Quick";
  explicit Quick(std::string tag) : m_tag(std::move(tag)) {}
  void Do() override { g_runs.push_back(m_tag); }
  std::string m_tag;
};

class Holding : public Action::Step<Holding> {
 public:
  static constexpr const char* kName = "Holding";
  void Do() override {
    g_runs.push_back("holding");
    isWait = true;
  }
};

// A step that queues a follow-up, as a morning queues the wake-up.
class Chaining : public Action::Step<Chaining> {
 public:
  static constexpr const char* kName = "Chaining";
  void Do() override {
    g_runs.push_back("chaining");
    Action::Manager::Instance()->Add(std::make_unique<Quick>("follow-up"));
  }
};

struct QueueTest : ::testing::Test {
  game::World world;
  Action::Manager& q = Action::Manager::CreateInstance();
  void SetUp() override { g_runs.clear(); }
};

TEST_F(QueueTest, OneStepBeginsPerTickAndFollowUpsGoToTheBack) {
  q.Add(std::make_unique<Quick>("a"));
  q.Add(std::make_unique<Chaining>());
  q.Add(std::make_unique<Quick>("b"));
  EXPECT_TRUE(q.isWait());  // queued steps make the queue busy
  std::vector<std::vector<std::string>> per_tick;
  for (int i = 0; i < 5; ++i) {
    g_runs.clear();
    q.Update();
    per_tick.push_back(g_runs);
  }
  EXPECT_EQ(per_tick,
            (std::vector<std::vector<std::string>>{{"a"}, {"chaining"}, {"b"}, {"follow-up"}, {}}));
  EXPECT_FALSE(q.isWait());
  q.Update();  // an empty queue does nothing
  EXPECT_EQ(q.Current(), nullptr);
}

TEST_F(QueueTest, WaitingStepHoldsUntilReleasedByItsKindName) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  q.Add(std::make_unique<Holding>());
  q.Add(std::make_unique<Quick>("after"));
  q.Update();
  EXPECT_TRUE(q.CheckCurrent("Holding"));
  q.Update();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"holding"}));
  EXPECT_FALSE(q.Next("BubbleTalk"));  // wrong kind: still waiting, and logged
  EXPECT_TRUE(eng::Log::Contains("[Action] Next BubbleTalk while Holding is current"));
  EXPECT_TRUE(q.isWait());
  EXPECT_TRUE(q.Next("Holding"));
  q.Update();  // the first tick after the release only drops it
  EXPECT_EQ(g_runs, (std::vector<std::string>{"holding"}));
  EXPECT_TRUE(q.isWait());  // "after" is still queued
  q.Update();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"holding", "after"}));
  EXPECT_FALSE(q.Next("Holding"));  // nothing current
  eng::Log::SetEcho(true);
}

TEST_F(QueueTest, DeferredStepsWaitForTheMoverAndEnterTogetherInOrder) {
  q.DontMoveUpdate(std::make_unique<Quick>("first"));
  q.DontMoveUpdate(std::make_unique<Quick>("second"));
  EXPECT_FALSE(q.isWait());  // deferred steps do not make the queue busy
  q.Update();
  EXPECT_TRUE(g_runs.empty());
  q.EnqueueUpdater();
  EXPECT_EQ(q.DeferredCount(), 0u);
  q.Update();
  q.Update();
  EXPECT_EQ(g_runs, (std::vector<std::string>{"first", "second"}));
}

TEST_F(QueueTest, InitInfoDropsEverything) {
  q.Add(std::make_unique<Holding>());
  q.Update();
  q.Add(std::make_unique<Quick>("queued"));
  q.DontMoveUpdate(std::make_unique<Quick>("deferred"));
  q.InitInfo();
  EXPECT_FALSE(q.isWait());
  EXPECT_FALSE(q.Next("Holding"));
  EXPECT_EQ(q.StateJson(), R"({"current":null,"waiting":false,"queued":0,"deferred":0})");
}

// Views release a step by its kind name, and a search for the name must find the class: each
// kind's name is its own class's simple name (a name copied from the class above would leave
// that kind's view unable to release it).
template <class T>
std::string SimpleName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> full(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? full.get() : typeid(T).name();
  return name.substr(name.rfind(':') + 1);
}

template <class... Kinds>
void ExpectNamedByTheirClass() {
  ([] { EXPECT_EQ(std::string(Kinds().KindName()), SimpleName<Kinds>()); }(), ...);
}

TEST(StepKinds, EachKindIsNamedByItsClass) {
  using namespace Action::Helper;
  ExpectNamedByTheirClass<InfoMessage, OpenStore, Config, SaveUI, LoadUI, Explain, CutInPopup,
                          ItemInstall, BubbleItem, Thinking, Remind, BubbleTalk, MovingTalkInDate,
                          DontMoveSec, StartTutorial, WaitTutorial, WorkingStart, Working,
                          WorkingEnd, SelectWeek, OutDateStart, OutDate, OutDateEnd, InDateStart,
                          InDate, InDateEnd, DateTalking, StartSleep, Sleep, EndSleep, Morning,
                          WakeUp, EndingScene, EndingPartner, EndingPlayer>();
}

}  // namespace
