// The popups of play that hold the queue until their buttons end them: the fortune teller's shop
// and the revenge question.
#include <string>

#include "engine/core/log.h"
#include "game/flow/steps.h"
#include "game/sound/sound.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/view_manager.h"

namespace Action::Helper {
namespace {

void Missing(const char* kind) {
  eng::Log::Write(std::string("[Action] ") + kind + ": no view, skipped");
}

GameUI::Manager* TheViews() {
  return GameUI::Manager::Instance();
}

}  // namespace

// The shop opens for the fortune teller who was touched (handed over beforehand; the one at her
// stall otherwise) and the music steps back while it is open. Under the night's "sleep" lock the
// music stays where it is.
void FortuneTellerPopup::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui || !ui->m_fortuneTeller.m_gameObject) return Missing(kName);
  GameUI::FortuneTeller& shop = ui->m_fortuneTeller;
  Touch::NPC::Fortuneteller* npc = shop.m_fortuneteller;
  if (!npc)
    if (Touch::Manager* touch = Touch::Manager::Instance())
      for (Touch::Data* t : touch->Touchs("inwork"))
        if (auto* teller = dynamic_cast<Touch::NPC::Fortuneteller*>(t)) npc = teller;
  shop.SetTouchData(npc);
  isWait = true;
  shop.Open();
  if (Sound::Bgm* music = Sound::Music()) music->VolumeDown(kName);
}

void Revenge::Do() {
  GameUI::Manager* ui = TheViews();
  if (!ui || !ui->m_revenge.m_gameObject) return Missing(kName);
  isWait = true;
  ui->m_revenge.On();
}

}  // namespace Action::Helper
