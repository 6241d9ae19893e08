// The engine contract: lifecycle order, messages, routines and time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"
#include "tests/engine/scene_fixture.h"

namespace {

// Checks the order in which scripts are created, started, messaged, switched off and quit, then
// how routines wait and how frame time is scaled. A recorder script appends "node:hook" strings to
// one global list, so each lifecycle test clears that list, acts on a scene loaded by a harness,
// and compares the list exactly. The list outlives the tests, so one that skips the clearing sees
// entries left by the one before. The routine tests instead pass pointers to local counters and
// vectors into coroutines, then run frames and read what was written.
std::vector<std::string> g_calls;

// Records every hook with its node's name.
class s_test_recorder : public eng::Script {
 public:
  // Messages are found by the string registered here, and the handler's signature decides which
  // argument is accepted: Value takes an int, Text a string, Ping nothing. A handler left out of
  // this list cannot be reached by SendMessage.
  static void Describe(eng::ScriptDesc<s_test_recorder>& d) {
    d.message("Ping", &s_test_recorder::Ping);
    d.message("Value", &s_test_recorder::Value);
    d.message("Text", &s_test_recorder::Text);
    d.field("m_tag", &s_test_recorder::m_tag);
  }
  void Awake() override { Rec("awake"); }
  void OnEnable() override { Rec("enable"); }
  void OnDisable() override { Rec("disable"); }
  void Start() override { Rec("start"); }
  // Silent unless m_log_updates is set. Otherwise every frame would add an entry for each active
  // node and break the exact comparisons.
  void Update() override {
    if (m_log_updates) Rec("update");
  }
  void OnQuit() override { Rec("quit"); }
  void Ping() { Rec("ping"); }
  void Value(int v) { Rec("int " + std::to_string(v)); }
  void Text(std::string s) { Rec("text " + s); }
  // Joins node, hook and tag: Value(7) on node b gives "b:int 7". The scene below sets no m_tag,
  // so nothing follows the hook there.
  void Rec(const std::string& what) { g_calls.push_back(GetNode().Name() + ":" + what + m_tag); }
  std::string m_tag;
  bool m_log_updates = false;
};
ENG_SCRIPT(s_test_recorder);

// Node c is authored inactive under an active parent, which lets the tests separate loading a node
// from activating it.
const char* kTree = R"(<scene>
  <node name="a"><script type="s_test_recorder"/>
    <node name="b"><script type="s_test_recorder"/></node>
    <node name="c" active="false"><script type="s_test_recorder"/></node>
  </node>
</scene>)";

TEST(Lifecycle, CreatedAndActivatedInTreeOrderStartedNextFrame) {
  testutil::QuietLog quiet;
  testutil::TempAssets a;
  g_calls.clear();
  eng::Harness h(testutil::Options(a, kTree));
  ASSERT_TRUE(h.Ok()) << h.Error();
  // Nodes loaded inactive are not created until they are first activated.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  g_calls.clear();
  // Start waits for the first frame after activation, so it shows up only now, and not for c.
  h.Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:start", "b:start"}));

  g_calls.clear();
  eng::Node* c = h.GetScene().Resolve("a/c");
  // Awake and OnEnable run inside SetActive itself, since no frame passes before the check. The
  // list is not cleared until c has started, so the later check sees the whole sequence.
  c->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:awake", "c:enable"}));
  // A message in the frame of activation arrives before "first updated".
  c->SendMessage("Ping");
  h.Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:awake", "c:enable", "c:ping", "c:start"}));

  g_calls.clear();
  // Switching off the parent reaches its active descendants in tree order. c is among them because
  // it was activated above.
  h.GetScene().Resolve("a")->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:disable", "b:disable", "c:disable"}));
  g_calls.clear();
  h.GetScene().Resolve("a")->SetActive(true);
  // Created once only; started once only.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:enable", "b:enable", "c:enable"}));
  // Two more frames leave the count at the three enables, so no second start was recorded.
  h.Frames(2);
  EXPECT_EQ(g_calls.size(), 3u);

  // Quit reaches every created script, each time the page goes away.
  g_calls.clear();
  // The second call is not suppressed: two calls give two full rounds in tree order.
  h.GetEngine().Quit();
  h.GetEngine().Quit();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:quit", "b:quit", "c:quit", "a:quit", "b:quit",
                                               "c:quit"}));
}

