// The seams: every subsystem's calls up go through its one Hooks struct, and the game's "seams"
// wiring stage installs every hook whose piece exists, none before it and none after it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/app/harness.h"
#include "game/characters/partner.h"
#include "game/characters/player_hooks.h"
#include "game/day/time_flow.h"
#include "game/endings/ending_data.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/sound/sound.h"
#include "game/store/hooks.h"
#include "game/story/moving_talk.h"
#include "game/story/recollect.h"
#include "game/title/language_switch.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/touch/touch.h"
#include "game/views/ui_hooks.h"
#include "game/world/location_events.h"
#include "tests/game/game_fixture.h"

namespace {

// One hook as the test sees it: set or not, and which callable fills it.
struct Hook {
  std::string name;
  std::function<bool()> set;
  std::function<std::type_index()> target;
};

template <class F>
Hook Of(std::string name, const std::function<F>& f) {
  return {std::move(name), [&f] { return static_cast<bool>(f); },
          [&f] { return std::type_index(f.target_type()); }};
}

// Every member of every Hooks struct; `sizes` holds what each struct's size must come to, so
// that a member added to a struct and not to this list fails here.
struct Seams {
  std::vector<Hook> hooks;
  std::vector<std::pair<std::string, std::pair<size_t, size_t>>> sizes;  // {actual, listed}

