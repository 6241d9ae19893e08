#include "game/title/new_game.h"

#include <functional>
#include <string_view>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/scene.h"
#include "game/characters/char_anim.h"
#include "game/characters/partner.h"
#include "game/characters/partner_talk.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/devtools/dev_switch.h"
#include "game/endings/ending_data.h"
#include "game/endings/ending_manager.h"
#include "game/endings/endings_wire.h"
#include "game/evidence/evidence.h"
#include "game/flow/updater.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/minigames/minigame.h"
#include "game/persistence/base_data.h"
#include "game/persistence/panels/panels.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/story/moving_talk.h"
#include "game/story/recollect.h"
#include "game/views/recollect_popup.h"
#include "game/title/carry_over.h"
#include "game/title/game_state.h"
#include "game/title/language_switch.h"
#include "game/title/main_page.h"
#include "game/title/scene_language.h"
#include "game/title/screen_layout.h"
#include "game/title/title_store.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/bubbles.h"
#include "game/views/config.h"
#include "game/views/lawyer.h"
#include "game/views/minigame_menu.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"
#include "game/views/widgets.h"
#include "game/world/location_events.h"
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

// Returns null for a missing node and names its path in the message, such as "the scene has no
// node MainGame/1/3". A null `error` is accepted. On success the message is left alone, and a
// second miss overwrites the first.
eng::Node* Need(eng::Node& root, const char* path, std::string* error) {
  eng::Node* n = root.FindPath(path);
  if (!n && error) *error = std::string("the scene has no node ") + path;
  return n;
}

// The ledger's counts, read by the player's checks, the location events and the endings.
int EvidenceFound() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  return ledger ? ledger->FoundCount() : 0;
}
int EvidenceImportant() {
  auto* ledger = GameData::Evidence::Manager::Instance();
  return ledger ? ledger->GetImportanceCount() : 0;
}
void OpenAlbum() {
  if (Ending::Manager* endings = Ending::Manager::Instance()) endings->Open_Album();
}

// ---- the seams: every lower piece's calls up, installed here and nowhere else --------------
// Each function fills one subsystem's Hooks; a hook looks its target up when it runs, so a piece
// wired in a later stage (the endings, the settings, the sound) is reached all the same.

void WireTouchHooks() {
  Touch::Hooks::Get().highlight = [](Touch::Data* data, eng::Sprite* sprite) {
    if (auto* views = GameUI::Manager::Instance()) views->Highlight(data, sprite);
  };
  Touch::Hooks::Get().sign = GameUI::SignBubble::Make;
}

void WirePlayerHooks() {
  using Top = GameUI::Top::Manager;
  auto& player = Player::Hooks::Get();
  // What the player shows and hears.
  player.activity = [](const std::string& label) {
    if (Top* top = Top::Instance()) top->Activity(label);
  };
  player.fightThought = [](const std::string& text, eng::Vec3 at) {
    if (auto* views = GameUI::Manager::Instance()) views->FightThought(text, at);
  };
  player.remindThought = [](const std::string& text, eng::Vec3 at) {
    if (auto* views = GameUI::Manager::Instance()) views->RemindThought(text, at);
  };
  player.thoughtFollow = [](float d) {
    if (auto* views = GameUI::Manager::Instance()) views->ThoughtFollow(d);
  };
  player.moneyText = [](const char* request) {
    if (Top* top = Top::Instance())
      std::string_view(request) == "reset" ? top->MoneyReset() : top->MoneyText();
  };
  player.affectionBar = [](float ratio) {
    if (Top* top = Top::Instance()) top->Affection(ratio);
  };
  player.heartLevel = [](int level) {
    if (Partner::Manager* partner = Partner::Manager::Instance()) partner->ShowHearts(level);
  };
  player.effect = [](const char* effect) {
    Sound::Effect* sound = Sound::Effects();
    if (!sound || !effect) return;
    std::string_view e = effect;
    if (e == "money_in") sound->MoneyIn();
    if (e == "money_out") sound->MoneyOut();
    if (e == "affection") sound->Affection();
  };
  player.music = [](int mood) {
    if (Sound::Bgm* music = Sound::Music()) music->Mood(mood);
  };
  // What the player asks of the touchables.
  player.fightStarted = [] {
    if (Touch::Manager* touch = Touch::Manager::Instance()) touch->DisablePartnerTalk();
  };
  player.dateSetting = [] {
    if (Touch::Manager* touch = Touch::Manager::Instance()) touch->SitPlayerAtDate();
  };
  // What the player's checks read.
  player.midnight = [] {
    TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
    return flow && flow->IsMidnight();
  };
  player.today = [] {
    TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
    return flow ? flow->Today() : 1;
  };
  player.evidenceFound = [] { return EvidenceFound(); };
  player.evidenceImportant = [] { return EvidenceImportant(); };
  player.affection = [] {
    Player::Manager* me = Player::Manager::Instance();
    return me ? me->Affection() : 100;
  };
}

