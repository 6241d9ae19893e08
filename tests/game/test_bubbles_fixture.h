// A new game on the real scene with the in-game views wired, for the bubble and choice tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/view_manager.h"
#include "tests/game/game_fixture.h"

namespace views_test {

using game_test::Waiting;

struct ViewsTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  GameUI::Manager* views = nullptr;
  Action::Manager* queue = nullptr;

  void SetUp() override {
    ASSERT_TRUE(h.Ok()) << h.Error();
    std::string error;
    ASSERT_TRUE(game::WireGame(&error)) << error;
    views = GameUI::Manager::Instance();
    ASSERT_NE(views, nullptr) << "the boot wires the views";
    game::StartNewGame(true, "");
    queue = Action::Manager::Instance();
    // Whatever the first morning queued (the tutorial) is not these tests' business.
    queue->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;  // and no opening walk
    Player::Manager::Instance()->SetPos(-1);                       // the resting line
    h.Frames(2);
    ASSERT_EQ(queue->Current(), nullptr) << queue->StateJson();
  }

  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  // The kind of the step holding the queue, "" when none.
  std::string Current() const {
    const Action::iData* c = queue->Current();
    return c && c->isWait ? c->KindName() : "";
  }
  void Hold(const std::string& kind) {
    queue->Add(std::make_unique<Waiting>(kind));
    h.Frames(1);
    ASSERT_EQ(Current(), kind);
  }
  Player::Manager& ThePlayer() { return *Player::Manager::Instance(); }
};

}  // namespace views_test
