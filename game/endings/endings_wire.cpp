/*
 * Joins the endings to the loaded scene and gives the ending steps their entry points.
 * WireIntoGame needs the scene tree in place: it loads the tables, checks the three nodes, then
 * connects the manager, the panel and the closing circle in turn. OpenEndingScene and
 * OpenClosingCircle work on that panel and circle later.
 */
#include "game/endings/endings_wire.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/day/time_flow.h"
#include "game/endings/ending_info.h"
#include "game/endings/ending_manager.h"
#include "game/endings/ingame_album.h"
#include "game/persistence/base_data.h"
#include "game/touch/touch.h"

namespace Ending {

namespace {
constexpr const char* kEndings = "MainGame/endings";
constexpr const char* kView = "MainGame/ingame/views/views/ending";
constexpr const char* kCircle = "MainGame/ingame/views/overlay/blackhole";

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}
}  // namespace

bool WireIntoGame(eng::Node& root, std::string* error) {
  Manager& endings = Manager::CreateInstance();
  std::string why;
  if (!endings.LoadData(&why)) return Fail(error, why);
  eng::Node* panel = root.FindPath(kEndings);
  eng::Node* view = root.FindPath(kView);
  eng::Node* circle = root.FindPath(kCircle);
  if (!panel) return Fail(error, std::string("the scene has no node ") + kEndings);
  if (!view) return Fail(error, std::string("the scene has no node ") + kView);
  if (!circle) return Fail(error, std::string("the scene has no node ") + kCircle);

  // The view: child 0 the panel, child 1 the in-game album.
  eng::Node* ending = view->Child(0);
  eng::Node* ingame = view->Child(1);
  if (!ending) return Fail(error, std::string(kView) + " has no panel");
  endings.Connect(*panel, ingame);
  // Connect sets m_ingame, so this follows it. The in-game album is optional: without child 1 of
  // the view the wiring goes on.
  if (endings.m_ingame) endings.m_ingame->InitData();
  if (ingame) ingame->SetActive(false);
  GameUI::EndingInfo::CreateInstance().Connect(*ending);
  GameUI::BlackHole::CreateInstance().Connect(*circle);
  // Needs the icons that Connect handed to the records.
  endings.SetFromBaseData();

  if (eng::Engine::HasCurrent())
    eng::Engine::Current().GetScene().Publish("ending", [] {
      // The manager is looked up at each call, so the published function holds no pointer that
      // could go stale.
      Manager* m = Manager::Instance();
      return m ? m->StateJson() : std::string("{}");
    });
  return true;
}

bool OpenEndingScene(const std::string& name) {
  GameUI::EndingInfo& info = GameUI::EndingInfo::CreateInstance();
  if (name.empty()) {
    info.OpenNormal();
    return true;
  }
  return info.OpenSpecial(name);
}

void OpenClosingCircle() {
  // The circle opens at 0, 0, 0 when there is no bed or the bed has no object.
  eng::Vec3 at{0, 0, 0};
  if (Touch::Manager* touch = Touch::Manager::Instance())
    if (Touch::Data* bed = touch->Get("bed", "bed"); bed && bed->gameObject())
      at = bed->gameObject()->Position();
  GameUI::BlackHole::CreateInstance().Open(at);
}

}  // namespace Ending