void WireStoryHooks() {
  auto& talk = GameData::MovingTalk::Hooks::Get();
  talk.say = [](const std::string& text, eng::Vec3 pos, bool isPlayer) {
    if (auto* views = GameUI::Manager::Instance()) views->WalkingTalk(text, pos, isPlayer);
  };
  talk.off = [] {
    if (auto* views = GameUI::Manager::Instance()) views->TalkOff();
  };
  talk.moveTo = [](eng::Vec3 pos) {
    if (auto* views = GameUI::Manager::Instance()) views->TalkAt(pos);
  };
}

void WirePartnerHooks() {
  Partner::Hooks::Get().topBarOn = [] {
    if (auto* top = GameUI::Top::Manager::Instance()) top->Enable();
  };
}

void WireEvidenceHooks() {
  auto& ledger = GameData::Evidence::Hooks::Get();
  ledger.countShown = [](int count) {
    if (auto* top = GameUI::Top::Manager::Instance()) top->Count(count);
  };
  ledger.compensationShown = [](const std::string& text) {
    if (auto* top = GameUI::Top::Manager::Instance()) top->Solatium(text);
  };
  // The found-item box, and the game-info view's evidence tab mark.
  ledger.infoBox = [](GameData::Evidence::Data& data) { Action::Scene::OpenEvidenceInfoBox(data); };
  ledger.newEvidence = [](bool on) {
    if (auto* views = GameUI::Manager::Instance()) views->m_gameInfo.NewEvidence(on);
  };
  // A new statement line: the game-info view's statement tab mark.
  GameData::Recollect::Hooks::Get().newAffirmation = [](bool on) {
    if (auto* views = GameUI::Manager::Instance()) views->m_gameInfo.NewAffirmation(on);
  };
}

void WirePlaceHooks() {
  auto& events = Place::Location::Hooks::Get();
  events.doorSound = [] {
    if (Sound::Effect* sound = Sound::Effects()) sound->Door();
  };
  events.speedLocked = [] {
    if (auto* top = GameUI::Top::Manager::Instance()) top->LockSpeedControl();
  };
  events.evidenceFound = [] { return EvidenceFound(); };
  events.evidenceImportant = [] { return EvidenceImportant(); };
  // Fights: the quarrel the mailbox left for the evening (no item, no touchable).
  events.afternoonFight = [] {
    auto* fights = GameData::Fight::Manager::Instance();
    Action::Scene::FightStart(fights ? fights->Find("우체통") : nullptr, nullptr, nullptr);
  };
}

// Items: the tracker and the recorder for their objects at home and the weekend that records,
// the voodoo doll for the partner's figure and the fight's panel.
GameData::Item::Manager* Items() {
  return GameData::Item::Manager::Instance();
}
void WireItemHooks() {
  Touch::Hooks::Get().installItem = [](const std::string& name) -> Touch::InstallItem* {
    GameData::Item::Manager* items = Items();
    return items ? items->Install(name) : nullptr;
  };
  Touch::Hooks::Get().voodooAffected = [] {
    GameData::Item::Manager* items = Items();
    GameData::Item::VoodooDoll* doll = items ? items->Doll() : nullptr;
    return doll && doll->IsAffected();
  };
  Place::Location::Hooks::Get().recode = [](const std::string& name) {
    GameData::Item::Manager* items = Items();
    GameData::Item::Installation* item = items ? items->Install(name) : nullptr;
    if (item && item->IsInstall()) item->Recode();
  };
  auto& fight = GameData::Fight::Hooks::Get();
  fight.dollHeld = [] {
    GameData::Item::Manager* items = Items();
    GameData::Item::VoodooDoll* doll = items ? items->Doll() : nullptr;
    return doll && doll->IsGet();
  };
  fight.burnDoll = [] {
    GameData::Item::Manager* items = Items();
    if (GameData::Item::VoodooDoll* doll = items ? items->Doll() : nullptr) doll->Dump();
  };
  // The top bar's item icons show the items' looks, and tell the dump what they show.
  auto& looks = GameData::Item::Hooks::Get();
  looks.icon = [](const std::string& item, GameData::Item::Look look) {
    GameUI::Top::Manager* top = GameUI::Top::Manager::Instance();
    GameUI::Top::Item::Inside* icon = top ? top->m_item.Find(item) : nullptr;
    if (!icon) return;
    if (look == GameData::Item::Look::Off)
      icon->Off();
    else
      icon->On(look == GameData::Item::Look::Installed);
  };
  looks.shownLook = [](const std::string& item) -> std::optional<GameData::Item::Look> {
    GameUI::Top::Manager* top = GameUI::Top::Manager::Instance();
    const GameUI::Top::Item::Inside* icon = top ? top->m_item.Find(item) : nullptr;
    if (!icon || !icon->m_object) return std::nullopt;
    if (!icon->IsOn()) return GameData::Item::Look::Off;
    return icon->IsInstalled() ? GameData::Item::Look::Installed : GameData::Item::Look::On;
  };
}

