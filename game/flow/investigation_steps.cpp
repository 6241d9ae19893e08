// The investigation's views that hold the queue until they close: the found-item box, the
// game-info view, a recollection's popup, a remembered conversation and the conversation list.
#include <string>

#include "engine/core/log.h"
#include "game/flow/steps.h"

namespace Action::Helper {
namespace {

void Missing(const char* kind) {
  eng::Log::Write(std::string("[Action] ") + kind + ": no view, skipped");
}

}  // namespace

void EvidenceInfoBox::Do() {
  Missing(kName);
}
void GameInfo::Do() {
  Missing(kName);
}
void RecollectPopup::Do() {
  Missing(kName);
}
void RecollectionTalk::Do() {
  Missing(kName);
}
void RecollectionTalkList::Do() {
  Missing(kName);
}

}  // namespace Action::Helper
