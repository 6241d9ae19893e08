#include "game/views/minigame_menu.h"

#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/devtools/dev_switch.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/config.h"

namespace GameUI {

namespace {

constexpr const char* kMenu = "MainGame/ingame/views/views/minigamemenu";
constexpr const char* kConfigButton = "MainGame/ingame/views/views/config/panel/minigame";

// The panel's buttons act only while no step is queued or waiting.
bool Free() {
  Action::Manager* queue = Action::Manager::Instance();
  return queue && !queue->isWait();
}

void NextInstallState(const char* item) {
  if (!Free()) return;
  auto& find = Touch::Hooks::Get().installItem;
  Touch::InstallItem* it = find ? find(item) : nullptr;
  if (!it) {
    eng::Log::Write(std::string("[MiniGame] no ") + item + " in the game yet");
    return;
  }
  it->NextState();
}

}  // namespace

void MiniGame::Connect(eng::Node& view) {
  m_gameObject = &view;
  view.SetActive(false);
}

void MiniGame::On() {
  if (m_gameObject) m_gameObject->SetActive(true);
}

void MiniGame::Off() {
  StandAside(false);
  if (m_gameObject) m_gameObject->SetActive(false);
}

void MiniGame::StandAside(bool aside) {
  m_asideFor = aside;
  if (!m_gameObject) return;
  if (auto* dim = m_gameObject->Get<eng::Image>()) dim->SetEnabled(!aside);
  if (eng::Node* panel = m_gameObject->Child(0)) panel->SetActive(!aside);
}

void MiniGame::ComeBack() {
  if (m_asideFor && Free()) StandAside(false);
}

void MiniGame::Play(void (*play)()) {
  if (!Free()) return;
  play();
  // The game's own board covers the screen; the panel's title and close would peek out of it.
  if (!Free() && IsOpen()) StandAside(true);
}

bool MiniGame::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

void MiniGame::Number() {
  Play([] { Action::Scene::Play_MiniGame_Number(nullptr); });
}

void MiniGame::Dontmove() {
  Play([] { Action::Scene::Play_MiniGame_DontMove(nullptr); });
}

void MiniGame::Salary() {
  Play([] { Action::Scene::Play_MiniGame_Salary(); });
}

void MiniGame::Voodoo() {
  Play([] { Action::Scene::Play_MiniGame_VoodooDoll(); });
}

void MiniGame::FightFlag() {
  if (!Free()) return;
  if (Player::Manager* player = Player::Manager::Instance())
    player->m_situation.Fight(!player->m_situation.IsFightToday());
}

void MiniGame::Tracker() {
  NextInstallState("tracker");
}

void MiniGame::Recorder() {
  NextInstallState("recorder");
}

bool WireMiniGameMenu(eng::Node& root, std::string* error) {
  eng::Node* menu = root.FindPath(kMenu);
  eng::Node* button = root.FindPath(kConfigButton);
  if (!menu || !button) {
    if (error) *error = std::string("the scene has no ") + (menu ? kConfigButton : kMenu);
    return false;
  }
  MiniGame::CreateInstance().Connect(*menu);
  DevTools::Switch::FromPage();
  // A player never sees the panel: its way in shows only under the developer switch.
  button->SetActive(DevTools::Switch::Tools());
  // Shown, it opens the settings' bottom row as a third button: the row takes the columns of the
  // row above (save, load, help), the panel's button under save, the album and the title page
  // under load and help. Without it the two stand centred, as the scene sets them.
  if (DevTools::Switch::Tools()) {
    eng::Node* row = button->Parent();
    auto column = [](eng::Node* n, float x) {
      if (!n) return;
      eng::Vec3 p = n->LocalPosition();
      n->SetLocalPosition({x, p.y, p.z});
    };
    eng::Node* save = row ? row->FindChild("save") : nullptr;
    eng::Node* load = row ? row->FindChild("load") : nullptr;
    eng::Node* help = row ? row->FindChild("explain") : nullptr;
    if (save && load && help) {
      column(button, save->LocalPosition().x);
      column(row->FindChild("album"), load->LocalPosition().x);
      column(row->FindChild("mainpage"), help->LocalPosition().x);
    }
  }
  return true;
}

}  // namespace GameUI

// ---- scripts ------------------------------------------------------------------------------------

namespace {
GameUI::MiniGame* Menu() {
  return GameUI::MiniGame::Instance();
}
}  // namespace

void s_ui_minigame_menu::Update() {
  if (GameUI::MiniGame* menu = Menu()) menu->ComeBack();
}
ENG_SCRIPT(s_ui_minigame_menu);

void s_ui_config_minigame::OnRelease() {
  if (!DevTools::Switch::Tools()) return;
  // The settings close first: their step ends, so the panel's buttons find the queue free.
  if (GameUI::ConfigView* config = GameUI::ConfigView::Instance()) config->Off();
  if (GameUI::MiniGame* menu = Menu()) menu->On();
}
ENG_SCRIPT(s_ui_config_minigame);

#define EIGHTEEN_MINIGAME_ACTION(NAME, CALL)           \
  void NAME::OnRelease() {                             \
    if (GameUI::MiniGame* menu = Menu()) menu->CALL(); \
  }                                                    \
  ENG_SCRIPT(NAME);
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_number, Number)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_dontmove, Dontmove)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_salary, Salary)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_voodoo, Voodoo)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_fight, FightFlag)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_tracker, Tracker)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_recorder, Recorder)
EIGHTEEN_MINIGAME_ACTION(s_ui_minigame_close, Off)
#undef EIGHTEEN_MINIGAME_ACTION