// The people: the item bubble's person, and the lawyer's advice mark following the history.
void WirePeopleHooks() {
  auto& ui = GameUI::Hooks::Get();
  ui.npcSignPos = [](Touch::NPC::Base& npc) { return npc.SignPos(); };
  ui.npcOffer = [](Touch::NPC::Base& npc) {
    return npc.m_data && npc.m_data->m_talk ? npc.m_data->m_talk->GetText() : std::string();
  };
  ui.npcAnswer = [](Touch::NPC::Base& npc, bool yes) { yes ? npc.Yes() : npc.No(); };
  Player::Hooks::Get().lawyerAdvice = [](int) {
    if (Touch::Manager* touches = Touch::Manager::Instance()) touches->m_event.Reset_Lawyer_Text();
  };
}

void WireFlowHooks() {
  using Top = GameUI::Top::Manager;
  auto& flow = TimeFlow::Hooks::Get();
  flow.timeLabel = [](const std::string& time, const std::string& activity) {
    if (Top* top = Top::Instance()) top->TimeLabel(time, activity);
  };
  flow.dayDisplay = [](int day) {
    if (Top* top = Top::Instance()) top->Day(day);
  };
  flow.speedControl = [](bool walking) {
    if (Top* top = Top::Instance()) top->SpeedControl(walking);
  };
  flow.bubbleFollow = [] {
    if (auto* views = GameUI::Manager::Instance()) views->TalkFollow();
  };
  flow.startTutorial = [] { Action::Scene::StartTutorial(); };
  flow.waitTutorial = [] { Action::Scene::WaitTutorial(); };
  // A new game speeds up once any ending was ever got.
  flow.anyEndingSeen = [] {
    BaseData::Manager* base = BaseData::Manager::Instance();
    return base && base->AnyEndingGot();
  };
  // The partner lay down for the last night: the player's last line, then the walk out.
  flow.partnerEndingArrived = [] {
    Player::Manager* player = Player::Manager::Instance();
    Action::Scene::BubbleTalkPlayer(player ? player->EndingLine() : "");
    Action::Scene::GoPlayerEndingPos();
  };
}

// What the device and player records read: the sound switch at quit, the title's crystal
// counter, the partner's name for the statement.
void WireRecordHooks() {
  auto& records = BaseData::Hooks::Get();
  records.soundOn = [] {
    Sound::Manager* sound = Sound::Manager::Instance();
    BaseData::Manager* base = BaseData::Manager::Instance();
    return sound ? sound->IsOn() : (!base || base->m_local.isSoundOn);
  };
  records.crystalCounter = [](bool countUp) { MainPage::ShowCrystals(countUp); };
  records.partnerName = [] {
    Partner::Manager* partner = Partner::Manager::Instance();
    return partner ? partner->GetName() : std::string();
  };
  // The recollections: every paragraph written.
  records.allRecollected = [] {
    auto* recollections = GameData::Recollect::Manager::Instance();
    return recollections && recollections->IsGetAll();
  };
}

// The recollections' calls up to the views: the popup keeps the thought of a written line for
// when it closes.
void WireRecollectionHooks() {
  GameData::Recollect::Hooks::Get().popupMessage = [](const std::string& message) {
    if (GameUI::RecollectPopup* popup = GameUI::RecollectPopup::Instance())
      popup->SetMessage(message);
  };
}

