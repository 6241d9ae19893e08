// The browser entry point: loads the saved data from IndexedDB, boots the game (or, with
// "?fixture=1", the engine's fixture scene chosen at build time) and runs it from the page's
// animation frames.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/web/web_device.h"
#include "engine/web/web_js.h"
#include "engine/web/web_platform.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/evidence/evidence.h"
#include "game/investigation/items.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/new_game.h"
#include "game/touch/touch.h"

#ifndef EIGHTEEN_WEB_SCENE
#define EIGHTEEN_WEB_SCENE "tests/fixture/fixture.scene.xml"
#endif
// Where the game's own assets are packaged: beside the fixture, or as the assets themselves.
#ifndef EIGHTEEN_WEB_GAME_ROOT
#define EIGHTEEN_WEB_GAME_ROOT "/game"
#endif
#ifndef EIGHTEEN_WEB_VERSION
#define EIGHTEEN_WEB_VERSION "0.0.0"
#endif

extern "C" int eighteen_js_dev_evidence(char* buf, int cap);

namespace {

constexpr char kAssetsDir[] = "/assets";
constexpr char kDataDir[] = "/Data";

std::unique_ptr<eng::Engine> g_engine;
std::unique_ptr<game::World> g_world;
double g_last_ms = 0;

void RunFrame() {
  double now = emscripten_get_now();
  // A 120 Hz screen calls twice as often as the game's 60 frames a second: skip the extra calls
  // (a millisecond of slack keeps a 60 Hz screen from dropping to 30).
  auto* device = static_cast<eng::web::WebDevice*>(g_engine->GetPlatform().device.get());
  int fps = device ? device->TargetFps() : 0;
  if (fps > 0 && now - g_last_ms < 1000.0 / fps - 1.0) return;
  double dt = (now - g_last_ms) / 1000.0;
  g_last_ms = now;
  g_engine->Frame(dt);
}

// "?dev=night": the first day skipped to its bedtime. The row holds the bedroom alone in the
// evening's light, the partner sits in bed and the first morning's opening walk is dropped; the
// walk into the bedroom lays the player down and the game's own night follows (midnight, the
// fade, the thought, the partner's phone lit).
void SkipToFirstBedtime() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  if (!flow) return;
  if (Action::Manager* queue = Action::Manager::Instance()) queue->InitInfo();
  flow->m_situation.m_eState = TimeFlow::Situation::State::evening;
  flow->Close();
  flow->m_loop = &flow->m_weekday;
  const auto& loop = flow->m_weekday;
  flow->m_flow_current =
      static_cast<int>(std::find(loop.begin(), loop.end(), "bed") - loop.begin()) %
      static_cast<int>(loop.size());
  flow->AddLoop(false);
  flow->m_situation.Evening(false);
  if (Partner::Manager* partner = Partner::Manager::Instance()) partner->m_location.SitInBed();
  flow->m_scenMover.InitInfo();
}

// "&evidence=KEY,KEY": the items found silently, as the player would have found them before.
void FindDevEvidence() {
  char buf[256];
  int n = eighteen_js_dev_evidence(buf, sizeof buf);
  if (n <= 0 || n >= int(sizeof buf)) return;
  auto* ledger = GameData::Evidence::Manager::Instance();
  std::string keys(buf, size_t(n));
  for (size_t at = 0; ledger && at <= keys.size();) {
    size_t end = std::min(keys.find(',', at), keys.size());
    if (end > at)
      if (GameData::Evidence::Data* item = ledger->Find(keys.substr(at, end - at)))
        item->Get(false);
    at = end + 1;
  }
}

}  // namespace

