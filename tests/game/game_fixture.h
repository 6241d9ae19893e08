// Helpers for tests of the game on its own scene and content.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/app/harness.h"
#include "game/content/manager.h"
#include "game/queue/step.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "game/views/view_manager.h"

namespace game_test {

// A headless run of the game's scene (assets/scene/main.scene.xml).
inline eng::HarnessOptions GameScene(float dt = 1.0f / 60.0f) {
  eng::HarnessOptions o;
  o.assets_dir = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
  o.scene = "scene/main.scene.xml";
  o.dt = dt;
  return o;
}

// The content tables of the running world, read from the source tree's content folder.
inline TextData::Manager& Content() {
  auto& text = TextData::Manager::CreateInstance();
  text.SetReader(TextData::FolderReader(std::string(EIGHTEEN_SOURCE_DIR) + "/assets/doc/ver_1"));
  return text;
}

// A step of any kind that holds the queue until released by that kind, standing in for a step
// whose view a test drives by hand; `open` runs when it starts.
class Waiting : public Action::iData {
 public:
  explicit Waiting(std::string kind, std::function<void()> open = {})
      : m_kind(std::move(kind)), m_open(std::move(open)) {}
  void Do() override {
    if (m_open) m_open();
    isWait = true;
  }
  const char* KindName() const override { return m_kind.c_str(); }

 private:
  std::string m_kind;
  std::function<void()> m_open;
};

// Runs frames until `done` or `seconds` of game time have passed; whether it is done.
inline bool Until(eng::Harness& h, float seconds, const std::function<bool()>& done) {
  for (int i = 0; i < int(seconds / h.Dt()); ++i) {
    if (done()) return true;
    h.Frames(1);
  }
  return done();
}

// The main page's page of the moment ("startup", "title", "loading", "ingame", …).
inline std::string Page() {
  auto* m = MainPage::Manager::Instance();
  return m ? m->Page() : "";
}

// The game booted as the player meets it, up to its title.
inline bool BootToTitle(eng::Harness& h) {
  h.Cloud().SetPoster(h.GetEngine().Poster());
  return game::BeginBoot(h.GetScene()) && Until(h, 30, [] { return Page() == "title"; });
}

// The gate every find passes: the found-item box holds the queue until a touch. Once its icon
// has landed, a tap on the box closes it; true when it tapped. Call it in any loop that plays on
// past a find (a flight still under way: false, play the next frame).
inline constexpr const char kEvidenceBox[] = "MainGame/ingame/views/views/evidenceinfo/box";
inline bool PassEvidenceBox(eng::Harness& h) {
  Action::Manager* queue = Action::Manager::Instance();
  const Action::iData* c = queue ? queue->Current() : nullptr;
  if (!c || !c->isWait || std::string(c->KindName()) != Action::Kind::EvidenceInfoBox) return false;
  GameUI::Manager* views = GameUI::Manager::Instance();
  if (!views || !views->m_evidenceInfoBox.IsOpen() || views->m_evidenceInfoBox.IsFlying())
    return false;
  return h.Tap(kEvidenceBox);
}

}  // namespace game_test