// What each manager writes into the game-state record when a slot is saved, and where a chosen
// slot goes.
void WireSaveHooks() {
  auto& saves = Save::Hooks::Get();
  saves.player = [](Save::GameData& d) {
    if (Player::Manager* player = Player::Manager::Instance()) player->SaveCurrent(d);
  };
  saves.partner = [](Save::GameData& d) {
    if (Partner::Manager* partner = Partner::Manager::Instance()) partner->SaveCurrent(d);
  };
  saves.timeFlow = [](Save::GameData& d) {
    if (TimeFlow::Manager* flow = TimeFlow::Manager::Instance()) flow->SaveCurrent(d);
  };
  saves.walk = [] {
    TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
    return flow ? flow->SaveWalk() : std::vector<std::string>{};
  };
  saves.loadChosen = [](int) {
    if (Sound::Bgm* music = Sound::Music()) music->ClearVolume();
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->Load();
  };
}

void WireViewHooks() {
  auto& ui = GameUI::Hooks::Get();
  // The bubbles.
  ui.movingTalkNext = [] {
    if (auto* talks = GameData::MovingTalk::Manager::Instance()) talks->NextTalk();
  };
  // Caught at night: the partner goes to sleep on the sofa and the player lies alone.
  ui.failTalkEnded = [] {
    TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
    if (!flow || !flow->IsMidnight()) return;
    if (Partner::Manager* partner = Partner::Manager::Instance()) partner->GoSofa();
    if (Touch::Manager* t = Touch::Manager::Instance()) {
      if (Touch::Data* self = t->Get("bed", "self")) self->Show(false);
      if (auto* bed = t->GetAs<Touch::Bed>("bed", "bed")) bed->Left();
    }
    if (Player::Manager* player = Player::Manager::Instance()) player->AnimOff();
  };
  // The settings.
  ui.soundOn = [] { return Sound::Manager::Instance() && Sound::Manager::Instance()->IsOn(); };
  ui.setSound = [](bool on) {
    if (Sound::Manager* sound = Sound::Manager::Instance()) on ? sound->On() : sound->Off();
  };
  ui.musicDown = [] {
    if (Sound::Bgm* music = Sound::Music()) music->VolumeDown("Config");
  };
  ui.musicUp = [] {
    if (Sound::Bgm* music = Sound::Music()) music->VolumeUp("Config");
  };
  ui.album = [] { OpenAlbum(); };
  // The store shortcut beside the money (the store itself is not in the game yet).
  ui.storeShortcut = [](bool on) {
    if (GameUI::Top::Manager* top = GameUI::Top::Manager::Instance()) top->Popup(on);
  };
  // Every recollection obtained: the recollections' own answer once they are in the game; the
  // testing switch "all written" answers yes while the developer switch is on.
  ui.allRecollected = [] {
    if (DevTools::Switch::Tools() && DevTools::Switch::AllWritten()) return true;
    auto& all = BaseData::Hooks::Get().allRecollected;
    return all && all();
  };
  // Leaving play for the title: its music first, then the title page.
  ui.mainPage = [] {
    if (Sound::Bgm* music = Sound::Music()) music->MainPage();
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->MainPageFromInGame();
  };
}

void WireSoundHooks() {
  auto& sound = Sound::Hooks::Get();
  sound.configButton = [](bool on) {
    if (GameUI::ConfigView* view = GameUI::ConfigView::Instance()) view->ShowSoundSwitch(on);
  };
  sound.titleButton = [](bool on) {
    if (MainPage::Manager* page = MainPage::Manager::Instance())
      on ? page->UISoundOn() : page->UISoundOff();
  };
}

// What the endings read from the ledger, and where they lead.
void WireEndingHooks() {
  using Evidence = GameData::Evidence::Manager;
  auto& endings = Ending::Hooks::Get();
  endings.found = [] { return EvidenceFound(); };
  endings.important = [] { return EvidenceImportant(); };
  endings.item = [](const std::string& name) {
    Evidence* ledger = Evidence::Instance();
    return ledger ? ledger->StateOf(name) : -1;
  };
  endings.compensation = [] {
    Evidence* ledger = Evidence::Instance();
    return ledger ? ledger->CompensationText() : std::string("0");
  };
  endings.obtained = [] {
    Save::Manager* saves = Save::Manager::Instance();
    return saves ? saves->m_data.m_evidence : Save::ElemList<Save::StringElem>{};
  };
  endings.toTitle = [] {
    if (MainPage::Manager* page = MainPage::Manager::Instance()) page->MainPageFromInGame();
  };
  endings.music = [](const std::string& state) {
    if (Sound::Bgm* music = Sound::Music()) music->Ending(state);
  };
  endings.titleMusic = [] {
    if (Sound::Bgm* music = Sound::Music()) music->MainPage();
  };
  endings.carryOverQuestion = [] { MainPage::OpenCarryOver(); };
}

