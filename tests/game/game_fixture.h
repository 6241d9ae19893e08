// Helpers for tests of the game on its own scene and content.
#pragma once

#include <string>

#include "engine/app/harness.h"
#include "game/content/manager.h"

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

}  // namespace game_test
