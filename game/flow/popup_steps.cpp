// The popups of play that hold the queue until their buttons end them: the fortune teller's shop
// and the revenge question.
#include <string>

#include "engine/core/log.h"
#include "game/flow/steps.h"

namespace Action::Helper {
namespace {

void Missing(const char* kind) {
  eng::Log::Write(std::string("[Action] ") + kind + ": no view, skipped");
}

}  // namespace

void FortuneTellerPopup::Do() {
  Missing(kName);
}

void Revenge::Do() {
  Missing(kName);
}

}  // namespace Action::Helper