void WireTitleHooks() {
  auto& title = MainPage::Hooks::Get();
  title.loadPanel = [] {
    if (Save::Panels* panels = Save::Panels::Instance()) panels->OpenLoadUI();
  };
  title.sound = [] {
    if (Sound::Manager* sound = Sound::Manager::Instance()) sound->Change();
  };
  title.album = [] { OpenAlbum(); };
  title.conditions = [] {
    if (Ending::Manager* endings = Ending::Manager::Instance()) endings->OpenConditions();
  };
}

// Texts built before a language switch and still shown, or shown again without being built anew,
// are written again in the new language. A view that takes its texts when it opens needs no row.
void WireLanguageHooks() {
  auto& changed = Language::Hooks::Get().changed;
  changed.push_back([] {
    if (auto* top = GameUI::Top::Manager::Instance()) top->LanguageChanged();
  });
  changed.push_back([] {
    if (auto* endings = Ending::Manager::Instance()) endings->LanguageChanged();
  });
}

}  // namespace

void WireSeams() {
  WireTouchHooks();
  WirePlayerHooks();
  WirePartnerHooks();
  WireStoryHooks();
  WireEvidenceHooks();
  WirePlaceHooks();
  WireFlowHooks();
  WireRecordHooks();
  WireRecollectionHooks();
  WireSaveHooks();
  WireViewHooks();
  WireSoundHooks();
  WireEndingHooks();
  WireTitleHooks();
  WireLanguageHooks();
  WireItemHooks();
  WirePeopleHooks();
}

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
  // Recollections: their rows and their paragraphs' elements in the game-state record, before
  // the ledger.
  step("recollections", [](eng::Node&, std::string* error) {
    return GameData::Recollect::Manager::CreateInstance().LoadData(true, error);
  });
  // Fights: the ledger and the fight scripts before the places connect, since the evidence
  // objects look their item and their fight up as the touchables bind.
  step("fights", [](eng::Node&, std::string* error) {
    auto& ledger = GameData::Evidence::Manager::CreateInstance();
    if (ledger.m_list.empty() && !ledger.LoadXml(error)) return false;
    auto& fights = GameData::Fight::Manager::CreateInstance();
    return !fights.m_list.empty() || fights.LoadCsv(error);
  });
  // Items: their rows and their elements in the game-state record, before the places connect.
  step("items", [](eng::Node&, std::string* error) {
    auto& items = GameData::Item::Manager::CreateInstance();
    return !items.m_list.empty() || items.LoadXML(error);
  });
  // The people's text records, after the items (their prices go into the signs) and before the
  // places bind the people.
  step("npc", [](eng::Node&, std::string* error) {
    auto& records = GameData::NPC::Manager::CreateInstance();
    return !records.m_dic.empty() || records.LoadXml(error);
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
    if (auto* items = GameData::Item::Manager::Instance()) items->InitData();  // their merchants
    return true;
  });
  // The people: each has its row and its goods, each installation item its merchant.
  step("people", [](eng::Node&, std::string* error) { return Touch::NPC::CheckBound(error); });
  // Fights: the fight view, its tree checked.
  step("fight view", [](eng::Node&, std::string* error) {
    GameUI::Manager* views = GameUI::Manager::Instance();
    eng::Node* node = views ? views->ViewNode(GameUI::Manager::kFight) : nullptr;
    if (!node) {
      if (error) *error = "the scene has no fight view (views #12)";
      return false;
    }
    return views->m_fight.Connect(*node, error);
  });
  // The recollection popup: a picture for every paragraph, or the boot stops naming it.
  step("recollection popup", [](eng::Node&, std::string* error) {
    GameUI::Manager* views = GameUI::Manager::Instance();
    eng::Node* node = views ? views->ViewNode(GameUI::Manager::kRecollectPopup) : nullptr;
    if (!node) {
      if (error) *error = "the scene has no recollection popup (views #16)";
      return false;
    }
    return GameUI::RecollectPopup::CreateInstance().Connect(*node, error);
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
  // The evidence objects: their items (a key the ledger lacks stops the boot) and their fights,
  // bound once the ledger and the fights are loaded, whichever stage the places came in.
  step("evidence objects", [](eng::Node&, std::string* error) {
    return Touch::Evidence::BindAll(error);
  });
  // The game-info view's grid: copies of the icon sets, which hold the ledger's marks by now.
  step("info views", [](eng::Node&, std::string*) {
    if (auto* views = GameUI::Manager::Instance()) views->CreateDatas();
    return true;
  });
  step("seams", [](eng::Node& root, std::string*) {
    WireSeams();
    Save::WirePanels(root);
    MainPage::WireTitleStore(root);
    MainPage::WireCarryOver(root);
    return true;
  });
  step("endings",
       [](eng::Node& root, std::string* error) { return Ending::WireIntoGame(root, error); });
  step("settings view",
       [](eng::Node& root, std::string* error) { return GameUI::WireConfig(root, error); });
  step("sound",
       [](eng::Node& root, std::string* error) { return Sound::WireIntoGame(root, error); });
  // The minigames: their rows, their panels on the minigame root (a wrong scene stops the boot
  // with the node it lacks), then their data, after the touchables and the fights.
  step("minigames", [](eng::Node& root, std::string* error) {
    eng::Node* games = Need(root, "MainGame/minigames", error);
    if (!games) return false;
    auto& minigames = MiniGame::Manager::CreateInstance();
    if (!minigames.LoadXml(error) || !minigames.Connect(*games, error)) return false;
    minigames.InitData();
    return GameUI::WireMiniGameMenu(root, error);
  });
  // The lawyer view: its tree, then one cell per item of the ledger (the icon sets already hold
  // their marks), and its state for the dump.
  step("lawyer view", [](eng::Node&, std::string* error) {
    GameUI::Manager* views = GameUI::Manager::Instance();
    eng::Node* node = views ? views->ViewNode(GameUI::Manager::kLawyer) : nullptr;
    if (!node) {
      if (error) *error = "the scene has no lawyer view (views #11)";
      return false;
    }
    GameUI::Lawyer& lawyer = GameUI::Lawyer::CreateInstance();
    if (!lawyer.Connect(*node, error)) return false;
    lawyer.CreateDatas();
    eng::Engine::Current().GetScene().Publish("lawyer", [] {
      GameUI::Lawyer* view = GameUI::Lawyer::Instance();
      return view ? view->StateJson() : std::string("null");
    });
    return true;
  });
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

// Stops at the first step that fails and keeps its message. Nothing is undone, so managers made by
// earlier steps remain after a false result.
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
  if (Save::Manager* saves = Save::Manager::Instance()) player.ConnectHistory(saves->m_data);
  player.InitInfo();
  partner.InitInfo();
  GameData::Evidence::Manager* evidence = GameData::Evidence::Manager::Instance();
  if (evidence) {
    evidence->InitInfo();
    evidence->CreateHint();
  }
  GameData::MovingTalk::Manager::Instance()->InitInfo();
  Touch::Manager::Instance()->InitInfo();
  // Items: every one dumped (the merchant list refilled, icons off, the bad potion's drinks
  // forgotten), the thoughts for this game's sexes.
  if (auto* items = GameData::Item::Manager::Instance()) items->InitInfo();
  // Fights: every play count back to 0, the lines for this game's sexes.
  if (auto* fights = GameData::Fight::Manager::Instance()) fights->InitInfos();
  // Recollections: every paragraph unwritten, the thoughts for this game's sexes.
  if (auto* recollections = GameData::Recollect::Manager::Instance()) recollections->InitInfo();
  // What the last playthrough left, when the title started this game to take it.
  MainPage::Manager* page = MainPage::Manager::Instance();
  if (evidence) evidence->CarryOver(page && page->m_isGetEvidence);
  TimeFlow::Manager::Instance()->InitFirstDay();
  if (Save::Manager* saves = Save::Manager::Instance())
    saves->StartData(partner.TypedName(), isMan);
  // The game-info view: its tab marks and the top bar's count.
  if (auto* views = GameUI::Manager::Instance()) views->InitInfo();
  player.AnimOn(CharAnim::state::front);
  if (startDriver) root.FindPath(kUpdater)->SendMessage(s_Update::kGameStart);
}

}  // namespace game