extern "C" {

// "?fixture=1": the engine's fixture scene instead of the game (glue.js).
int eighteen_js_fixture();

// Called by the page once /Data holds what IndexedDB kept and the fonts are loaded.
EMSCRIPTEN_KEEPALIVE void eighteen_start() {
  if (g_engine) return;
  eng::EngineConfig config;
  // The game boots from its start-up page; the development entry starts a new game at once.
  const bool fixture = eighteen_js_fixture() != 0;
  const int devEntry = fixture ? 0 : eighteen_js_dev_new_game();
  const bool dev = devEntry != 0;
  std::string scene = fixture ? EIGHTEEN_WEB_SCENE : "scene/main.scene.xml";
  config.assets_dir = fixture ? kAssetsDir : EIGHTEEN_WEB_GAME_ROOT;
  eighteen_js_set_assets_root(config.assets_dir.c_str());
  g_engine = std::make_unique<eng::Engine>(
      eng::web::MakeWebPlatform({.version = EIGHTEEN_WEB_VERSION, .data_dir = kDataDir}), config);

  std::string error;
  if (!g_engine->LoadScene(scene, &error)) {
    eng::Log::Write("[web] the scene could not be loaded: " + error);
    eighteen_js_show_error(("The scene could not be loaded.\n" + error).c_str());
    return;
  }
  if (!fixture) g_world = std::make_unique<game::World>();
  if (dev) {
    if (!game::WireGame(&error)) {
      eng::Log::Write("[web] the game could not start: " + error);
      eighteen_js_show_error(("The game could not start.\n" + error).c_str());
      return;
    }
    game::StartNewGame(true, "");
    // "?dev=fight": the mailbox's quarrel comes in the first evening's living room.
    if (devEntry == 2)
      if (Player::Manager* player = Player::Manager::Instance())
        player->m_situation.FightAfternoon(true);
    if (devEntry == 3) SkipToFirstBedtime();
    FindDevEvidence();
  } else if (!fixture && !game::BeginBoot(g_engine->GetScene())) {
    eighteen_js_show_error("The game could not start.\nThe scene has no start-up page.");
    return;
  }
  eighteen_js_engine_started();
  g_last_ms = emscripten_get_now();
  emscripten_set_main_loop(RunFrame, 0, false);
}

// A testing aid for the look scripts, only while the developer switch is on: "money N" sets the
// money, "buy KEY" gives an item, "shop" opens the fortune teller's shop, "install tbag" or
// "install recorder" flies a planted device's icon, "find KEY" finds an item as a press does (its
// box, then its thought). Anything else does nothing.
EMSCRIPTEN_KEEPALIVE void eighteen_dev_popups(const char* command) {
  if (!g_engine || !DevTools::Switch::Tools() || !command) return;
  std::string c(command);
  std::string word = c.substr(0, c.find(' '));
  std::string arg = c.size() > word.size() + 1 ? c.substr(word.size() + 1) : std::string();
  auto* items = GameData::Item::Manager::Instance();
  if (word == "money") {
    if (Player::Manager* player = Player::Manager::Instance()) {
      player->m_money.Minus(player->m_money.GetInt());
      player->m_money.Plus(std::atoi(arg.c_str()));
    }
  } else if (word == "buy" && items) {
    if (GameData::Item::Data* item = items->Find(arg)) item->Buy();
  } else if (word == "shop") {
    Action::Scene::OpenFortuneTeller();
  } else if (word == "install" && items) {
    Touch::Manager* touch = Touch::Manager::Instance();
    Touch::Data* object = touch ? touch->Get("bed", arg) : nullptr;
    GameData::Item::Installation* device = items->Install(arg == "tbag" ? "tracker" : "recorder");
    if (!object || !device) return;
    if (device->IsNothing()) device->Buy();
    Action::Scene::StartItemInstall(*object);
    device->Install();
  } else if (word == "find") {
    auto* ledger = GameData::Evidence::Manager::Instance();
    if (GameData::Evidence::Data* item = ledger ? ledger->Find(arg) : nullptr) item->Get(true);
  }
}

// Pointer events in device pixels: kind 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void eighteen_pointer(int kind, float x, float y) {
  if (!g_engine) return;
  eng::Vec2 px{x, y};
  if (kind == 0) {
    g_engine->PointerDown(px);
  } else if (kind == 1) {
    g_engine->PointerMove(px);
  } else {
    g_engine->PointerUp(px);
  }
}

// The page was hidden or is going away: it may never come back, so quit hooks run now.
EMSCRIPTEN_KEEPALIVE void eighteen_page_hidden() {
  eng::Log::Write("[web] page hidden");
  if (g_engine) g_engine->Quit();
  eighteen_js_sync_data();
}

}  // extern "C"

int main() {
  // Returns at once; the page calls eighteen_start when the data folder is ready.
  eighteen_js_prepare_data(kDataDir);
  return 0;
}
