// `eighteen run` on the engine fixture: scripted play, dumps, determinism and errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "tools/eighteen/run.h"

namespace {

// Builds the options for a harness on the test fixture. The asset folder is made absolute from the
// compiled-in source directory, so the tests don't depend on the folder they are started from.
eng::HarnessOptions FixtureOptions(uint64_t seed = 1) {
  eng::HarnessOptions o;
  o.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/tests/fixture";
  o.scene = "fixture.scene.xml";
  o.seed = seed;
  return o;
}

// Walks the dumped tree depth first and returns the label of the node whose path matches. A
// missing path, a node without a label and an empty label all come back as "", so a test that
// expects text fails in these cases.
std::string FindLabel(const nlohmann::json& node, const std::string& path) {
  if (node.value("path", "") == path) return node.value("label", "");
  // value() returns a temporary array, which the range-for keeps alive for the whole loop. A leaf
  // without "children" gets the empty default and ends the recursion.
  for (auto& c : node.value("children", nlohmann::json::array())) {
    std::string s = FindLabel(c, path);
    if (!s.empty()) return s;
  }
  return "";
}

TEST(RunTool, FixtureScriptTapsTheButtonAndDumps) {
  eng::Harness h(FixtureOptions());
  ASSERT_TRUE(h.Ok()) << h.Error();
  std::string error;
  // The last word of wait-log is its time limit in seconds, and the words before it are the text
  // to wait for. The two taps name the same button, once by path and once by @ id, so "Tapped 2"
  // below needs both forms to work.
  ASSERT_TRUE(tool::PlayScript(h, R"(# the fixture comes up, a tap changes the label
wait-log [fixture] ready 2
tap Fixture/button
tap @s_fixture_button
seconds 2.1
)",
                               "play.txt", &error))
      << error;
  nlohmann::json d = tool::Dump(h);
  EXPECT_EQ(FindLabel(d["tree"][0], "Fixture/button/label"), "Tapped 2");
  EXPECT_EQ(FindLabel(d["tree"][0], "Fixture/clock"), "2 s");
  EXPECT_TRUE(d["game"].is_object());
}

// Plays one script in two fresh harnesses with seed 7 and compares the whole serialised dumps. A
// dumped value that depended on real time or on state left over from the first run would break the
// match.
TEST(RunTool, SameScriptSameSeedSameDump) {
  const char* script = "frames 30\ntap Fixture/button\ndrag Fixture/button 1 0 5\nseconds 1.5\n";
  std::string dumps[2];
  for (auto& out : dumps) {
    eng::Harness h(FixtureOptions(7));
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(tool::PlayScript(h, script, "s", &error)) << error;
    out = tool::Dump(h).dump();
  }
  EXPECT_EQ(dumps[0], dumps[1]);
}

