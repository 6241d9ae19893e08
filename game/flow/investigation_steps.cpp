// The investigation's views that hold the queue until they close: the found-item box, the
// game-info view, a recollection's popup, a remembered conversation and the conversation list.
#include <string>

#include "engine/core/log.h"
#include "game/flow/steps.h"
#include "game/views/recollect_popup.h"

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
  GameUI::RecollectPopup* popup = GameUI::RecollectPopup::Instance();
  if (!popup || !popup->m_gameObject || !m_data) return Missing(kName);
  popup->Open(*m_data, m_text);
  isWait = true;
}
void RecollectionTalk::Do() {
  Missing(kName);
}
void RecollectionTalkList::Do() {
  Missing(kName);
}

}  // namespace Action::Helper