  template <class H>
  void Struct(const char* name, size_t members) {
    sizes.push_back({name, {sizeof(H), members * sizeof(std::function<void()>)}});
  }
};

Seams AllSeams() {
  Seams s;
  {
    auto& h = Touch::Hooks::Get();
    s.hooks.push_back(Of("Touch::Hooks::highlight", h.highlight));
    s.hooks.push_back(Of("Touch::Hooks::sign", h.sign));
    s.hooks.push_back(Of("Touch::Hooks::installItem", h.installItem));
    s.hooks.push_back(Of("Touch::Hooks::voodooAffected", h.voodooAffected));
    s.Struct<Touch::Hooks>("Touch::Hooks", 4);
  }
  {
    auto& h = Player::Hooks::Get();
    s.hooks.push_back(Of("Player::Hooks::activity", h.activity));
    s.hooks.push_back(Of("Player::Hooks::fightThought", h.fightThought));
    s.hooks.push_back(Of("Player::Hooks::remindThought", h.remindThought));
    s.hooks.push_back(Of("Player::Hooks::thoughtFollow", h.thoughtFollow));
    s.hooks.push_back(Of("Player::Hooks::moneyText", h.moneyText));
    s.hooks.push_back(Of("Player::Hooks::affectionBar", h.affectionBar));
    s.hooks.push_back(Of("Player::Hooks::heartLevel", h.heartLevel));
    s.hooks.push_back(Of("Player::Hooks::effect", h.effect));
    s.hooks.push_back(Of("Player::Hooks::music", h.music));
    s.hooks.push_back(Of("Player::Hooks::fightStarted", h.fightStarted));
    s.hooks.push_back(Of("Player::Hooks::dateSetting", h.dateSetting));
    s.hooks.push_back(Of("Player::Hooks::midnight", h.midnight));
    s.hooks.push_back(Of("Player::Hooks::today", h.today));
    s.hooks.push_back(Of("Player::Hooks::evidenceFound", h.evidenceFound));
    s.hooks.push_back(Of("Player::Hooks::evidenceImportant", h.evidenceImportant));
    s.hooks.push_back(Of("Player::Hooks::affection", h.affection));
    s.hooks.push_back(Of("Player::Hooks::lawyerAdvice", h.lawyerAdvice));
    s.Struct<Player::Hooks>("Player::Hooks", 17);
  }
  {
    auto& h = Partner::Hooks::Get();
    s.hooks.push_back(Of("Partner::Hooks::topBarOn", h.topBarOn));
    s.Struct<Partner::Hooks>("Partner::Hooks", 1);
  }
  {
    auto& h = GameData::MovingTalk::Hooks::Get();
    s.hooks.push_back(Of("MovingTalk::Hooks::say", h.say));
    s.hooks.push_back(Of("MovingTalk::Hooks::off", h.off));
    s.hooks.push_back(Of("MovingTalk::Hooks::moveTo", h.moveTo));
    s.Struct<GameData::MovingTalk::Hooks>("MovingTalk::Hooks", 3);
  }
  {
    auto& h = Place::Location::Hooks::Get();
    s.hooks.push_back(Of("Location::Hooks::doorSound", h.doorSound));
    s.hooks.push_back(Of("Location::Hooks::speedLocked", h.speedLocked));
    s.hooks.push_back(Of("Location::Hooks::evidenceFound", h.evidenceFound));
    s.hooks.push_back(Of("Location::Hooks::evidenceImportant", h.evidenceImportant));
    s.hooks.push_back(Of("Location::Hooks::afternoonFight", h.afternoonFight));
    s.hooks.push_back(Of("Location::Hooks::recode", h.recode));
    s.Struct<Place::Location::Hooks>("Location::Hooks", 6);
  }
  {
    auto& h = GameData::Evidence::Hooks::Get();
    s.hooks.push_back(Of("Evidence::Hooks::infoBox", h.infoBox));
    s.hooks.push_back(Of("Evidence::Hooks::newEvidence", h.newEvidence));
    s.hooks.push_back(Of("Evidence::Hooks::countShown", h.countShown));
    s.hooks.push_back(Of("Evidence::Hooks::compensationShown", h.compensationShown));
    s.Struct<GameData::Evidence::Hooks>("Evidence::Hooks", 4);
  }
  {
    // The fights: the voodoo doll, held and burned, through the items.
    auto& h = GameData::Fight::Hooks::Get();
    s.hooks.push_back(Of("Fight::Hooks::dollHeld", h.dollHeld));
    s.hooks.push_back(Of("Fight::Hooks::burnDoll", h.burnDoll));
    s.Struct<GameData::Fight::Hooks>("Fight::Hooks", 2);
  }
  {
    // The items: their icons in the top bar.
    auto& h = GameData::Item::Hooks::Get();
    s.hooks.push_back(Of("Item::Hooks::icon", h.icon));
    s.hooks.push_back(Of("Item::Hooks::shownLook", h.shownLook));
    s.Struct<GameData::Item::Hooks>("Item::Hooks", 2);
  }
  {
    // The recollections: a written line's marks and the popup's thought.
    auto& h = GameData::Recollect::Hooks::Get();
    s.hooks.push_back(Of("Recollect::Hooks::newAffirmation", h.newAffirmation));
    s.hooks.push_back(Of("Recollect::Hooks::talkOn", h.talkOn));
    s.hooks.push_back(Of("Recollect::Hooks::popupMessage", h.popupMessage));
    s.Struct<GameData::Recollect::Hooks>("Recollect::Hooks", 3);
  }
  {
    auto& h = TimeFlow::Hooks::Get();
    s.hooks.push_back(Of("TimeFlow::Hooks::timeLabel", h.timeLabel));
    s.hooks.push_back(Of("TimeFlow::Hooks::dayDisplay", h.dayDisplay));
    s.hooks.push_back(Of("TimeFlow::Hooks::speedControl", h.speedControl));
    s.hooks.push_back(Of("TimeFlow::Hooks::bubbleFollow", h.bubbleFollow));
    s.hooks.push_back(Of("TimeFlow::Hooks::startTutorial", h.startTutorial));
    s.hooks.push_back(Of("TimeFlow::Hooks::waitTutorial", h.waitTutorial));
    s.hooks.push_back(Of("TimeFlow::Hooks::anyEndingSeen", h.anyEndingSeen));
    s.hooks.push_back(Of("TimeFlow::Hooks::partnerEndingArrived", h.partnerEndingArrived));
    s.Struct<TimeFlow::Hooks>("TimeFlow::Hooks", 8);
  }
  {
    auto& h = BaseData::Hooks::Get();
    s.hooks.push_back(Of("BaseData::Hooks::soundOn", h.soundOn));
    s.hooks.push_back(Of("BaseData::Hooks::crystalCounter", h.crystalCounter));
    s.hooks.push_back(Of("BaseData::Hooks::signedIn", h.signedIn));
    s.hooks.push_back(Of("BaseData::Hooks::allRecollected", h.allRecollected));
    s.hooks.push_back(Of("BaseData::Hooks::partnerName", h.partnerName));
    s.Struct<BaseData::Hooks>("BaseData::Hooks", 5);
  }
  {
    auto& h = Save::Hooks::Get();
    s.hooks.push_back(Of("Save::Hooks::player", h.player));
    s.hooks.push_back(Of("Save::Hooks::partner", h.partner));
    s.hooks.push_back(Of("Save::Hooks::timeFlow", h.timeFlow));
    s.hooks.push_back(Of("Save::Hooks::walk", h.walk));
    s.hooks.push_back(Of("Save::Hooks::resetPlaces", h.resetPlaces));
    s.hooks.push_back(Of("Save::Hooks::check", h.check));
    s.hooks.push_back(Of("Save::Hooks::loadChosen", h.loadChosen));
    s.Struct<Save::Hooks>("Save::Hooks", 7);
  }
  {
    auto& h = GameUI::Hooks::Get();
    s.hooks.push_back(Of("GameUI::Hooks::movingTalkNext", h.movingTalkNext));
    s.hooks.push_back(Of("GameUI::Hooks::failTalkEnded", h.failTalkEnded));
    s.hooks.push_back(Of("GameUI::Hooks::storeShortcut", h.storeShortcut));
    s.hooks.push_back(Of("GameUI::Hooks::allRecollected", h.allRecollected));
    s.hooks.push_back(Of("GameUI::Hooks::npcSignPos", h.npcSignPos));
    s.hooks.push_back(Of("GameUI::Hooks::npcOffer", h.npcOffer));
    s.hooks.push_back(Of("GameUI::Hooks::npcAnswer", h.npcAnswer));
    s.hooks.push_back(Of("GameUI::Hooks::soundOn", h.soundOn));
    s.hooks.push_back(Of("GameUI::Hooks::setSound", h.setSound));
    s.hooks.push_back(Of("GameUI::Hooks::album", h.album));
    s.hooks.push_back(Of("GameUI::Hooks::mainPage", h.mainPage));
    s.hooks.push_back(Of("GameUI::Hooks::musicDown", h.musicDown));
    s.hooks.push_back(Of("GameUI::Hooks::musicUp", h.musicUp));
    s.Struct<GameUI::Hooks>("GameUI::Hooks", 13);
  }
  {
    auto& h = Sound::Hooks::Get();
    s.hooks.push_back(Of("Sound::Hooks::configButton", h.configButton));
    s.hooks.push_back(Of("Sound::Hooks::titleButton", h.titleButton));
    s.Struct<Sound::Hooks>("Sound::Hooks", 2);
  }
  {
    auto& h = Ending::Hooks::Get();
    s.hooks.push_back(Of("Ending::Hooks::found", h.found));
    s.hooks.push_back(Of("Ending::Hooks::important", h.important));
    s.hooks.push_back(Of("Ending::Hooks::item", h.item));
    s.hooks.push_back(Of("Ending::Hooks::compensation", h.compensation));
    s.hooks.push_back(Of("Ending::Hooks::obtained", h.obtained));
    s.hooks.push_back(Of("Ending::Hooks::toTitle", h.toTitle));
    s.hooks.push_back(Of("Ending::Hooks::music", h.music));
    s.hooks.push_back(Of("Ending::Hooks::titleMusic", h.titleMusic));
    s.hooks.push_back(Of("Ending::Hooks::carryOverQuestion", h.carryOverQuestion));
    s.hooks.push_back(Of("Ending::Hooks::openStore", h.openStore));
    s.Struct<Ending::Hooks>("Ending::Hooks", 10);
  }
  {
    auto& h = MainPage::Hooks::Get();
    s.hooks.push_back(Of("MainPage::Hooks::album", h.album));
    s.hooks.push_back(Of("MainPage::Hooks::conditions", h.conditions));
    s.hooks.push_back(Of("MainPage::Hooks::sound", h.sound));
    s.hooks.push_back(Of("MainPage::Hooks::loadPanel", h.loadPanel));
    s.hooks.push_back(Of("MainPage::Hooks::prologue", h.prologue));
    s.hooks.push_back(Of("MainPage::Hooks::openStore", h.openStore));
    s.Struct<MainPage::Hooks>("MainPage::Hooks", 6);
  }
  // The lawyer view's store: what it asks of the store piece.
  {
    auto& h = Store::Hooks::Get();
    s.hooks.push_back(Of("Store::Hooks::on", h.on));
    s.hooks.push_back(Of("Store::Hooks::canHire", h.canHire));
    s.hooks.push_back(Of("Store::Hooks::hire", h.hire));
    s.hooks.push_back(Of("Store::Hooks::rewardedVideo", h.rewardedVideo));
    s.Struct<Store::Hooks>("Store::Hooks", 4);
  }
  return s;
}

// Hooks whose piece is not built yet: each leaves this list when its piece lands and installs
// it in the seams stage.
const std::set<std::string> kNotBuiltYet = {
    "BaseData::Hooks::signedIn",        // the cloud sync
    "Recollect::Hooks::talkOn",          // the top bar's talk badge
    "Ending::Hooks::openStore",         // the store
    "MainPage::Hooks::prologue",        // the prologue
    "MainPage::Hooks::openStore",       // the store
    // The lawyer view's store (the store piece fills these).
    "Store::Hooks::on",
    "Store::Hooks::canHire",
    "Store::Hooks::hire",
    "Store::Hooks::rewardedVideo",
    // The places and the day rows exist, but a load has never reset the places nor checked a
    // record against the day rows: wiring these changes what a load does, so they wait for the
    // piece of work that decides it.
    "Save::Hooks::resetPlaces",
    "Save::Hooks::check",
};

struct SeamsTest : ::testing::Test {
  eng::Harness h{game_test::GameScene()};
  game::World world;
  void SetUp() override { ASSERT_TRUE(h.Ok()) << h.Error(); }
};

TEST_F(SeamsTest, TheListNamesEveryMemberOfEveryHooksStruct) {
  Seams s = AllSeams();
  for (auto& [name, size] : s.sizes)
    EXPECT_EQ(size.first, size.second) << name << ": a member is missing from this test's list";
  std::set<std::string> names;
  for (const Hook& hook : s.hooks) names.insert(hook.name);
  for (const std::string& pending : kNotBuiltYet)
    EXPECT_TRUE(names.count(pending)) << pending << " is no hook of any Hooks struct";
}

TEST_F(SeamsTest, TheSeamsStageInstallsEveryHookOfABuiltPieceAndNoOtherStageTouchesOne) {
  Seams s = AllSeams();
  std::map<std::string, std::type_index> afterSeams;
  for (game::WireStep& step : game::WireSteps()) {
    std::string error;
    ASSERT_TRUE(step.run(&error)) << step.name << ": " << error;
    if (afterSeams.empty()) {
      if (std::string(step.name) != "seams") {
        // Before the seams stage no constructor, Connect or wiring installs a hook.
        for (const Hook& hook : s.hooks)
          EXPECT_FALSE(hook.set()) << hook.name << " is installed in the stage " << step.name;
        continue;
      }
      for (const Hook& hook : s.hooks) afterSeams.emplace(hook.name, hook.target());
      continue;
    }
    // The stages after it leave every hook as the seams stage set it.
    for (const Hook& hook : s.hooks)
      EXPECT_EQ(hook.target(), afterSeams.at(hook.name))
          << hook.name << " is replaced in the stage " << step.name;
  }
  ASSERT_FALSE(afterSeams.empty()) << "the wiring has no seams stage";
  for (const Hook& hook : s.hooks) {
    if (kNotBuiltYet.count(hook.name))
      EXPECT_FALSE(hook.set()) << hook.name << " is installed now: take it off kNotBuiltYet";
    else
      EXPECT_TRUE(hook.set()) << hook.name << " is not installed in the seams stage";
  }
  EXPECT_EQ(Language::Hooks::Get().changed.size(), 2u) << "the top bar's and the endings' rows";
}

// Installed with no piece present, every hook that can be called without arguments does
// nothing: the null-object rule holds for the seams themselves.
TEST_F(SeamsTest, HooksDoNothingWhileTheirTargetIsAbsent) {
  game::WireSeams();
  auto& flow = TimeFlow::Hooks::Get();
  for (auto* f : {&flow.bubbleFollow, &flow.partnerEndingArrived}) (*f)();
  flow.timeLabel("t", "a");
  flow.dayDisplay(3);
  flow.speedControl(true);
  EXPECT_FALSE(flow.anyEndingSeen());
  auto& ui = GameUI::Hooks::Get();
  for (auto* f :
       {&ui.movingTalkNext, &ui.failTalkEnded, &ui.album, &ui.mainPage, &ui.musicDown, &ui.musicUp})
    (*f)();
  EXPECT_FALSE(ui.soundOn());
  auto& player = Player::Hooks::Get();
  player.activity("x");
  player.moneyText("up");
  player.effect("money_in");
  player.heartLevel(2);
  player.fightStarted();
  player.dateSetting();
  EXPECT_EQ(player.Today(), 1);
  EXPECT_EQ(player.Found(), 0);
  EXPECT_EQ(player.Affection(), 100);
  auto& saves = Save::Hooks::Get();
  Save::GameData d;
  saves.player(d);
  EXPECT_TRUE(saves.walk().empty());
  auto& endings = Ending::Hooks::Get();
  EXPECT_EQ(endings.item("hair"), -1);
  EXPECT_EQ(endings.compensation(), "0");
  EXPECT_EQ(endings.obtained().size(), 0u);
  for (auto* f : {&endings.toTitle, &endings.titleMusic}) (*f)();
  auto& title = MainPage::Hooks::Get();
  for (auto* f : {&title.album, &title.conditions, &title.sound, &title.loadPanel}) (*f)();
  EXPECT_TRUE(BaseData::Hooks::Get().soundOn()) << "no sound and no record: on";
  EXPECT_EQ(BaseData::Hooks::Get().partnerName(), "");
  BaseData::Hooks::Get().crystalCounter(true);
  // The items: no item manager, no installation item and no doll.
  EXPECT_EQ(Touch::Hooks::Get().installItem("tracker"), nullptr);
  EXPECT_FALSE(Touch::Hooks::Get().voodooAffected());
  Place::Location::Hooks::Get().recode("recorder");
  EXPECT_FALSE(GameData::Fight::Hooks::Get().dollHeld());
  GameData::Fight::Hooks::Get().burnDoll();
}

}  // namespace
