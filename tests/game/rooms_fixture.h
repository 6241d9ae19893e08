// The rooms of the game's own scene with their touchables, for tests of the touchables: content,
// records, the queue, the couple, the day cycle, the touch marker and the places, each made as the
// boot makes them, without the title or a new game.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"
#include "game/touch/touch.h"
#include "game/world/place.h"
#include "tests/game/game_fixture.h"

namespace game_test {

struct RoomsTest : ::testing::Test {
  game::World world;
  eng::Harness h{GameScene()};
  Touch::Manager* touch = nullptr;
  Player::Manager* player = nullptr;
  Partner::Manager* partner = nullptr;
  TimeFlow::Manager* flow = nullptr;
  Action::Manager* queue = nullptr;
  Place::Manager* places = nullptr;

  // `beforeTouches` runs once the couple, the day cycle and the marker exist, before the
  // touchables are made and bound (the tables they bind to go there).
  void SetUpRooms(const std::function<void()>& beforeTouches = {}) {
    ASSERT_TRUE(h.Ok()) << h.Error();
    auto& text = Content();
    ASSERT_TRUE(text.LoadFirst() && text.LoadXml1() && text.LoadXml2() && text.LoadXml3());
    eng::Node& root = Root();
    root.FindPath("MainGame/1")->SetActive(true);
    Save::Manager::CreateInstance();
    queue = &Action::Manager::CreateInstance();
    player = &Player::Manager::CreateInstance();
    partner = &Partner::Manager::CreateInstance();
    flow = &TimeFlow::Manager::CreateInstance();
    Cursor::CreateInstance().Connect(*root.FindPath("MainGame/1/3"));
    if (beforeTouches) beforeTouches();
    touch = &Touch::Manager::CreateInstance();
    touch->LoadStaffXml();
    places = &Place::Manager::CreateInstance();
    places->LoadPlaceXml();
    places->LoadPlace(*root.FindPath("MainGame/1/0"));
    touch->InitData();
  }
  void SetUp() override { SetUpRooms(); }
  void TearDown() override { eng::Log::SetEcho(true); }

  eng::Node& Root() { return h.GetScene().Root(); }
};

}  // namespace game_test
