/*
 * Describes the running game as JSON text for the scene's dump. PublishState registers a function
 * per key, and these look their managers up when they are called, so the values are current and a
 * manager that does not exist yet reads as null. The text is joined by hand: the helpers below
 * place their own commas and braces, and some splice in fragments that other classes return. Those
 * fragments must keep the shape expected here, or the whole object stops being valid JSON.
 */
#include "game/title/game_state.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/investigation/items.h"
#include "game/minigames/minigame.h"
#include "game/queue/step_queue.h"
#include "game/story/recollect.h"
#include "game/touch/betrayal.h"
#include "game/touch/day_objects.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/minigame_menu.h"
#include "game/views/recollect_popup.h"
#include "game/views/top_bar.h"
#include "game/views/view_manager.h"

namespace game {
namespace {

using namespace eng::text::json;

// The enum value is the index, so the names must stay in the enum's order and the bound must grow
// with the list. A value outside the list reads as "Nothing", the same as 0.
const char* SituationName(Player::Situation::State s) {
  static const char* kNames[] = {"Nothing", "Work", "DateIn", "DateOut", "AloneIn", "AloneOut"};
  int i = static_cast<int>(s);
  return i >= 0 && i < 6 ? kNames[i] : "Nothing";
}
// Same scheme as SituationName: 2 gives "Cafe", and a value of 4 or more falls back to "nothing".
const char* DateName(Player::Situation::OutDate d) {
  static const char* kNames[] = {"nothing", "Park", "Cafe", "Res"};
  int i = static_cast<int>(d);
  return i >= 0 && i < 4 ? kNames[i] : "nothing";
}
// Names by position again, nine of them: 3 gives "weeksofa", 8 gives "outside" and 9 falls back to
// "nothing".
const char* PartnerStateName(Partner::Location::state s) {
  static const char* kNames[] = {"nothing", "moringsofa", "eveningsofa", "weeksofa", "bed",
                                 "date",    "together",   "fight",       "outside"};
  int i = static_cast<int>(s);
  return i >= 0 && i < 9 ? kNames[i] : "nothing";
}

// One field of the day cycle's state object, e.g. "row".
std::string DayField(const char* key) {
  // One lookup serves all the day keys, so before the day cycle exists each of them reads as null.
  TimeFlow::Manager* f = TimeFlow::Manager::Instance();
  if (!f) return "null";
  const TimeFlow::Situation& s = f->m_situation;
  std::string k = key;
  if (k == "day") return std::to_string(s.m_current_Day);
  if (k == "timeOfDay") {
    // Indexed directly by the enum, so a new time of day needs its name added here in the same
    // position.
    static const char* kTimes[] = {"morning", "evening", "midnight"};
    return Str(kTimes[static_cast<int>(s.m_eState)]);
  }
  if (k == "weekend") return Bool(s.IsWeekend());
  if (k == "row") {
    std::string row = "[";
    // The row is longer than its opening bracket once a name is in, so the comma goes before every
    // name but the first: two names give ["a","b"], none gives [].
    for (const std::string& name : f->RowNames()) (row += row.size() > 1 ? "," : "") += Str(name);
    return row + "]";
  }
  // A key not matched above ends up here. PublishState passes "mover" for it, and a new day key
  // needs its own test above this point or it would return the mover's object.
  static const char* kModes[] = {"nothing", "force", "timer"};
  const TimeFlow::SceneMove& m = f->m_scenMover;
  return "{\"mode\":" + Str(kModes[static_cast<int>(m.m_dontmove)]) +
         ",\"speed\":" + Num(m.m_speed) + ",\"setting\":" + std::to_string(m.m_speed_adder) +
         ",\"wait\":" + Num(m.m_wait_time) + "}";
}

// Reads the player's own fields, not the labels that show them. "affection" is m_affection while
// "heart" is m_affection_div, and "outdoor" is the inverse of the figure's IsIn().
std::string PlayerState() {
  Player::Manager* p = Player::Manager::Instance();
  if (!p) return "null";
  const Player::Situation& s = p->m_situation;
  return "{\"situation\":" + Str(SituationName(s.m_eState)) +
         ",\"date\":" + Str(DateName(s.m_eDate)) + ",\"fight\":" + Bool(s.IsFightToday()) +
         ",\"afternoonFight\":" + Bool(s.m_afternoon_fight) +
         ",\"money\":" + std::to_string(p->m_money.GetInt()) +
         ",\"affection\":" + std::to_string(p->m_heart.m_affection) +
         ",\"heart\":" + std::to_string(p->m_heart.m_affection_div) +
         ",\"mood\":" + std::to_string(p->m_mood.m_value) + ",\"x\":" + Num(p->PosX()) +
         ",\"shown\":" + Bool(p->m_anim.IsShow()) + ",\"isMan\":" + Bool(p->isMan) +
         ",\"outdoor\":" + Bool(!p->m_anim.IsIn()) + "}";
}

std::string PartnerState() {
  Partner::Manager* p = Partner::Manager::Instance();
  if (!p) return "null";
  return "{\"name\":" + Str(p->GetName()) +
         ",\"state\":" + Str(PartnerStateName(p->m_location.m_state)) +
         ",\"x\":" + Num(p->Pos().x) + ",\"shown\":" + Bool(p->m_location.m_anim.IsShow()) + "}";
}

// Day, week and count are read from the labels, so they show what is on screen; money, affection
// and speed come from the player and the day cycle. Only a missing top bar makes the whole entry
// null. A missing label, player or day cycle makes just its own fields null.
std::string TopBarState() {
  GameUI::Top::Manager* top = GameUI::Top::Manager::Instance();
  Player::Manager* p = Player::Manager::Instance();
  TimeFlow::Manager* f = TimeFlow::Manager::Instance();
  if (!top) return "null";
  auto text = [](eng::Label* l) { return l ? Str(l->text) : std::string("null"); };
  const GameUI::Top::Info& info = top->m_info;
  return "{\"day\":" + text(info.m_day.m_day) + ",\"week\":" + text(info.m_day.m_week) +
         ",\"time\":" + Str(info.m_s_time) + ",\"activity\":" + Str(info.m_s_action) +
         ",\"money\":" + (p ? std::to_string(p->m_money.GetInt()) : "null") +
         ",\"affection\":" + (p ? std::to_string(p->m_heart.m_affection) : "null") +
         ",\"speed\":" + (f ? std::to_string(f->m_scenMover.m_speed_adder) : "null") +
         ",\"playing\":" + Bool(top->m_speed.IsPlay()) +
         ",\"storeShortcut\":" + Bool(top->IsPopup()) +
         // the evidence count and its "new" marker
         ",\"new\":" + Bool(top->m_gameinfo_new && top->m_gameinfo_new->ActiveSelf()) +
         ",\"count\":" + text(top->m_count) + "}";
}

std::string HistoryState() {
  Player::Manager* p = Player::Manager::Instance();
  if (!p) return "null";
  std::string queues = "[";
  for (size_t i = 0; i < p->m_history.m_checkers.size(); ++i) {
    if (i) queues += ",";
    // An empty slot counts as 0 instead of being left out, so a queue's place in the list still
    // matches its index: sizes 3, none and 1 give [3,0,1].
    queues += std::to_string(p->m_history.m_checkers[i] ? p->m_history.m_checkers[i]->Size() : 0);
  }
  return "{\"number\":" + std::to_string(p->m_history.m_number) + ",\"queues\":" + queues + "]}";
}

// The minigames: the developer panel, the number lock and "don't move".
std::string MiniGameState() {
  MiniGame::Manager* games = MiniGame::Manager::Instance();
  GameUI::MiniGame* menu = GameUI::MiniGame::Instance();
  if (!games) return "null";
  std::string inner = games->StateJson();  // {"number":…,"dontmove":…}
  // Dropping the first character removes the inner object's opening brace, so {"number":2} becomes
  // {"menu":false,"number":2}. StateJson must therefore return an object with at least one field
  // and nothing before its brace.
  return "{\"menu\":" + Bool(menu && menu->IsOpen()) + "," + inner.substr(1);
}

// The betrayal scenes on the street ({"cafe":{"shown","variant"},"res":…}) and the partner's
// figures at home, per place ({"shown","heart","talkMark","voodoo"}); node flags only.
std::string BetrayalState() {
  // Slots that are empty or of another type fail the cast and are skipped. The comma therefore
  // depends on what has been written so far, not on the slot's index.
  Touch::Manager* touches = Touch::Manager::Instance();
  if (!touches) return "null";
  std::string out = "{";
  for (Touch::Role::Betray* slot : touches->m_event.m_betray) {
    auto* scene = dynamic_cast<Touch::Betray::Base*>(slot);
    if (!scene) continue;
    if (out.size() > 1) out += ",";
    // StateFields() is added straight after the "shown" value, so whatever it returns must begin
    // with its own comma or be empty.
    out += Str(scene->BeName()) + ":{\"shown\":" + Bool(scene->IsShown()) +
           scene->StateFields() + "}";
  }
  return out + "}";
}
std::string DummiesState() {
  Touch::Manager* touches = Touch::Manager::Instance();
  if (!touches) return "null";
  std::string out = "{";
  // find() does not insert, so reading the state cannot add a "partner" group to the dictionary.
  // Without the group the result is {}, while null means there is no touch manager.
  auto group = touches->m_infos.m_dic.find("partner");
  if (group != touches->m_infos.m_dic.end())
    for (Touch::Data* d : group->second.m_list) {
      auto* dummy = dynamic_cast<Touch::PartnerDummy*>(d);
      if (!dummy) continue;
      if (out.size() > 1) out += ",";
      out += Str(dummy->m_placeName) + ":{\"shown\":" + Bool(dummy->IsShown()) +
             dummy->StateFields() + "}";
    }
  return out + "}";
}

// The popups of play, one entry per popup ({"fortune":…,"cutin":…}); each piece adds its own
// line to the list (null for a popup whose piece is not in the game).
std::string PopupsState() {
  // The list is rebuilt on each call and its order is the order in the output. Each function tests
  // the view manager itself, so a new popup needs only an entry with a unique name and a function
  // returning complete JSON.
  const std::vector<std::pair<const char*, std::function<std::string()>>> entries = {
      {"cutin", [] {
         auto* views = GameUI::Manager::Instance();
         return views ? views->m_cutinPopup.StateJson() : std::string("null");
       }},
      // the shop, the install flight and the revenge question
      {"fortune", [] {
         auto* v = GameUI::Manager::Instance();
         return v ? v->m_fortuneTeller.StateJson() : std::string("null");
       }},
      {"install", [] {
         auto* v = GameUI::Manager::Instance();
         return v ? v->m_itemInstall.StateJson() : std::string("null");
       }},
      {"revenge", [] {
         auto* v = GameUI::Manager::Instance();
         return v ? "{\"shown\":" + Bool(v->m_revenge.IsOpen()) + "}" : std::string("null");
       }},
  };
  std::string out = "{";
  for (const auto& [key, state] : entries) {
    if (out.size() > 1) out += ",";
    out += Str(key) + ":" + state();
  }
  return out + "}";
}

}  // namespace

void PublishState(eng::Scene& scene) {
  // The pointer is captured by value and refers to a string literal, so it stays valid after the
  // loop has ended.
  for (const char* key : {"day", "timeOfDay", "weekend", "row", "mover"})
    scene.Publish(key, [key] { return DayField(key); });
  scene.Publish("queue", [] {
    return Action::Manager::Instance() ? Action::Manager::Instance()->StateJson() : "null";
  });
  scene.Publish("player", PlayerState);
  scene.Publish("partner", PartnerState);
  scene.Publish("topbar", TopBarState);
  scene.Publish("history", HistoryState);
  scene.Publish("touch", [] {
    return Touch::Manager::Instance() ? Touch::Manager::Instance()->StateJson() : "null";
  });
  scene.Publish("views", [] {
    return GameUI::Manager::Instance() ? GameUI::Manager::Instance()->ViewsJson() : "null";
  });
  scene.Publish("minigame", MiniGameState);
  scene.Publish("bubble", [] {
    return GameUI::Manager::Instance() ? GameUI::Manager::Instance()->BubbleJson() : "null";
  });
  // Fights: the view's phase, the running script, the choice and the marks.
  scene.Publish("fight", [] {
    // m_fight is a member of the view manager, so the one test of the manager covers it as well.
    return GameUI::Manager::Instance() ? GameUI::Manager::Instance()->m_fight.StateJson() : "null";
  });
  // Items: each item's code, price and icon look; the devices' state, the bad potion's drinks,
  // the coffees' completion and the merchant list.
  scene.Publish("items", [] {
    auto* items = GameData::Item::Manager::Instance();
    return items ? items->StateJson() : "null";
  });
  scene.Publish("popups", PopupsState);
  // The people: signs, merchants' openings, the café's footage offer, the lawyers' marks.
  scene.Publish("npc", [] { return Touch::NPC::StateJson(); });
  // The betrayal scenes and the partner's figures.
  scene.Publish("betrayal", BetrayalState);
  scene.Publish("dummies", DummiesState);
  // The found-item box and the game-info view.
  scene.Publish("evidenceBox", [] {
    auto* v = GameUI::Manager::Instance();
    // The deduced return type needs both branches to agree, and std::string owns its text, so the
    // result does not depend on the manager afterwards.
    return v ? v->m_evidenceInfoBox.StateJson() : std::string("null");
  });
  scene.Publish("gameinfo", [] {
    auto* v = GameUI::Manager::Instance();
    return v ? v->m_gameInfo.StateJson() : std::string("null");
  });
  // The recollections: each paragraph's code read raw, the finished count, and the popup.
  scene.Publish("recollections", [] {
    auto* recollections = GameData::Recollect::Manager::Instance();
    // Spelled as std::string because the lambda's return type is deduced and both returns must
    // have the same type; a bare literal here would not compile.
    if (!recollections) return std::string("null");
    std::string out = recollections->StateJson();
    const GameUI::RecollectPopup* popup = GameUI::RecollectPopup::Instance();
    // Inserts before the last character, which must be the closing brace: {"getCount":2} becomes
    // {"getCount":2,"popup":null}. The object needs at least one field already, since the inserted
    // text starts with a comma. A popup that does not exist reads as null without hiding the
    // paragraphs.
    out.insert(out.size() - 1, ",\"popup\":" + (popup ? popup->StateJson() : std::string("null")));
    return out;
  });
}

}  // namespace game
