#include "game/title/new_game.h"

#include <functional>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/scene.h"
#include "game/characters/char_anim.h"
#include "game/characters/partner.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/endings/ending_data.h"
#include "game/endings/ending_manager.h"
#include "game/endings/endings_wire.h"
#include "game/evidence/evidence.h"
#include "game/flow/scene_ops.h"
#include "game/flow/step_queue.h"
#include "game/flow/time_flow.h"
#include "game/flow/updater.h"
#include "game/persistence/base_data.h"
#include "game/persistence/panels.h"
#include "game/persistence/save_manager.h"
#include "game/sound/sound.h"
#include "game/story/moving_talk.h"
#include "game/title/carry_over.h"
#include "game/title/game_state.h"
#include "game/title/language_switch.h"
#include "game/title/main_page.h"
#include "game/title/scene_language.h"
#include "game/title/screen_layout.h"
#include "game/title/title_store.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"
#include "game/views/config.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"
#include "game/views/widgets.h"
#include "game/world/place.h"

namespace game {

namespace {
// The nodes the stages wire, by name (the child order stays the scene's: see main.scene.xml).
constexpr const char* kInGame = "MainGame/ingame";
constexpr const char* kPlaces = "MainGame/ingame/places";
constexpr const char* kViews = "MainGame/ingame/views";
constexpr const char* kTopBar = "MainGame/ingame/views/overlay/topbar";
constexpr const char* kPlayer = "MainGame/ingame/characters/player";
constexpr const char* kPartner = "MainGame/ingame/characters/partner";
constexpr const char* kCharAnim = "MainGame/ingame/characters/charanim";
constexpr const char* kUpdater = "MainGame/ingame/updater";

eng::Node* Need(eng::Node& root, const char* path, std::string* error) {
  eng::Node* n = root.FindPath(path);
  if (!n && error) *error = std::string("the scene has no node ") + path;
  return n;
}

// The views and the pieces that call them, through the seams each piece left.
void WireViews() {
  GameUI::Manager& views = *GameUI::Manager::Instance();
  Touch::Hooks::Get().highlight = [](Touch::Data* data, eng::Sprite* sprite) {
    GameUI::Manager::Instance()->m_highlight.Touch(data, sprite);
  };
  auto& talk = GameData::MovingTalk::Hooks::Get();
  talk.say = [](const std::string& text, eng::Vec3 pos, bool isPlayer) {
    using Who = GameUI::BubbleTalk::Who;
    GameUI::Manager::Instance()->m_bubbleTalk.MovingTalk(
        text, pos, isPlayer ? Who::player : Who::partner, !isPlayer);
  };
  talk.off = [] { GameUI::Manager::Instance()->m_bubbleTalk.Off(); };
  talk.moveTo = [](eng::Vec3 pos) { GameUI::Manager::Instance()->m_bubbleTalk.Pos(pos); };
  auto& ui = GameUI::Hooks::Get();
  ui.movingTalkNext = [] { GameData::MovingTalk::Manager::Instance()->NextTalk(); };
  // Caught at night: the partner goes to sleep on the sofa and the player lies alone.
  ui.failTalkEnded = [] {
    if (!TimeFlow::Manager::Instance()->m_situation.IsMidNight()) return;
    Partner::Manager::Instance()->m_location.GoSofa();
    Touch::Manager& t = *Touch::Manager::Instance();
    if (Touch::Data* self = t.Get("bed", "self")) self->Show(false);
    if (auto* bed = t.GetAs<Touch::Bed>("bed", "bed")) bed->Left();
    Player::Manager::Instance()->m_anim.Off();
  };
  auto& player = Player::Hooks::Get();
  player.fightThought = [](const std::string& text, eng::Vec3 at) {
    GameUI::Manager::Instance()->m_think.Fight(text, at);
  };
  player.remindThought = [](const std::string& text, eng::Vec3 at) {
    GameUI::Manager::Instance()->m_think.Remind(text, at);
  };
  player.thoughtFollow = [](float d) { GameUI::Manager::Instance()->m_think.Follow(d); };
  auto& flow = TimeFlow::Hooks::Get();
  flow.bubbleFollow = [] { GameUI::Manager::Instance()->m_bubbleTalk.Follow(); };
  flow.startTutorial = [] { Action::Scene::StartTutorial(); };
  flow.waitTutorial = [] { Action::Scene::WaitTutorial(); };
  // The partner lay down for the last night: the player's last line, then the walk out.
  flow.partnerEndingArrived = [] {
    const TextData::Translate* line = Player::Manager::Instance()->m_xmlData.m_ending;
    Action::Scene::BubbleTalkPlayer(line ? line->GetText(Player::Manager::Instance()->isMan) : "");
    Action::Scene::GoPlayerEndingPos();
  };
  (void)views;
}

// What each manager writes into the game-state record when a slot is saved.
void WireSaves() {
  Save::SaveWriters w;
  w.player = [](Save::GameData& d) { Player::Manager::Instance()->SaveCurrent(d); };
  w.partner = [](Save::GameData& d) { Partner::Manager::Instance()->SaveCurrent(d); };
  w.timeFlow = [](Save::GameData& d) { TimeFlow::Manager::Instance()->SaveCurrent(d); };
  w.walk = [] {
    std::vector<std::string> names;
    for (Place::Data* place : TimeFlow::Manager::Instance()->m_flow) {
      place->Save();
      names.push_back(place->m_name);
    }
    return names;
  };
  Save::Manager::Instance()->SetWriters(std::move(w));
}

// The title page and the pieces that lead to it or from it.
void WireTitle() {
  GameUI::ConfigHooks::Get().mainPage = [] {
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->MainPageFromInGame();
  };
  Save::PanelHooks::Get().loadChosen = [](int) {
    if (Sound::Bgm* music = Sound::Music()) music->ClearVolume();
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->Load();
  };
  auto& title = MainPage::Hooks::Get();
  title.loadPanel = [] {
    if (Save::Panels* panels = Save::Panels::Instance()) panels->OpenLoadUI();
  };
  title.sound = [] {
    if (Sound::Manager* sound = Sound::Manager::Instance()) sound->Change();
  };
  Sound::Hooks::Get().titleButton = [](bool on) {
    if (MainPage::Manager* page = MainPage::Manager::Instance())
      on ? page->UISoundOn() : page->UISoundOff();
  };
}

// What the endings read from the ledger, and where they lead.
void WireEndings() {
  using Evidence = GameData::Evidence::Manager;
  auto& facts = Ending::Facts::Get();
  facts.found = [] { return Evidence::Instance() ? Evidence::Instance()->m_getCount : 0; };
  facts.important = [] { return Evidence::Instance() ? Evidence::Instance()->m_importance : 0; };
  facts.item = [](const std::string& name) {
    Evidence* ledger = Evidence::Instance();
    if (!ledger) return -1;
    auto it = ledger->m_dic.find(name);
    return it == ledger->m_dic.end() ? -1 : it->second->State();
  };
  facts.compensation = [] {
    return Evidence::Instance() ? Evidence::Instance()->m_solatium.GetString() : std::string("0");
  };
  facts.obtained = [] { return Save::Manager::Instance()->m_data.m_evidence; };
  Ending::Hooks::Get().toTitle = [] {
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->MainPageFromInGame();
  };
  auto album = [] {
    if (Ending::Manager* endings = Ending::Manager::Instance()) endings->Open_Album();
  };
  GameUI::ConfigHooks::Get().album = album;
  MainPage::Hooks::Get().album = album;
  MainPage::Hooks::Get().conditions = [] {
    if (Ending::Manager* endings = Ending::Manager::Instance()) endings->m_checkData.Open();
  };
}

// What the partner and the checks read from the player and the day.
void WireReads() {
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
}

// Texts built before a language switch and still shown, or shown again without being built anew,
// are written again in the new language. A view that takes its texts when it opens needs no row.
void WireLanguage() {
  auto& changed = Language::Hooks::Get().changed;
  changed.push_back([] {
    if (auto* top = GameUI::Top::Manager::Instance()) top->LanguageChanged();
  });
  changed.push_back([] {
    if (auto* endings = Ending::Manager::Instance()) endings->LanguageChanged();
  });
}

}  // namespace

std::vector<WireStep> WireSteps() {
  std::vector<WireStep> steps;
  auto step = [&](const char* name, std::function<bool(eng::Node&, std::string*)> run) {
    steps.push_back({name, [run = std::move(run)](std::string* error) {
                       return run(eng::Engine::Current().GetScene().Root(), error);
                     }});
  };
  step("settings", [](eng::Node&, std::string*) {
    // The settings record: the language of every text (the device's, until the player picks).
    BaseData::Manager::CreateInstance();
    return true;
  });
  step("content", [](eng::Node&, std::string* error) {
    auto& text = TextData::Manager::CreateInstance();
    if (text.LoadAll()) return true;
    if (error) *error = text.Error() ? text.Error()->Message() : "the content did not load";
    return false;
  });
  step("managers", [](eng::Node& root, std::string* error) {
    eng::Engine& engine = eng::Engine::Current();
    eng::Node* top = Need(root, kTopBar, error);
    eng::Node* updater = Need(root, kUpdater, error);
    eng::Node* charanim = Need(root, kCharAnim, error);
    if (!top || !updater || !charanim || !Need(root, kInGame, error)) return false;
    Action::Manager::CreateInstance();
    auto& bar = GameUI::Top::Manager::CreateInstance();
    bar.Connect(*top);
    bar.Install();
    Save::Manager::CreateInstance(*engine.GetPlatform().storage, engine.GetClock());
    Cursor::CreateInstance().Connect(*updater);
    CharAnim::Manager::CreateInstance().Connect(*charanim);
    return true;
  });
  step("partner", [](eng::Node& root, std::string* error) {
    // The partner first: its dummies in the places register with it as the places connect.
    eng::Node* partner = Need(root, kPartner, error);
    if (!partner) return false;
    auto& thePartner = Partner::Manager::CreateInstance();
    thePartner.Connect(*partner);
    thePartner.Load();
    return true;
  });
  step("places", [](eng::Node& root, std::string* error) {
    eng::Node* places = Need(root, kPlaces, error);
    if (!places) return false;
    Touch::Manager::CreateInstance().LoadStaffXml();
    auto& placeManager = Place::Manager::CreateInstance();
    placeManager.LoadPlaceXml();
    placeManager.LoadPlace(*places);
    placeManager.InitData();  // the events look up their touchables
    return true;
  });
  step("player", [](eng::Node& root, std::string* error) {
    eng::Node* player = Need(root, kPlayer, error);
    if (!player) return false;
    auto& thePlayer = Player::Manager::CreateInstance();
    thePlayer.Connect(*player);
    thePlayer.LoadData();
    thePlayer.InitData();
    return true;
  });
  step("views", [](eng::Node& root, std::string* error) {
    eng::Node* ui = Need(root, kViews, error);
    if (!ui) return false;
    GameUI::Manager::CreateInstance().Connect(*ui);
    Touch::Manager::Instance()->InitData();  // after the partner's heart row and the views exist
    return true;
  });
  step("evidence", [](eng::Node& root, std::string* error) {
    return GameData::Evidence::WireIntoGame(root, error);
  });
  step("walking talks", [](eng::Node&, std::string* error) {
    if (GameData::MovingTalk::Manager::CreateInstance().LoadCsv()) return true;
    if (error) *error = "the walking talks did not load (see the log)";
    return false;
  });
  step("day", [](eng::Node& root, std::string* error) {
    eng::Node* updater = Need(root, kUpdater, error);
    if (!updater) return false;
    auto& flow = TimeFlow::Manager::CreateInstance();
    flow.Connect(*updater);
    flow.InitData();
    return true;
  });
  step("seams", [](eng::Node& root, std::string*) {
    WireViews();
    WireSaves();
    WireReads();
    Save::WirePanels(root);
    WireTitle();
    WireLanguage();
    MainPage::WireTitleStore(root);
    MainPage::WireCarryOver(root);
    return true;
  });
  step("endings", [](eng::Node& root, std::string* error) {
    if (!Ending::WireIntoGame(root, error)) return false;
    WireEndings();
    return true;
  });
  step("settings view",
       [](eng::Node& root, std::string* error) { return GameUI::WireConfig(root, error); });
  step("sound",
       [](eng::Node& root, std::string* error) { return Sound::WireIntoGame(root, error); });
  step("screen", [](eng::Node& root, std::string*) {
    // The playfield fitted to the screen, then the fixed texts in the display language.
    eng::Engine& engine = eng::Engine::Current();
    Layout::Apply(engine);
    ApplySceneLanguage(root, engine.GetAssets(), TextData::Language::Current());
    PublishState(engine.GetScene());
    return true;
  });
  return steps;
}

bool WireGame(std::string* error) {
  for (WireStep& s : WireSteps())
    if (!s.run(error)) return false;
  return true;
}

void StartNewGame(bool isMan, const std::string& partnerName, bool startDriver) {
  eng::Node& root = eng::Engine::Current().GetScene().Root();
  auto& player = *Player::Manager::Instance();
  player.isMan = isMan;
  auto& partner = *Partner::Manager::Instance();
  // No name given keeps the one the partner has (the character setting's, or a blank one: the
  // default name then shows in the language of the moment, and the record keeps it blank).
  if (!partnerName.empty()) partner.SetName(partnerName);
  root.FindPath(kInGame)->SetActive(true);
  Action::Manager::Instance()->InitInfo();
  // The history checks keep their queues in the working record.
  if (Save::Manager* saves = Save::Manager::Instance()) player.m_history.ConnectData(saves->m_data);
  player.InitInfo();
  partner.InitInfo();
  GameData::Evidence::Manager* evidence = GameData::Evidence::Manager::Instance();
  if (evidence) {
    evidence->InitInfo();
    evidence->CreateHint();
  }
  GameData::MovingTalk::Manager::Instance()->InitInfo();
  Touch::Manager::Instance()->InitInfo();
  // What the last playthrough left, when the title started this game to take it.
  MainPage::Manager* page = MainPage::Manager::Instance();
  if (evidence) evidence->CarryOver(page && page->m_isGetEvidence);
  TimeFlow::Manager::Instance()->InitFirstDay();
  if (Save::Manager* saves = Save::Manager::Instance())
    saves->StartData(partner.TypedName(), isMan);
  player.AnimOn(CharAnim::state::front);
  if (startDriver) root.FindPath(kUpdater)->SendMessage(s_Update::kGameStart);
}

}  // namespace game
