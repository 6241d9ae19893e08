// The investigation's views that hold the queue until they close: the found-item box, the
// game-info view, a recollection's popup, a remembered conversation and the conversation list.
#include <string>

#include "engine/core/log.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/touch/cursor.h"
#include "game/views/view_manager.h"
#include "game/views/recollect_popup.h"

namespace Action::Helper {
namespace {

void Missing(const char* kind) {
  eng::Log::Write(std::string("[Action] ") + kind + ": no view, skipped");
}

}  // namespace

// The icon starts where the finger last pressed a touchable (read now: the press's point is
// stored after the touchable's own action queued this step).
void EvidenceInfoBox::Do() {
  GameUI::Manager* ui = GameUI::Manager::Instance();
  if (!ui || !ui->m_evidenceInfoBox.m_gameObject || !m_data) {
    // No box to land in: the count moves now, as it would on the icon's arrival.
    if (auto* ledger = GameData::Evidence::Manager::Instance()) ledger->ShowCount();
    return Missing(kName);
  }
  isWait = true;
  Cursor* cursor = Cursor::Instance();
  ui->m_evidenceInfoBox.Open(*m_data, cursor ? cursor->m_evidencePos : eng::Vec3{});
}
void GameInfo::Do() {
  GameUI::Manager* ui = GameUI::Manager::Instance();
  if (!ui || !ui->m_gameInfo.m_gameObject) return Missing(kName);
  isWait = true;
  ui->m_gameInfo.On(m_isEvidence);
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
