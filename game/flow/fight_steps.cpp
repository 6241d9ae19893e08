// The fight steps' actions. Until the fight view is wired, a fight does nothing and holds nothing.
#include "engine/core/log.h"
#include "game/flow/steps.h"

namespace Action::Helper {

void StartFight::Do() {
  eng::Log::Write("[Action] StartFight: no view, skipped");
}
void FightTalk::Do() {}
void FightSelect::Do() {}
void EndFight::Do() {}

}  // namespace Action::Helper
