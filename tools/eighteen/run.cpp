/*
 * Plays a script of text commands against a headless engine harness and writes the running state
 * out as JSON when asked. RunMain reads the options, loads the whole script, builds the harness,
 * boots the game or starts a new one if told to, then hands over to PlayScript. PlayScript carries
 * out one command per line in order, so each line works on the state left by those before it, and
 * stops at the first failure. Its dump command calls Dump, which walks the active nodes through
 * NodeJson. The exit status is 0 for a finished script, 1 for a failure to load, start or play,
 * and 2 for bad usage.
 */
#include "tools/eighteen/run.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"
#include "game/core/world.h"
#include "game/devtools/dev_switch.h"
#include "game/evidence/evidence.h"
#include "game/title/boot.h"
#include "game/title/new_game.h"

namespace tool {

using nlohmann::json;

namespace {

// Recurses over a node and its active descendants. Keys with nothing to show are left out, so a
// reader of the JSON must treat a missing "scripts", "label", "picture" or "children" as none. The
// caller checks that the node itself is active.
json NodeJson(eng::Node& n) {
  json j;
  j["name"] = n.Name();
  j["path"] = n.Path();
  json scripts = json::array();
  for (auto& c : n.Components())
    if (auto* s = dynamic_cast<eng::Script*>(c.get())) scripts.push_back(s->Class().name);
  if (!scripts.empty()) j["scripts"] = scripts;
  if (auto* l = n.Get<eng::Label>()) j["label"] = l->text;
  // A sprite's picture wins over an image's; the image is looked at when there is no sprite or the
  // sprite has no picture.
  if (auto* s = n.Get<eng::Sprite>(); s && s->picture)
    j["picture"] = s->picture->name;
  else if (auto* i = n.Get<eng::Image>(); i && i->picture)
    j["picture"] = i->picture->name;
  json children = json::array();
  // An inactive child drops its whole subtree from the output, even descendants that are switched
  // on themselves.
  for (int i = 0; i < n.ChildCount(); ++i)
    if (n.Child(i)->ActiveInHierarchy()) children.push_back(NodeJson(*n.Child(i)));
  if (!children.empty()) j["children"] = children;
  return j;
}

// Splits on any run of whitespace, so no word is ever empty. Spacing inside the line is lost,
// which is why commands that take free text use Rest instead.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Everything after the first word, trimmed.
std::string Rest(const std::string& line) {
  // Spacing between the later words is kept: "type a  b" gives "a  b" with both spaces. A line of
  // one word gives an empty string.
  std::string t = eng::text::Trim(line);
  size_t sp = t.find_first_of(" \t");
  return sp == std::string::npos ? "" : eng::text::Trim(t.substr(sp + 1));
}

}  // namespace

json Dump(eng::Harness& h) {
  json j;
  auto& time = h.GetEngine().GetTime();
  j["frame"] = time.frame;
  // Six decimals keep the output short and steady: 1/60 is written as 0.016667.
  j["time"] = std::round(time.time * 1e6) / 1e6;
  json tree = json::array();
  // The root is not listed itself; "tree" starts with its active children.
  eng::Node& root = h.GetScene().Root();
  for (int i = 0; i < root.ChildCount(); ++i)
    if (root.Child(i)->ActiveInHierarchy()) tree.push_back(NodeJson(*root.Child(i)));
  j["tree"] = tree;
  // The pointer and the motion sensor as the engine sees them.
  const eng::Input& input = h.GetEngine().GetInput();
  // Widening to double before rounding removes the float's tail: 0.1f would otherwise print as
  // 0.10000000149, and here becomes 100 / 1000 = 0.1.
  auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
  j["pointer"] = {{"down", input.down}, {"world", {round3(input.world.x), round3(input.world.y)}}};
  eng::HeadlessDevice& device = h.Device();
  j["motion"] = {{"state", eng::MotionStateName(device.motion)},
                 {"accel",
                  {round3(device.acceleration.x), round3(device.acceleration.y),
                   round3(device.acceleration.z)}},
                 {"wanted", device.motion_wanted},
                 {"asks", device.motion_asks}};
  json game = json::object();
  // The publishers are called here, so the values are those of the moment of the dump.
  for (auto& [key, fn] : h.GetScene().Published()) {
    std::string text = fn();
    // With exceptions off, text that is not JSON comes back as a discarded value instead of
    // throwing. A publisher returning 12 is stored as a number, one returning hello as a plain
    // string.
    json parsed = json::parse(text, nullptr, false);
    game[key] = parsed.is_discarded() ? json(text) : parsed;
  }
  j["game"] = game;
  return j;
}

// Returns false at the first line that fails, with what earlier lines did left in place. The error
// pointer may be null; otherwise it receives the script name, line number and reason, as in
// "intro.txt:3: usage: frames N".
bool PlayScript(eng::Harness& h, const std::string& script, const std::string& name,
                std::string* error) {
  std::istringstream in(script);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = name + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before blank lines and # comments are skipped, so the number matches what an editor
    // shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& cmd = w[0];
    // Counts the arguments without the command word. It has to be tested before w[i] is read,
    // because num does no bounds check; the branches below turn a wrong count into nullopt, so
    // that one test covers both a missing and a malformed number.
    auto need = [&](size_t n) { return w.size() == n + 1; };
    auto num = [&](size_t i) { return eng::text::ParseFloat(w[i]); };
    if (cmd == "frames") {
      auto n = need(1) ? eng::text::ParseInt(w[1]) : std::nullopt;
      if (!n || *n < 0) return fail("usage: frames N");
      h.Frames(*n);
    } else if (cmd == "seconds") {
      auto s = need(1) ? num(1) : std::nullopt;
      if (!s || *s < 0) return fail("usage: seconds S");
      h.Seconds(*s);
    } else if (cmd == "tap" || cmd == "press" || cmd == "release") {
      // PATH must be a single word: a space inside it makes two arguments and ends in the usage
      // error.
      if (!need(1)) return fail("usage: " + cmd + " PATH");
      bool ok = cmd == "tap" ? h.Tap(w[1]) : cmd == "press" ? h.Press(w[1]) : h.Release(w[1]);
      if (!ok) return fail("no active node at " + w[1]);
    } else if (cmd == "tap-at") {
      auto x = need(2) ? num(1) : std::nullopt;
      auto y = need(2) ? num(2) : std::nullopt;
      if (!x || !y) return fail("usage: tap-at X Y (world units)");
      h.TapAt({*x, *y, 0});
    } else if (cmd == "drag") {
      // Numbers start at word 2 because word 1 is the path: "drag PATH 1.5 0 20" moves by (1.5, 0)
      // over 20 frames.
      auto dx = need(4) ? num(2) : std::nullopt;
      auto dy = need(4) ? num(3) : std::nullopt;
      auto frames = need(4) ? eng::text::ParseInt(w[4]) : std::nullopt;
      if (!dx || !dy || !frames || *frames < 1) return fail("usage: drag PATH DX DY FRAMES");
      if (!h.Drag(w[1], {*dx, *dy}, *frames)) return fail("no active node at " + w[1]);
    } else if (cmd == "pointer") {
      auto x = need(2) ? num(1) : std::nullopt;
      auto y = need(2) ? num(2) : std::nullopt;
      if (!x || !y) return fail("usage: pointer X Y (world units)");
      if (!h.PointerAt({*x, *y, 0}))
        return fail("pointer: the pointer is held (a press without its release)");
    } else if (cmd == "accel") {
      // A reading makes the sensor ready; "none" takes it away, "waiting" leaves it unsettled.
      const char* usage = "usage: accel X Y Z (in g) | accel none | accel waiting";
      if (need(1) && w[1] == "none") {
        h.SetMotion(eng::MotionState::Absent);
      } else if (need(1) && w[1] == "waiting") {
        h.SetMotion(eng::MotionState::Waiting);
      } else {
        auto x = need(3) ? num(1) : std::nullopt;
        auto y = need(3) ? num(2) : std::nullopt;
        auto z = need(3) ? num(3) : std::nullopt;
        if (!x || !y || !z) return fail(usage);
        // The reading is handed over before the state turns Ready, so the state changes only once
        // the new values are in place.
        h.SetAcceleration({*x, *y, *z});
        h.SetMotion(eng::MotionState::Ready);
      }
    } else if (cmd == "network") {
      if (!need(1) || (w[1] != "on" && w[1] != "off")) return fail("usage: network on|off");
      h.SetNetwork(w[1] == "on");
    } else if (cmd == "type") {
      h.TypeText(Rest(line));
    } else if (cmd == "clock") {
      if (!need(1) || !h.SetClock(w[1])) return fail("usage: clock ISO-TIME");
    } else if (cmd == "wait-active") {
      if (w.size() != 2 && w.size() != 3) return fail("usage: wait-active PATH [SECONDS]");
      float limit = 10;
      if (w.size() == 3) {
        auto s = num(2);
        if (!s) return fail("usage: wait-active PATH [SECONDS]");
        limit = *s;
      }
      if (!h.WaitActive(w[1], limit))
        return fail("timed out waiting for " + w[1] + " to be active");
    } else if (cmd == "wait-log") {
      std::string text = Rest(line);
      float limit = 10;
      // A numeric last word is taken as the limit only if some text stands before it. "wait-log
      // game saved 3" waits up to 3 seconds for "game saved", while "wait-log 3" looks for the
      // text "3" with the default of 10. Text that ends in a number therefore needs an explicit
      // limit after it.
      if (w.size() >= 3)
        if (auto s = eng::text::ParseFloat(w.back())) {
          limit = *s;
          // Searching from the end cuts off the last word even when the same digits occur earlier
          // in the text.
          text = eng::text::Trim(text.substr(0, text.rfind(w.back())));
        }
      if (text.empty()) return fail("usage: wait-log TEXT [SECONDS]");
      if (!h.WaitLog(text, limit)) return fail("timed out waiting for the log line '" + text + "'");
    } else if (cmd == "dump") {
      if (!need(1)) return fail("usage: dump FILE");
      // Opening truncates the file, so a second dump to the same name replaces the first.
      std::ofstream out(w[1]);
      if (!out) return fail("cannot write " + w[1]);
      out << Dump(h).dump(2) << "\n";
      if (!out) return fail("cannot write " + w[1]);
    } else if (cmd == "evidence") {
      // Sets up what the player found before: the item found silently (no box, no thought).
      auto* ledger = GameData::Evidence::Manager::Instance();
      // A wrong argument count, a ledger that does not exist and an unknown key all end as null
      // and share one message.
      GameData::Evidence::Data* item = need(1) && ledger ? ledger->Find(w[1]) : nullptr;
      if (!item) return fail("usage: evidence KEY (an item of the evidence table, in a game)");
      item->Get(false);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  return true;
}

namespace {
void Usage() {
  std::cerr << "usage: eighteen run [--seed N] [--dt S] [--data DIR] [--lang L] [--clock ISO]\n"
               "                    [--offline] [--assets DIR] [--scene FILE] [--dev-tools] [--all-written] [--game | "
               "--dev-new-game] SCRIPT\n"
               "SCRIPT is a file of commands, or - for standard input.\n"
               "--dev-new-game boots the game's scene and starts a new game on the first morning.\n"
               "--dev-tools shows the developer aids (the settings' minigame panel).\n"
               "--all-written (with --dev-tools) counts every recollection as obtained.\n"
               "--game boots the game itself: start-up page, then the title.\n";
}
}  // namespace

// Options are applied from left to right as they are read, and the first bad one ends the run
// before the harness is built.
int RunMain(const std::vector<std::string>& args) {
  eng::HarnessOptions opt;
  // Until the game's own boot exists, the engine fixture is what runs.
  opt.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/tests/fixture";
  opt.scene = "fixture.scene.xml";
  std::string script_file;
  bool dev_new_game = false;
  bool boot_game = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and steps past it. With nothing left it returns false, the option's
    // own branch is not taken, and the option falls through to the "unknown or incomplete"
    // message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--offline") {
      opt.offline = true;
    } else if (a == "--game") {
      boot_game = true;
      // Overwrites the folder and scene chosen so far, so --assets or --scene must come after
      // --game or --dev-new-game to have effect.
      opt.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
      opt.scene = "scene/main.scene.xml";
    } else if (a == "--dev-new-game") {
      dev_new_game = true;
      opt.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
      opt.scene = "scene/main.scene.xml";
    } else if (a == "--dev-tools") {
      DevTools::Switch::SetTools(true);  // the developer aids (the minigame panel) show
    } else if (a == "--all-written") {
      DevTools::Switch::SetAllWritten(true);  // a testing aid: only with --dev-tools
    } else if (a == "--seed" && value(v)) {
      auto n = eng::text::ParseInt64(v);
      // The comma operator makes 2 the returned value once the message has been printed.
      if (!n || *n < 0) return std::cerr << "eighteen run: --seed takes a whole number\n", 2;
      opt.seed = static_cast<uint64_t>(*n);
    } else if (a == "--dt" && value(v)) {
      auto f = eng::text::ParseFloat(v);
      if (!f || *f <= 0 || *f > 1)
        return std::cerr << "eighteen run: --dt takes seconds in (0, 1]\n", 2;
      opt.dt = *f;
    } else if (a == "--data" && value(v)) {
      opt.data_dir = v;
    } else if (a == "--lang" && value(v)) {
      opt.language = v;
    } else if (a == "--clock" && value(v)) {
      opt.clock = v;
    } else if (a == "--assets" && value(v)) {
      opt.assets_dir = v;
    } else if (a == "--scene" && value(v)) {
      // A lone "-" is let through, since it names standard input as the script.
      opt.scene = v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::cerr << "eighteen run: unknown or incomplete option " << a << "\n";
      Usage();
      return 2;
    } else if (script_file.empty()) {
      script_file = a;
    } else {
      std::cerr << "eighteen run: one script only\n";
      return 2;
    }
  }
  if (script_file.empty()) {
    Usage();
    return 2;
  }
  std::string script;
  if (script_file == "-") {
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    script = ss.str();
  } else {
    std::ifstream in(script_file);
    if (!in) return std::cerr << "eighteen run: cannot read " << script_file << "\n", 1;
    std::ostringstream ss;
    ss << in.rdbuf();
    script = ss.str();
  }
  // Built after the script has been read, so an unreadable script file fails without starting the
  // engine.
  eng::Harness harness(opt);
  if (!harness.Ok()) {
    std::cerr << "eighteen run: " << harness.Error() << "\n";
    return 1;
  }
  game::World world;  // ends before the engine it points into
  if (boot_game && !game::BeginBoot(harness.GetScene())) {
    std::cerr << "eighteen run: the boot did not start\n";
    return 1;
  }
  if (dev_new_game) {
    std::string error;
    // The new game is started only if the wiring succeeded; otherwise its error text is printed
    // and the script is not played.
    if (!game::WireGame(&error)) {
      std::cerr << "eighteen run: " << error << "\n";
      return 1;
    }
    game::StartNewGame(true, "");
  }
  std::string error;
  if (!PlayScript(harness, script, script_file, &error)) {
    std::cerr << "eighteen run: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tool