// The expected texts start with the script name handed to PlayScript and a line number that counts
// from 1: the first case fails in its second line and so gives "s:2:". The match is on a part of
// the message, so more text may follow.
TEST(RunTool, FailuresSayWhereAndWhat) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"frames 1\ntap Fixture/nothing\n", "s:2: no active node at Fixture/nothing"},
      {"wait-active Fixture/none 0.2\n", "s:1: timed out waiting for Fixture/none"},
      {"wait-log never said 0.1\n", "s:1: timed out waiting for the log line 'never said'"},
      {"jump 3\n", "s:1: unknown command 'jump'"},
      {"frames many\n", "s:1: usage: frames N"},
      {"clock yesterday\n", "s:1: usage: clock ISO-TIME"},
  };
  // These scripts are meant to fail, so log echo is switched off for the loop and back on after
  // it, for the tests that run later in the same process.
  eng::Log::SetEcho(false);
  for (auto& c : cases) {
    eng::Harness h(FixtureOptions());
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    EXPECT_FALSE(tool::PlayScript(h, c.script, "s", &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  eng::Log::SetEcho(true);
}

// Runs the built program through the shell, unlike the tests above, which call the tool's
// functions directly. It therefore also covers argument parsing and the exit status.
TEST(RunTool, CommandLineExitStatus) {
  namespace fs = std::filesystem;
  std::string bin = std::string(EIGHTEEN_BUILD_DIR) + "/eighteen";
  ASSERT_TRUE(fs::exists(bin));
  fs::path dir = fs::temp_directory_path() / "eighteen-run-test";
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before the program started below reads it.
  std::ofstream(dir / "ok.txt") << "frames 3\ndump " << (dir / "d.json").string() << "\n";
  std::ofstream(dir / "bad.txt") << "tap Fixture/missing\n";
  auto run = [&](const std::string& args) {
    // The result is compared only with 0, because the way std::system encodes a failing exit
    // status depends on the platform.
    return std::system((bin + " run " + args + " >/dev/null 2>&1").c_str());
  };
  EXPECT_EQ(run((dir / "ok.txt").string()), 0);
  EXPECT_TRUE(fs::exists(dir / "d.json"));
  EXPECT_NE(run((dir / "bad.txt").string()), 0);
  // The same ok.txt passed above, so the failures here and in the next check come from the option
  // and not from the script.
  EXPECT_NE(run("--scene missing.scene.xml " + (dir / "ok.txt").string()), 0);
  EXPECT_NE(run("--dt nope " + (dir / "ok.txt").string()), 0);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The development entry boots the game's scene and walks the first morning into work.
TEST(RunTool, DevNewGameWalksTheFirstMorning) {
  namespace fs = std::filesystem;
  std::string bin = std::string(EIGHTEEN_BUILD_DIR) + "/eighteen";
  fs::path dir = fs::temp_directory_path() / "eighteen-dev-test";
  fs::create_directories(dir);
  // Both dumps come from one run: the first after 1 s, the second 21 s later, so b.json shows
  // where the same day has moved on to.
  std::ofstream(dir / "walk.txt") << "seconds 1\ndump " << (dir / "a.json").string()
                                  << "\nseconds 21\ndump " << (dir / "b.json").string() << "\n";
  // A failed run has to stop the test here, since parsing a dump that was not written would throw
  // in read().
  ASSERT_EQ(
      std::system((bin + " run --dev-new-game " + (dir / "walk.txt").string() + " >/dev/null 2>&1")
                      .c_str()),
      0);
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in);
  };
  nlohmann::json a = read("a.json"), b = read("b.json");
  EXPECT_EQ(a["game"]["row"], nlohmann::json::parse(R"(["startbed","morningliving"])"));
  EXPECT_EQ(a["game"]["timeOfDay"], "morning");
  EXPECT_EQ(a["game"]["player"]["money"], 10000);
  EXPECT_EQ(b["game"]["row"][0], "inwork");  // the rooms scrolled by
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The game itself boots headless to its title, and the title's direct new game starts a day.
TEST(RunTool, GameBootsToTheTitleAndStartsADay) {
  namespace fs = std::filesystem;
  std::string bin = std::string(EIGHTEEN_BUILD_DIR) + "/eighteen";
  fs::path dir = fs::temp_directory_path() / "eighteen-game-test";
  fs::create_directories(dir);
  // One run writes both dumps: a.json once the boot has had its 10 s, b.json 6 s after the tap on
  // the title's button.
  std::ofstream(dir / "boot.txt")
      // The boot takes about 8 s of game time (0.1 s a stage); 10 leaves room for more stages.
      << "seconds 10\ndump " << (dir / "a.json").string()
      << "\ntap MainGame/mainpage/title/buttons/fastnew\nseconds 6\ndump "
      << (dir / "b.json").string() << "\n";
  ASSERT_EQ(std::system(
                (bin + " run --game " + (dir / "boot.txt").string() + " >/dev/null 2>&1").c_str()),
            0);
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in);
  };
  nlohmann::json a = read("a.json"), b = read("b.json");
  EXPECT_EQ(a["game"]["page"], "title");
  EXPECT_EQ(a["game"]["boot"]["done"], true);
  EXPECT_EQ(b["game"]["page"], "ingame");
  EXPECT_EQ(b["game"]["day"], 1);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The motion sensor's three states and the unpressed pointer, as scripts set them.
TEST(RunTool, AccelFormsSetTheMotionState) {
  // The expected reading is compared with exact equality, so the numbers have to pass through
  // script and dump in double precision; 0.1 rounded to float would already differ. With no
  // earlier reading, "none" and "waiting" report 0, 0, -1.
  struct Case {
    const char* script;
    const char* state;
    std::vector<double> accel;
  } cases[] = {
      {"accel 0.1 -0.2 -0.97\n", "ready", {0.1, -0.2, -0.97}},
      {"accel none\n", "absent", {0, 0, -1}},
      {"accel waiting\n", "waiting", {0, 0, -1}},
      // A reading after "none" makes the sensor ready again.
      {"accel none\naccel 0 0.5 -0.8\n", "ready", {0, 0.5, -0.8}},
      // "none" keeps the last reading, which then means nothing.
      {"accel 0.3 0 -0.9\naccel none\n", "absent", {0.3, 0, -0.9}},
  };
  for (auto& c : cases) {
    eng::Harness h(FixtureOptions());
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(tool::PlayScript(h, c.script, "s", &error)) << c.script << error;
    nlohmann::json d = tool::Dump(h);
    EXPECT_EQ(d["motion"]["state"], c.state) << c.script;
    EXPECT_EQ(d["motion"]["accel"].get<std::vector<double>>(), c.accel) << c.script;
  }
}

TEST(RunTool, MotionAndPointerUsageErrors) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"accel\n", "s:1: usage: accel X Y Z (in g) | accel none | accel waiting"},
      {"accel 0 0\n", "s:1: usage: accel X Y Z"},
      {"accel nothing\n", "s:1: usage: accel X Y Z"},
      {"accel none now\n", "s:1: usage: accel X Y Z"},
      {"accel 0 0 -1 2\n", "s:1: usage: accel X Y Z"},
      {"pointer 1\n", "s:1: usage: pointer X Y (world units)"},
      {"pointer left 2\n", "s:1: usage: pointer X Y (world units)"},
      {"press Fixture/button\npointer 1 1\n", "s:2: pointer: the pointer is held"},
  };
  eng::Log::SetEcho(false);
  for (auto& c : cases) {
    eng::Harness h(FixtureOptions());
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    EXPECT_FALSE(tool::PlayScript(h, c.script, "s", &error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
  }
  eng::Log::SetEcho(true);
}

// A hover over the button neither presses nor taps it, a release without a press does nothing,
// and the engine keeps the hover's position; a real tap afterwards still lands.
TEST(RunTool, PointerMovesUnpressedAndPressesNothing) {
  eng::Harness h(FixtureOptions());
  ASSERT_TRUE(h.Ok()) << h.Error();
  std::string error;
  // The pointer first goes to 3, 2 and then onto the button at 0, -1.6, the spot that tap-at hits
  // further down. The five frames give the button time to react if a hover wrongly counted as a
  // press.
  ASSERT_TRUE(tool::PlayScript(h, "wait-log [fixture] ready 2\npointer 3 2\npointer 0 -1.6\n"
                                  "frames 5\n", "s", &error)) << error;
  nlohmann::json d = tool::Dump(h);
  EXPECT_EQ(FindLabel(d["tree"][0], "Fixture/button/label"), "Tap me");
  EXPECT_EQ(d["pointer"]["down"], false);
  EXPECT_NEAR(d["pointer"]["world"][0].get<double>(), 0, 1e-3);
  EXPECT_NEAR(d["pointer"]["world"][1].get<double>(), -1.6, 1e-3);
  eng::Node* button = h.GetScene().Resolve("Fixture/button");
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->LocalScale().x, 1.0f);  // its press look never came

  h.ReleaseAt({0, -1.6f, 0});  // a release with nothing held
  h.Frames(1);
  EXPECT_EQ(FindLabel(tool::Dump(h)["tree"][0], "Fixture/button/label"), "Tap me");

  // The same harness goes on, so "Tapped 1" also proves that neither the hover nor the stray
  // release was counted. The closing move leaves the pointer at x = -4 for the last check.
  ASSERT_TRUE(tool::PlayScript(h, "tap-at 0 -1.6\npointer -4 1\n", "s", &error)) << error;
  d = tool::Dump(h);
  EXPECT_EQ(FindLabel(d["tree"][0], "Fixture/button/label"), "Tapped 1");
  EXPECT_NEAR(d["pointer"]["world"][0].get<double>(), -4, 1e-3);
}

}  // namespace

