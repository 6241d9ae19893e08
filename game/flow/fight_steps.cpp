// The fight steps' actions: the opening, a line typed into a side, the timed choice and the close.
#include "engine/core/log.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/flow/steps.h"
#include "game/investigation/fight.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"

namespace Action::Helper {

namespace {

GameUI::Fight::Main* FightView() {
  GameUI::Manager* views = GameUI::Manager::Instance();
  return views && views->m_fight.m_gameObject ? &views->m_fight : nullptr;
}

bool Midnight() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow && flow->IsMidnight();
}

}  // namespace

void StartFight::Do() {
  // No script (a fight row missing from the table): nothing happens and the queue goes on.
  if (!manager) return;
  GameUI::Fight::Main* view = FightView();
  auto& fights = GameData::Fight::Manager::CreateInstance();
  if (!view) {
    eng::Log::Write("[Action] StartFight: no fight view, skipped");
    return;
  }
  isWait = true;
  fights.m_current_touch = m_touch;
  fights.m_current_evidence = m_evidence;
  fights.m_current_select = -1;
  fights.m_current_fight = manager;
  if (Partner::Manager* partner = Partner::Manager::Instance()) partner->m_location.Fight();
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  if (flow) flow->m_situation.LightOn();
  if (Midnight())
    if (Touch::Manager* t = Touch::Manager::Instance())
      if (auto* bed = t->GetAs<Touch::Bed>("bed", "bed")) bed->Idle();
  if (Player::Manager* player = Player::Manager::Instance())
    player->AnimOn(CharAnim::state::front);
  view->OpenFight();
}

void FightTalk::Do() {
  GameUI::Fight::Main* view = FightView();
  if (!view || !view->IsOpen()) {
    eng::Log::Write("[Action] FightTalk: the fight view is not open, skipped");
    return;
  }
  isWait = true;
  view->Talk(m_talk, isPlayer);
}

void FightSelect::Do() {
  GameUI::Fight::Main* view = FightView();
  if (!view || !m_action) {
    eng::Log::Write("[Action] FightSelect: no view or no line, skipped");
    return;
  }
  isWait = true;
  view->SeletOn(*m_action);
}

void EndFight::Do() {
  auto& fights = GameData::Fight::Manager::CreateInstance();
  fights.End();
  if (GameUI::Fight::Main* view = FightView()) view->End();
  GameData::Evidence::Data* item = fights.m_current_evidence;
  const bool open = item && item->m_state == GameData::Evidence::Data::state::none;
  if (fights.m_current_select == 1) {
    // Won: the item's box and thought; the closing line is not shown.
    if (open) item->Get(true);
  } else {
    // Lost or left: the closing line as the player's thought, which releases this step; a lost
    // item's message is queued behind it.
    Player::Manager* player = Player::Manager::Instance();
    if (player && Player::Hooks::Get().fightThought) {
      isWait = true;
      player->ThinkAboutFight(talk);
    }
    if (fights.m_current_select == 0 && open) item->Fail(true, false);
  }
  fights.m_current_evidence = nullptr;
  if (Touch::Data* touch = fights.m_current_touch) touch->Show(false);
  fights.m_current_touch = nullptr;
  fights.m_current_fight = nullptr;
}

}  // namespace Action::Helper
