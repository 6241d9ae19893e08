// Starting a game: wiring the managers to the loaded scene once, and the new-game sequence.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// One stage of wiring the game to its scene; the boot runs them one by one with a pause between.
struct WireStep {
  const char* name;
  std::function<bool(std::string* error)> run;
};
std::vector<WireStep> WireSteps();

// Creates and wires every manager that exists to the scene loaded in the running engine
// (MainGame and its children), loading the content tables. False with a message naming the
// table and line, or the missing node, when something is broken.
bool WireGame(std::string* error);

// The "seams" stage's first part: every subsystem's Hooks filled with its calls up to the pieces
// above it. Each hook looks its target up when it runs and does nothing while that piece is
// absent, so a test that builds part of the game by hand wires its seams the same way.
void WireSeams();

// The new-game sequence: every subsystem reset for a new playthrough, the first day laid out,
// and, with startDriver, the driver started. The development entry starts play at once; the
// loading page lays the day out under its cover and starts the driver when the cover goes.
void StartNewGame(bool isMan, const std::string& partnerName, bool startDriver = true);

}  // namespace game
