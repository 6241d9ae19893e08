#include "game/title/new_game.h"

#include "engine/app/engine.h"
#include "engine/scene/scene.h"
#include "game/characters/char_anim.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/flow/step_queue.h"
#include "game/flow/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/views/top_bar.h"
#include "game/views/widgets.h"
#include "game/world/place.h"

namespace game {

namespace {
eng::Node* Need(eng::Node& root, const char* path, std::string* error) {
  eng::Node* n = root.FindPath(path);
  if (!n && error) *error = std::string("the scene has no node ") + path;
  return n;
}
}  // namespace

bool WireGame(std::string* error) {
  eng::Engine& engine = eng::Engine::Current();
  eng::Node& root = engine.GetScene().Root();
  auto& text = TextData::Manager::CreateInstance();
  if (!text.LoadAll()) {
    if (error) *error = text.Error() ? text.Error()->Message() : "the content did not load";
    return false;
  }
  eng::Node* ingame = Need(root, "MainGame/1", error);
  eng::Node* places = Need(root, "MainGame/1/0", error);
  eng::Node* player = Need(root, "MainGame/1/2/0", error);
  eng::Node* partner = Need(root, "MainGame/1/2/1", error);
  eng::Node* charanim = Need(root, "MainGame/1/2/2", error);
  eng::Node* updater = Need(root, "MainGame/1/3", error);
  if (!ingame || !places || !player || !partner || !charanim || !updater) return false;

  Action::Manager::CreateInstance();
  eng::Node* top = Need(root, "MainGame/1/1/1/0", error);
  if (!top) return false;
  auto& bar = GameUI::Top::Manager::CreateInstance();
  bar.Connect(*top);
  bar.Install();
  Save::Manager::CreateInstance(*engine.GetPlatform().storage, engine.GetClock());
  Cursor::CreateInstance().Connect(*updater);
  CharAnim::Manager::CreateInstance().Connect(*charanim);
  auto& placeManager = Place::Manager::CreateInstance();
  placeManager.LoadPlaceXml();
  placeManager.LoadPlace(*places);
  placeManager.InitData();
  auto& thePlayer = Player::Manager::CreateInstance();
  thePlayer.Connect(*player);
  thePlayer.LoadData();
  thePlayer.InitData();
  auto& thePartner = Partner::Manager::CreateInstance();
  thePartner.Connect(*partner);
  auto& flow = TimeFlow::Manager::CreateInstance();
  flow.Connect(*updater);
  flow.InitData();

  // What the partner and the checks read from the player and the day.
  auto& view = Partner::PlayerView::Get();
  view.x = [] { return Player::Manager::Instance()->PosX(); };
  view.z = [] { return Player::Manager::Instance()->Pos().z; };
  view.follow = [] { return Player::Manager::Instance()->IsFollow; };
  view.isMan = [] { return Player::Manager::Instance()->isMan; };
  view.affection = [] { return Player::Manager::Instance()->m_heart.m_affection; };
  view.fightToday = [] { return Player::Manager::Instance()->m_situation.IsFightToday(); };
  view.afternoonFight = [] { return Player::Manager::Instance()->m_situation.m_afternoon_fight; };
  Player::Facts::Get().today = [] {
    return TimeFlow::Manager::Instance()->m_situation.m_current_Day;
  };
  Player::Facts::Get().affection = [] { return Player::Manager::Instance()->m_heart.m_affection; };
  Player::Hooks::Get().midnight = [] {
    return TimeFlow::Manager::Instance()->m_situation.IsMidNight();
  };

  engine.GetScene().Publish("day", [] {
    return TimeFlow::Manager::Instance() ? TimeFlow::Manager::Instance()->StateJson() : "null";
  });
  engine.GetScene().Publish("queue", [] {
    return Action::Manager::Instance() ? Action::Manager::Instance()->StateJson() : "null";
  });
  engine.GetScene().Publish("player", [] {
    Player::Manager* p = Player::Manager::Instance();
    if (!p) return std::string("null");
    return "{\"situation\":" + std::to_string(static_cast<int>(p->m_situation.m_eState)) +
           ",\"money\":" + std::to_string(p->m_money.GetInt()) +
           ",\"affection\":" + std::to_string(p->m_heart.m_affection) +
           ",\"x\":" + std::to_string(p->PosX()) +
           ",\"shown\":" + (p->m_anim.IsShow() ? "true" : "false") +
           ",\"isMan\":" + (p->isMan ? "true" : "false") + "}";
  });
  return true;
}

void StartNewGame(bool isMan, const std::string& partnerName) {
  eng::Node& root = eng::Engine::Current().GetScene().Root();
  Action::Manager::Instance()->InitInfo();
  auto& player = *Player::Manager::Instance();
  player.isMan = isMan;
  auto& partner = *Partner::Manager::Instance();
  if (!partnerName.empty()) partner.SetName(partnerName);
  partner.InitNewName();
  root.FindPath("MainGame/1")->SetActive(true);
  player.InitInfo();
  partner.InitInfo();
  TimeFlow::Manager::Instance()->InitFirstDay();
  player.AnimOn(CharAnim::state::front);
  player.SetPos(-1);
  root.FindPath("MainGame/1/3")->SendMessage("GameStart");
}

}  // namespace game