TEST(Lifecycle, MessagesAreDroppedForInactiveNodesAndTypeChecked) {
  testutil::QuietLog quiet;
  testutil::TempAssets a;
  g_calls.clear();
  eng::Harness h(testutil::Options(a, kTree));
  ASSERT_TRUE(h.Ok()) << h.Error();
  g_calls.clear();
  eng::Node* b = h.GetScene().Resolve("a/b");
  eng::Node* c = h.GetScene().Resolve("a/c");
  c->SendMessage("Ping");  // inactive: dropped, not queued
  b->SendMessage("Value", eng::Arg{7});
  b->SendMessage("Text", eng::Arg{std::string("hi")});
  b->SendMessage("Nothing");                            // no handler: nothing happens
  b->SendMessage("Value", eng::Arg{std::string("x")});  // wrong type: logged, ignored
  b->SendMessage("Ping", eng::Arg{3});                  // a plain handler ignores the argument
  // Activating c now proves the earlier Ping was not kept for it: only awake and enable appear.
  c->SetActive(true);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"b:int 7", "b:text hi", "b:ping", "c:awake", "c:enable"}));
  EXPECT_TRUE(eng::Log::Contains("Value on a/b (s_test_recorder) does not take a string"));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  testutil::QuietLog quiet;
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, kTree));
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* b = h.GetScene().Resolve("a/b");
  g_calls.clear();
  h.GetScene().Destroy(b);
  // Destroy only marks the node, so until the frame ends the pointer stays valid and the parent
  // still counts two children.
  EXPECT_TRUE(h.GetScene().Alive(b));
  EXPECT_EQ(h.GetScene().Resolve("a")->ChildCount(), 2);
  h.Frames(1);
  EXPECT_FALSE(h.GetScene().Alive(b));
  EXPECT_EQ(h.GetScene().Resolve("a")->ChildCount(), 1);
  // Indices close up after a removal: b was a/0, and now c is, even though c is inactive.
  EXPECT_EQ(h.GetScene().Resolve("a/0")->Name(), "c");
}

// ---- routines ----------------------------------------------------------------------------

class s_test_routines : public eng::Script {
 public:
  static void Describe(eng::ScriptDesc<s_test_routines>&) {}
  // Counts before it waits, so starting it already gives 1 and each resumed frame adds one. It has
  // no end of its own and stops only when its node is switched off or the scene goes away.
  eng::Routine EveryFrame(int* count) {
    for (;;) {
      ++*count;
      co_await eng::NextFrame{};
    }
  }
  eng::Routine Twice(std::vector<double>* at) {
    at->push_back(eng::Engine::Current().GetTime().time);
    co_await eng::Seconds{0.1f};
    at->push_back(eng::Engine::Current().GetTime().time);
    co_await eng::Seconds{0.25f};
    at->push_back(eng::Engine::Current().GetTime().time);
  }
  eng::Routine Child(std::vector<std::string>* out) {
    out->push_back("child begins");
    co_await eng::Seconds{0.05f};
    out->push_back("child ends");
  }
  // Awaiting Child runs it up to its own first wait within the same call, and Parent goes on only
  // when Child has finished. The condition captures locals by reference, which works because they
  // live in the suspended coroutine. flag stays false, so the third evaluation ends the wait with
  // waits at 3.
  eng::Routine Parent(std::vector<std::string>* out) {
    out->push_back("parent begins");
    co_await Child(out);
    out->push_back("parent resumes");
    bool flag = false;
    int waits = 0;
    co_await eng::Until{[&] { return ++waits >= 3 || flag; }};
    out->push_back("until held after " + std::to_string(waits));
  }
  // Switching off its own node does not cut the routine short in mid-run. It is dropped at the
  // next co_await, so the last line is not reached.
  eng::Routine SwitchesSelfOff(std::vector<std::string>* out) {
    out->push_back("before");
    GetNode().SetActive(false);
    out->push_back("after (still running to the next wait)");
    co_await eng::NextFrame{};
    out->push_back("never");
  }
};
ENG_SCRIPT(s_test_routines);

