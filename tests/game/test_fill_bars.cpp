// The bars that show progress by a fill amount reach the drawing backend with that amount: the
// top bar's day bar and the settings' progress, both flat colours (the browser once drew a flat
// colour whole, whatever its fill).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/harness.h"
#include "engine/render/draw_list.h"
#include "game/day/time_flow.h"
#include "game/queue/step_queue.h"
#include "game/title/new_game.h"
#include "game/views/config.h"
#include "game/views/top_bar.h"
#include "tests/game/game_fixture.h"

namespace {

const char* const kDayBar = "MainGame/ingame/views/overlay/topbar/timebar";
const char* const kProgress = "MainGame/ingame/views/views/config/panel/process/fill";

const eng::DrawItem* Drawn(const eng::DrawList& list, const std::string& node) {
  for (const eng::DrawItem& item : list.items) {
    if (item.node == node) return &item;
  }
  return nullptr;
}

TEST(FillBars, DayBarAndSettingsProgressDrawTheDaysFraction) {
  eng::Harness h{game_test::GameScene()};
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;
  game::StartNewGame(true, "");
  Action::Manager::Instance()->InitInfo();
  auto* bar = GameUI::Top::Manager::Instance();
  auto* config = GameUI::ConfigView::Instance();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(config, nullptr);
  config->On();

  for (int day : {1, 9, 17, 18}) {
    TimeFlow::Manager::Instance()->m_situation.m_current_Day = day;
    bar->Percent(day);
    config->m_process.On();
    h.Frames(1);
    const float want = day / 18.0f;
    for (const char* node : {kDayBar, kProgress}) {
      const eng::DrawItem* item = Drawn(h.Render().Last(), node);
      ASSERT_NE(item, nullptr) << node << " is not drawn on day " << day;
      EXPECT_EQ(item->fill, eng::FillMode::Horizontal) << node;
      EXPECT_FLOAT_EQ(item->fill_amount, want) << node << " on day " << day;
    }
  }
}

}  // namespace
