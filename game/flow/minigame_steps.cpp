// The minigame steps' actions: the number lock, "don't move", the pay envelopes and the voodoo
// doll open their panels and wait for the game to release them; a lost game with no fight left
// ends in the partner catching the player.
#include "engine/core/log.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/flow/steps.h"
#include "game/minigames/minigame.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/bubbles.h"
#include "game/views/ui_hooks.h"
#include "game/views/view_manager.h"

namespace Action::Helper {
namespace {

MiniGame::Manager* Games() {
  return MiniGame::Manager::Instance();
}
void Skipped(const char* kind) {
  eng::Log::Write(std::string("[Action] ") + kind + ": no minigame panel, skipped");
}

}  // namespace

void MiniGameNumber::Do() {
  MiniGame::Manager* games = Games();
  if (!games || !games->m_number.m_gameObject || !games->m_host) return Skipped(kName);
  games->m_number.GameStart(m_touch);
  isWait = true;
}

void MiniGameDontmove::Do() {
  MiniGame::Manager* games = Games();
  if (!games || !games->m_dontmove.m_gameObject || !games->m_host) return Skipped(kName);
  games->m_dontmove.PlayGame(m_evidence);
  isWait = true;
}

void MiniGameSalary::Do() {
  MiniGame::Manager* games = Games();
  if (!games || !games->m_salary.m_gameObject || !games->m_host) return Skipped(kName);
  games->m_salary.Init();
  isWait = true;
}

void MiniGameVoodooDoll::Do() {
  MiniGame::Manager* games = Games();
  if (!games || !games->m_voodoodoll.m_gameObject) return Skipped(kName);
  games->m_voodoodoll.Play();
  isWait = true;
}

// Caught: at midnight the partner sits up in bed beside the empty "self"; by day the partner
// stands for a fight (and stays there when the line ends). The fail bubble's end runs the
// midnight teardown (the views' failTalkEnded) and releases this step.
void MiniGame_Fail::Do() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  Partner::Manager* partner = Partner::Manager::Instance();
  Touch::Manager* touch = Touch::Manager::Instance();
  if (flow && flow->IsMidnight()) {
    if (touch) {
      if (auto* bed = touch->GetAs<Touch::Bed>("bed", "bed")) bed->Idle();
      if (Touch::Data* self = touch->Get("bed", "self")) self->Show(true);
    }
    if (partner) partner->m_location.SitInBed();
  } else if (partner) {
    partner->m_location.Fight();
  }
  if (Player::Manager* player = Player::Manager::Instance()) player->m_situation.Fight();
  GameUI::Manager* ui = GameUI::Manager::Instance();
  if (!ui || !partner) {
    eng::Log::Write("[Action] MiniGame_Fail: no talk bubble, the catch passes in silence");
    if (auto& ended = GameUI::Hooks::Get().failTalkEnded) ended();
    return;
  }
  ui->m_bubbleTalk.FailTalk(m_text, partner->BubblePos(), GameUI::BubbleTalk::Who::partner);
  isWait = true;
}

}  // namespace Action::Helper