const char* kRoutineScene =
    R"(<scene><node name="r"><script type="s_test_routines"/></node></scene>)";

TEST(Routines, RunAtOnceThenResumeAtMostOncePerFrame) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, kRoutineScene));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* s = h.GetScene().Resolve("r")->Get<s_test_routines>();
  int count = 0;
  s->StartRoutine(s->EveryFrame(&count));
  EXPECT_EQ(count, 1);  // ran up to its first wait when started
  h.Frames(5);
  EXPECT_EQ(count, 6);
}

TEST(Routines, WaitOnScaledTime) {
  testutil::TempAssets a;
  auto opt = testutil::Options(a, kRoutineScene);
  opt.dt = 0.05f;
  eng::Harness h(opt);
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* s = h.GetScene().Resolve("r")->Get<s_test_routines>();
  std::vector<double> at;
  s->StartRoutine(s->Twice(&at));
  h.Frames(2);
  ASSERT_EQ(at.size(), 2u);  // 0.1 s = two frames of 0.05
  EXPECT_NEAR(at[1] - at[0], 0.1, 1e-6);
  // At time scale 10 the 0.25 s wait passes within one frame of 0.05 s real time.
  h.GetEngine().SetTimeScale(10);
  // The frame advances scaled time by 0.05 * 10 = 0.5 s, more than the 0.25 s asked for, so one
  // frame is enough.
  h.Frames(1);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(h.GetEngine().GetTime().dt, 0.5f, 1e-6);
}

TEST(Routines, AwaitingARoutineAndAConditionAndEndingByDeactivation) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, kRoutineScene));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* s = h.GetScene().Resolve("r")->Get<s_test_routines>();
  std::vector<std::string> out;
  eng::RoutineId id = s->StartRoutine(s->Parent(&out));
  EXPECT_EQ(out, (std::vector<std::string>{"parent begins", "child begins"}));
  h.Frames(10);
  EXPECT_EQ(out, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                           "parent resumes", "until held after 3"}));
  EXPECT_FALSE(s->RoutineRunning(id));

  out.clear();
  int count = 0;
  eng::RoutineId loop = s->StartRoutine(s->EveryFrame(&count));
  // Deactivation ends the routine rather than pausing it: the id stops running at once, and three
  // frames after reactivation count is still 1.
  h.GetScene().Resolve("r")->SetActive(false);
  EXPECT_FALSE(s->RoutineRunning(loop));
  h.GetScene().Resolve("r")->SetActive(true);
  h.Frames(3);
  EXPECT_EQ(count, 1);  // never resumed after reactivation

  s->StartRoutine(s->SwitchesSelfOff(&out));
  // The routine leaves r inactive, which the refused start below depends on.
  h.Frames(3);
  EXPECT_EQ(out, (std::vector<std::string>{"before", "after (still running to the next wait)"}));
  // Starting on an inactive node is refused and logged.
  testutil::QuietLog quiet;
  // Id 0 means that no routine was started.
  EXPECT_EQ(s->StartRoutine(s->EveryFrame(&count)), 0u);
  EXPECT_TRUE(eng::Log::Contains("cannot start a routine on inactive node r"));
}

TEST(Time, ClampScaleAndSmoothing) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, kRoutineScene));
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Engine& e = h.GetEngine();
  e.Frame(5.0);  // a hidden tab comes back: one giant frame
  EXPECT_NEAR(e.GetTime().unscaled_dt, 1.0f / 3.0f, 1e-6);
  e.SetTimeScale(2);
  // At scale 2 a 0.01 s frame gives a dt of 0.02. The many frames let the smoothed value forget
  // the giant frame before it, and its tolerance is wider because it only approaches 0.02.
  for (int i = 0; i < 200; ++i) e.Frame(0.01);
  EXPECT_NEAR(e.GetTime().dt, 0.02f, 1e-6);
  EXPECT_NEAR(e.GetTime().smooth_dt, 0.02f, 1e-4);  // the average has settled
}

}  // namespace
