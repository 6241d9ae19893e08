/*
 * Keeps the state of the items as one number each and moves their icons and merchants along with
 * it. Manager::Build has the factory make an item for each known row, gives it the row's texts and
 * price, and ties it to a save element. InitData must follow, since it binds the icons and looks
 * up the merchants that the later calls use. From there InitInfo starts a new game by dumping the
 * items, while LoadSave checks the stored codes and lets the items redo their side effects. What a
 * code means depends on the kind of item.
 */
#include "game/investigation/items.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/touch/touch.h"

namespace GameData::Item {

namespace {

void Log(const std::string& line) {
  eng::Log::Write("[Item] " + line);
}

bool IsMan() {
  Player::Manager* player = Player::Manager::Instance();
  return !player || player->isMan;
}

std::string Text(const TextData::Translate* t) {
  return t ? t->GetText() : std::string();
}

void ThinkOf(const TextData::Translate* t) {
  Action::Scene::Think(Text(t));
}

// The partner's affection with the top bar's up/down mark.
void Affection(int value) {
  if (Player::Manager* player = Player::Manager::Instance()) player->m_heart.Affection(value, true);
}

Touch::Event* Merchants() {
  Touch::Manager* touches = Touch::Manager::Instance();
  return touches ? &touches->m_event : nullptr;
}

}  // namespace

const char* StateName(int code) {
  switch (State(code)) {
    case State::Nothing: return "Nothing";
    case State::Get: return "Get";
    case State::Install: return "Install";
    case State::Recorde: return "Recorde";
    case State::Used: return "Used";
  }
  return "?";
}

const char* LookName(Look look) {
  switch (look) {
    case Look::Off: return "off";
    case Look::On: return "on";
    case Look::Installed: return "installed";
  }
  return "off";
}

void Icon::Set(Look look) {
  m_look = look;
  if (auto& icon = Hooks::Get().icon) icon(m_item, look);
}

// ---- the base -----------------------------------------------------------------------------------

void Data::ConnectSave(std::shared_ptr<Save::StringElem> elem) {
  m_save = std::move(elem);
  // A newly connected item starts at code 0, so stored codes have to be filled in after Build.
  SetState(0);
}

void Data::LoadXml(const TextData::Item::Elem& row) {
  // Pointers into the row: the item table must outlive the items. Only the waiting thought becomes
  // a GameString, because it is built for the player's sex.
  m_think.install = &row.m_install;
  m_think.recorde = &row.m_recorde;
  m_think.buy = &row.m_buy;
  m_think.wait.emplace(row.m_wait);
  m_price = row.Price();
  m_value = row.Value();
  m_explain = &row.m_explain;
}

// ---- tracker and recorder -----------------------------------------------------------------------

void Installation::Init() {
  m_ui.Bind(m_name);
  Touch::Manager* touches = Touch::Manager::Instance();
  // Looked up afresh, so the people must be registered in the touch manager before this. A person
  // of the right name who is no Merchant leaves it null, and AddMerchant and RemoveMerchant then
  // do nothing.
  merchant = nullptr;
  if (touches)
    for (Touch::Data* person : touches->Touchs(m_merchantPlace))
      if (person->m_name == m_merchantName) merchant = dynamic_cast<Touch::Role::Merchant*>(person);
  if (!merchant)
    Log(m_name + ": no merchant \"" + m_merchantName + "\" in \"" + m_merchantPlace +
        "\"; the boot's \"people\" stage stops on it");
  Infos();
}

void Installation::AddMerchant() {
  if (Touch::Event* list = Merchants(); list && merchant) list->AddMerchant(*merchant);
}

void Installation::RemoveMerchant() {
  if (Touch::Event* list = Merchants(); list && merchant) list->RemoveMerchant(*merchant);
}

void Installation::Buy() {
  SetState(int(State::Get));
  RemoveMerchant();
  m_ui.On();
}

void Installation::Dump() {
  // The undo of Buy: the merchant returns to the list and the icon goes. InitInfo uses it as the
  // new-game reset.
  SetState(int(State::Nothing));
  AddMerchant();
  m_ui.Off();
}

void Installation::Install() {
  SetState(int(State::Install));
  m_ui.On(true);
}

void Installation::Recode() {
  SetState(int(State::Recorde));
  m_ui.On(true);
}

void Installation::Used() {
  SetState(int(State::Used));
  RemoveMerchant();
  m_ui.Off();
}

void Installation::LoadSave() {
  // Runs the step that leads to the stored code; it sets the same code once more and brings the
  // icon into line. Manager::LoadSave has already replaced codes that are not valid.
  switch (Item::State(state())) {
    case State::Nothing: Dump(); break;
    case State::Get: Buy(); break;
    case State::Install: Install(); break;
    case State::Recorde: Recode(); break;
    case State::Used: Used(); break;
  }
  Infos();
}

void Installation::Infos() {
  if (m_think.wait) m_think.wait->Reconstruction(IsMan());
}

std::string Installation::InstallThought() const {
  return Text(m_think.install);
}

std::string Installation::ThinkAboutState() const {
  if (state() == int(State::Get)) return Text(m_think.buy);
  if (state() == int(State::Recorde)) return Text(m_think.recorde);
  if (!m_think.wait) return {};
  // Built as it is shown: the language and the partner's name of the moment.
  GameString wait(*m_think.wait->m_oritext);
  wait.Reconstruction(IsMan());
  return wait.String();
}

void Installation::NextState() {
  switch (Item::State(state())) {
    case State::Nothing: Buy(); break;
    case State::Get: Install(); break;
    case State::Install: Recode(); break;
    case State::Recorde: Used(); break;
    case State::Used: break;
  }
}

// ---- the potions --------------------------------------------------------------------------------

void GoodPotion::Init() {
  m_ui.Bind(m_name);
  SetState(0);
  m_ui.Off();
}
void GoodPotion::Buy() {
  SetState(1);
  m_ui.On();
}
void GoodPotion::Dump() {
  SetState(0);
  m_ui.Off();
}
void GoodPotion::LoadSave() {
  IsGet() ? m_ui.On() : m_ui.Off();
}
void GoodPotion::Use() {
  Affection(m_value);
  SetState(0);
  ThinkOf(m_think.install);
  m_ui.Off();
}

void BadPotion::Init() {
  m_ui.Bind(m_name);
  SetState(0);
}
void BadPotion::Buy() {
  // The tens digit means held, the units count earlier drinks: 0, 1, 2 become 10, 11, 12. Must not
  // be called while one is held, as 20 is no valid code.
  SetState(state() + 10);
  m_ui.On();
}
void BadPotion::Dump() {
  SetState(0);
  m_ui.Off();
}
void BadPotion::LoadSave() {
  IsGet() ? m_ui.On() : m_ui.Off();
}
bool BadPotion::IsCode(int code) const {
  return (code >= 0 && code <= 2) || (code >= 10 && code <= 12);
}

bool BadPotion::showEnding(int range) {
  int draw = eng::Engine::HasCurrent() ? eng::Engine::Current().GetRandom().Range(0, range) : 0;
  // Zero brings the ending, and without a running engine the draw is zero, so it comes every time.
  if (draw != 0) return false;
  Action::Scene::GoEnding("사랑의묘약은독약");
  return true;
}

void BadPotion::Use() {
  // Held (tens digit) no more; what is left counts the earlier drinks.
  int drinks = state() - 10;
  if (drinks < 0) return;  // not held: nothing to drink
  // From 10, 11 or 12 this leaves 0, 1 or 2 and drops the held mark before anything else happens.
  SetState(drinks);
  if (drinks == 1) {
    // Second drink, from 11: the count goes to 2 before the draw, so it is stored whichever way
    // that falls. If the ending comes, the affection and the thought are left out.
    SetState(2);
    if (showEnding(2)) {
      m_ui.Off();
      return;
    }
  } else if (drinks != 0) {
    // Third drink, from 12: the count stays at 2, and the potion has no usual effect whatever the
    // draw.
    showEnding(1);
    m_ui.Off();
    return;
  } else {
    SetState(1);
  }
  Affection(m_value);
  ThinkOf(m_think.install);
  m_ui.Off();
}

// ---- the voodoo doll and the coffee -------------------------------------------------------------

void VoodooDoll::Init() {
  m_ui.Bind(m_name);
  SetState(0);
  m_ui.Off();
}
void VoodooDoll::Buy() {
  SetState(1);
  m_ui.On();
}
void VoodooDoll::Dump() {
  SetState(0);
  m_ui.Off();
}
void VoodooDoll::LoadSave() {
  IsGet() ? m_ui.On() : m_ui.Off();
}
bool VoodooDoll::IsAffected() {
  // Asking uses the mark up: code 2 gives true once and falls back to 1, so a second question
  // gives false. Call it once for each effect.
  if (state() != 2) return false;
  SetState(1);
  return true;
}

void Coffee::Buy() {
  // At the cap a further cup changes nothing: with m_max 3 the code runs 1, 2, 3 and stays at 3.
  if (state() < m_max) SetState(state() + 1);
}

// ---- factory and manager ------------------------------------------------------------------------

std::unique_ptr<Data> Factory::CreateItem(std::string_view name) const {
  if (name == "tracker") return std::make_unique<Tracker>();
  if (name == "recorder") return std::make_unique<Recorder>();
  if (name == "goodpotion") return std::make_unique<GoodPotion>();
  if (name == "badpotion") return std::make_unique<BadPotion>();
  if (name == "voodoodoll") return std::make_unique<VoodooDoll>();
  if (name == "coffee") {
    auto coffee = std::make_unique<Coffee>();
    coffee->m_max = GameValue::NPC_Coffee;
    return coffee;
  }
  if (name == "consulting") return std::make_unique<Consulting>();
  return nullptr;
}

bool Manager::LoadXML(std::string* error) {
  if (!TextData::Manager::HasInstance() || !TextData::Manager::Instance().m_item) {
    if (error) *error = "the item table is not loaded";
    return false;
  }
  return Build(*TextData::Manager::Instance().m_item, error);
}

bool Manager::Build(const TextData::Item& table, std::string* error) {
  Save::Manager* save = Save::Manager::Instance();
  for (const TextData::Item::Elem& row : table.m_list) {
    std::unique_ptr<Data> item = m_factory.CreateItem(row.m_name);
    if (!item) {
      eng::Log::Write("Error Create Item null");
      continue;
    }
    if (m_dic.count(row.m_name)) {
      // The first row wins. The second item is dropped before it gets a save element, so there is
      // only one per name.
      Log("the item table lists \"" + row.m_name + "\" twice; the second row is skipped");
      continue;
    }
    item->m_name = row.m_name;
    item->LoadXml(row);
    auto elem = std::make_shared<Save::StringElem>(row.m_name);
    item->ConnectSave(elem);
    if (save) save->AddItem(elem);
    m_dic[row.m_name] = item.get();
    m_list.push_back(std::move(item));
  }
  std::string missing;
  for (std::string_view key : TextData::Item::kNames)
    if (!m_dic.count(key)) missing += (missing.empty() ? "" : ", ") + std::string(key);
  // Skipped rows are not faults in themselves; only an absent name from kNames fails the load. All
  // the absent ones are gathered into one message.
  if (missing.empty()) return true;
  std::string fault = "item.xml lacks the item(s) " + missing;
  Log(fault);
  if (error) *error = fault;
  return false;
}

void Manager::InitData() {
  for (auto& item : m_list) item->Init();
}

void Manager::InitInfo() {
  for (auto& item : m_list) {
    item->Dump();
    item->Infos();
  }
}

void Manager::LoadSave() {
  for (auto& item : m_list) {
    int code = item->state();
    // Must come before the item's own LoadSave, which acts on the code: a bad potion at 5 is put
    // back to 0 first.
    if (!item->IsCode(code)) {
      Log(item->m_name + ": the stored code " + std::to_string(code) +
          " is none of its kind's; it loads as new");
      item->SetState(0);
    }
    item->LoadSave();
  }
}

std::string Manager::StateJson() const {
  std::string out = "{";
  for (const auto& item : m_list) {
    if (out.size() > 1) out += ",";
    // The icon as the bar shows it, so a dump catches an icon that disagrees with its code.
    Look look = item->m_ui.look();
    if (auto& shown = Hooks::Get().shownLook)
      if (std::optional<Look> onScreen = shown(item->m_name)) look = *onScreen;
    out += "\"" + item->m_name + "\":{\"code\":" + std::to_string(item->state()) +
           ",\"price\":" + std::to_string(item->m_price) + ",\"icon\":\"" + LookName(look) +
           "\"";
    if (dynamic_cast<const Installation*>(item.get()))
      out += std::string(",\"state\":\"") + StateName(item->state()) + "\"";
    if (auto* bad = dynamic_cast<const BadPotion*>(item.get()))
      out += ",\"drinks\":" + std::to_string(bad->Drinks());
    if (dynamic_cast<const Coffee*>(item.get()))
      out += std::string(",\"complete\":") + (item->IsGet() ? "true" : "false");
    out += "}";
  }
  out += ",\"merchants\":[";
  // A flag, since `out` is already long here and the length test used above cannot spot the first
  // name.
  bool first = true;
  if (Touch::Event* list = Merchants())
    for (Touch::Role::Merchant* m : list->m_merchant)
      if (auto* person = dynamic_cast<Touch::Data*>(m)) {
        out += std::string(first ? "" : ",") + "\"" + person->m_name + "\"";
        first = false;
      }
  return out + "]}";
}

}  // namespace GameData::Item
