// The minigame steps' actions. Until the minigames are wired, a game does nothing and holds nothing.
#include "engine/core/log.h"
#include "game/flow/steps.h"

namespace Action::Helper {

void MiniGameNumber::Do() {
  eng::Log::Write("[Action] MiniGameNumber: no view, skipped");
}
void MiniGameDontmove::Do() {
  eng::Log::Write("[Action] MiniGameDontmove: no view, skipped");
}
void MiniGame_Fail::Do() {}

}  // namespace Action::Helper
