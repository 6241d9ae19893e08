// How the endings join the game, and what the ending steps call.
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace Ending {

// Loads the endings, connects them to "MainGame/endings", the ending view and the closing
// circle, switches on the got-marks and publishes "game.ending". False with `error` when the
// tables or the scene are broken.
bool WireIntoGame(eng::Node& root, std::string* error = nullptr);

// The "EndingScene" step: "" chooses by the rules, a name asks for that ending. False when the
// name is not an ending (a content fault: the step must stop).
bool OpenEndingScene(const std::string& name);
// The "EndingPlayer" step: the closing circle around the bed; it releases the step when closed.
void OpenClosingCircle();

}  // namespace Ending
