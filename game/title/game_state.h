// What the running game publishes in the dump's "game" object, for tests and tools.
#pragma once

namespace eng {
class Scene;
}

namespace game {

// Publishes day, timeOfDay, weekend, row, mover, queue, player, partner, touch, views, bubble,
// topbar and history; each is read when a dump is taken, never stored.
void PublishState(eng::Scene& scene);

}  // namespace game
