/*
 * Runs three popups (a shop, an icon flight and a yes/no question), each shown by activating its
 * scene node and reporting itself open through that node's active state. Closing one hides the
 * node and calls Next on the step queue with that popup's own kind, so play can go on. The button
 * scripts at the end reach the popups through the view manager and do nothing while it is absent.
 * Where an action follows the closing, as after a purchase or a revenge answer, the popup closes
 * first so that its own step is released before the next action is requested.
 */
#include "game/views/popups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/investigation/items.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/touch/npc.h"
#include "game/touch/touch.h"
#include "game/views/top_bar.h"
#include "game/views/ui_hooks.h"
#include "game/views/view_manager.h"
#include "game/views/widgets.h"

namespace GameUI {

namespace {

eng::Label* LabelOf(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}
eng::Collider* ColliderOf(eng::Node* n) {
  return n ? n->Get<eng::Collider>() : nullptr;
}
void Active(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
bool Shown(const eng::Node* n) {
  return n && n->ActiveInHierarchy();
}
// The kind passed here must be the popup's own, since it tells the queue which step is meant.
void Release(const char* kind) {
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(kind);
}
void StoreShortcut(bool on) {
  if (auto& hook = Hooks::Get().storeShortcut) hook(on);
}
Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
std::string Code(const char* key) {
  return TextData::Manager::Instance().Code(key);
}
std::string ManText(const TextData::Translate* t) {
  return t ? t->GetText() : std::string();
}
const char* Bool(bool b) {
  return b ? "true" : "false";
}

}  // namespace

// ---- the fortune teller's shop ---------------------------------------------------------------

void FortuneTeller::Connect(eng::Node& view) {
  m_gameObject = &view;
  m_close = view.Child(1);
  eng::Node* info = view.Child(2);
  m_info_text = LabelOf(info ? info->Child(0) : nullptr);
  for (int i = 0; i < kWares; ++i) {
    // Wares sit at fixed child positions: ware 0 takes info child 1 for its price and view child 4
    // for its press area, ware 2 takes 3 and 6. Reordering the scene's children breaks this
    // mapping.
    m_item_text[size_t(i)] = LabelOf(info ? info->Child(i + 1) : nullptr);
    m_item_coll[size_t(i)] = ColliderOf(view.Child(i + 4));
  }
  m_button = view.Child(3);
}

// A null person is accepted. Without an item manager, or for a name it does not know, the record
// stays null and Open treats that ware as sold.
void FortuneTeller::SetTouchData(Touch::NPC::Fortuneteller* npc) {
  m_fortuneteller = npc;
  GameData::Item::Manager* items = GameData::Item::Manager::Instance();
  for (int i = 0; i < kWares; ++i)
    m_item_data[size_t(i)] = items ? items->Find(kWareNames[i]) : nullptr;
}

void FortuneTeller::Info(const std::string& text) {
  if (m_info_text) m_info_text->text = text;
}

void FortuneTeller::Open() {
  // A missing first record means the lookup has not succeeded yet, so it is repeated; passing the
  // current person back keeps it unchanged.
  if (!m_item_data[0]) SetTouchData(m_fortuneteller);
  Active(m_gameObject, true);
  for (size_t i = 0; i < kWares; ++i) {
    GameData::Item::Data* ware = m_item_data[i];
    // A missing record counts as owned, which also keeps the price below from being read through
    // null. An unowned ware priced 50 shows "50" at full opacity with its area on; an owned one
    // shows the sold text at 0.45 with its area off.
    bool owned = !ware || ware->IsGet();
    if (m_item_text[i])
      m_item_text[i]->text =
          owned ? Code("npc_fortuneteller_resultmoney") : std::to_string(ware->m_price);
    if (m_item_coll[i]) {
      m_item_coll[i]->SetEnabled(!owned);
      // A sold ware fades on its cushion.
      if (auto* picture = m_item_coll[i]->GetNode().Get<eng::Sprite>())
        picture->color.a = owned ? 0.45f : 1.0f;
    }
  }
  const GameData::NPC::Data* record = m_fortuneteller ? m_fortuneteller->m_data : nullptr;
  Info(record ? ManText(record->m_talk) : std::string());
  // Each visit starts with nothing chosen, so the buy button stays hidden until Select finds an
  // affordable ware.
  m_select_number = -1;
  Active(m_button, false);
  StoreShortcut(true);
}

void FortuneTeller::Select(int i) {
  if (!IsOpen() || i < 0 || i >= kWares) return;
  GameData::Item::Data* ware = m_item_data[size_t(i)];
  if (!ware || ware->IsGet()) return;  // sold: its area is off, but a stale press stays idle
  // The choice is stored before the money check, so a ware that costs too much is still selected:
  // its info line shows the money message and the buy button stays hidden.
  m_select_number = i;
  Player::Manager* player = ThePlayer();
  bool affordable = player && player->m_money.Check(ware->m_price);
  Info(affordable ? ManText(ware->m_explain) : Code("npc_fortuneteller_checkmoney"));
  Active(m_button, affordable);
}

void FortuneTeller::BuySelectItem() {
  if (!IsOpen() || m_select_number < 0) return;
  GameData::Item::Data* ware = m_item_data[size_t(m_select_number)];
  Player::Manager* player = ThePlayer();
  // The buy button shows only when the money covers the price; a press that beats the check
  // still never takes more than the player has.
  if (!ware || ware->IsGet() || !player || !player->m_money.Check(ware->m_price)) return;
  ware->Buy();
  player->m_money.Minus(ware->m_price);
  // Close resets the selection and forgets the person, so everything needed from them is used
  // before this call. The bubble comes after it, once the shop's step has been released.
  Close();
  Action::Scene::BubbleTalkPlayer(Code("touch_icon"));
}

void FortuneTeller::Close() {
  // Read before hiding, because IsOpen looks at the node itself. A repeated Close stops at the
  // check below and neither ends the person's visit nor releases a step a second time.
  bool wasOpen = IsOpen();
  Active(m_gameObject, false);
  m_select_number = -1;
  if (!wasOpen) return;
  if (m_fortuneteller) m_fortuneteller->End();
  m_fortuneteller = nullptr;  // the touchables are made anew each period: never keep one
  Release(Action::Kind::FortuneTellerPopup);
  if (Sound::Bgm* music = Sound::Music()) music->VolumeUp(Action::Kind::FortuneTellerPopup);
  StoreShortcut(false);
}

bool FortuneTeller::IsOpen() const {
  return Shown(m_gameObject);
}

// A missing label is written as null and a missing press area as false, so both arrays keep three
// entries in ware order.
std::string FortuneTeller::StateJson() const {
  using eng::text::JsonQuote;
  std::string labels, enabled;
  for (size_t i = 0; i < kWares; ++i) {
    if (i) {
      labels += ",";
      enabled += ",";
    }
    labels += m_item_text[i] ? JsonQuote(m_item_text[i]->text) : "null";
    enabled += Bool(m_item_coll[i] && m_item_coll[i]->Enabled());
  }
  return std::string("{\"shown\":") + Bool(IsOpen()) + ",\"labels\":[" + labels +
         "],\"enabled\":[" + enabled + "],\"selected\":" +
         (m_select_number < 0 ? "null" : std::to_string(m_select_number)) +
         ",\"buy\":" + Bool(Shown(m_button)) +
         ",\"info\":" + JsonQuote(m_info_text ? m_info_text->text : std::string()) + "}";
}

// ---- the install flight ----------------------------------------------------------------------

void ItemInstall::Connect(eng::Node& view) {
  m_gameObject = &view;
  m_recorder = view.Child(0);
  m_tracker = view.Child(1);
  Active(m_recorder, false);
  Active(m_tracker, false);
}

void ItemInstall::Open(Touch::Data* data) {
  m_data = data;
  Active(m_gameObject, true);
  // Only the name "tbag" picks the tracker; any other object, or none, picks the recorder.
  bool tracker = data && data->m_name == "tbag";
  m_select = tracker ? m_tracker : m_recorder;
  Active(m_tracker == m_select ? m_recorder : m_tracker, false);
  eng::Node* object = data ? data->gameObject() : nullptr;
  // The view keeps this copy for StateJson; the flying script gets its own through the message.
  // Without an object the target is the zero vector.
  m_target = object ? object->Position() : eng::Vec3{};
  if (!m_select) return Close();  // no icon in the scene: nothing to fly
  // Activated first: a message to an inactive node is dropped.
  m_select->SetActive(true);
  m_select->SendMessage(tracker ? s_ui_iteminstall::kBag : s_ui_iteminstall::kRecorder, m_target);
}

// Releases the step on every call, with no check that the view was open, so it belongs once to
// each Open: either when the icon is missing or when the flight arrives.
void ItemInstall::Close() {
  Active(m_select, false);
  if (m_data) m_data->Show(true);
  Active(m_gameObject, false);
  // Both pointers are cleared before the release, so a flight started in response to it would not
  // have its new state wiped.
  m_select = nullptr;
  m_data = nullptr;
  Release(Action::Kind::ItemInstall);
}

bool ItemInstall::IsOpen() const {
  return Shown(m_gameObject);
}

std::string ItemInstall::StateJson() const {
  std::string icon = "null", target = "null";
  // The icon and target are reported only while an icon is showing; a target of (1.234, -5) reads
  // [1.23,-5.00].
  if (IsOpen() && m_select && m_select->ActiveSelf()) {
    icon = m_select == m_tracker ? "\"tracker\"" : "\"recorder\"";
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", double(m_target.x), double(m_target.y));
    target = buf;
  }
  return std::string("{\"shown\":") + Bool(IsOpen()) + ",\"icon\":" + icon +
         ",\"target\":" + target + "}";
}

// ---- the revenge question --------------------------------------------------------------------

void Revenge::Connect(eng::Node& view) {
  m_gameObject = &view;
}

void Revenge::On() {
  Active(m_gameObject, true);
}

void Revenge::Off() {
  // As in the shop, only a popup that was really open releases its step, so calling Off twice does
  // not advance the queue twice.
  bool wasOpen = IsOpen();
  Active(m_gameObject, false);
  if (wasOpen) Release(Action::Kind::Revenge);
}

bool Revenge::IsOpen() const {
  return Shown(m_gameObject);
}

}  // namespace GameUI

// ---- scripts ---------------------------------------------------------------------------------

namespace {
GameUI::Manager* Views() {
  return GameUI::Manager::Instance();
}
GameUI::FortuneTeller* Shop() {
  GameUI::Manager* v = Views();
  return v ? &v->m_fortuneTeller : nullptr;
}
}  // namespace

void s_ui_fortuneteller_goodpotion::OnRelease() {
  if (auto* shop = Shop()) shop->SelectGoodPotion();
}
ENG_SCRIPT(s_ui_fortuneteller_goodpotion);

void s_ui_fortuneteller_badpotion::OnRelease() {
  if (auto* shop = Shop()) shop->SelectBadPotion();
}
ENG_SCRIPT(s_ui_fortuneteller_badpotion);

void s_ui_fortuneteller_voodoo::OnRelease() {
  if (auto* shop = Shop()) shop->SelectVoodooDoll();
}
ENG_SCRIPT(s_ui_fortuneteller_voodoo);

void s_ui_fortuneteller_yes::OnRelease() {
  if (auto* shop = Shop()) shop->BuySelectItem();
}
ENG_SCRIPT(s_ui_fortuneteller_yes);

void s_ui_fortuneteller_close::OnRelease() {
  if (auto* shop = Shop()) shop->Close();
}
ENG_SCRIPT(s_ui_fortuneteller_close);

// These names must match the ones ItemInstall::Open sends, as they are the only link between the
// popup and the flight.
void s_ui_iteminstall::Describe(eng::ScriptDesc<s_ui_iteminstall>& d) {
  d.message(kBag, &s_ui_iteminstall::Bag);
  d.message(kRecorder, &s_ui_iteminstall::Recorder);
}
ENG_SCRIPT(s_ui_iteminstall);

void s_ui_iteminstall::Bag(eng::Vec3 target) {
  Fly("tracker", target);
}

void s_ui_iteminstall::Recorder(eng::Vec3 target) {
  Fly("recorder", target);
}

void s_ui_iteminstall::Fly(const char* item, eng::Vec3 target) {
  eng::Node& icon = GetNode();
  // The flight starts at the item's slot on the top bar, or where the icon already stands if there
  // is no such slot. Only x and y are taken from the slot; the icon keeps its own depth.
  eng::Vec3 start = icon.Position();
  if (auto* top = GameUI::Top::Manager::Instance())
    if (const GameUI::Top::Item::Inside* slot = top->m_item.Find(item)) start = slot->GetPos();
  icon.SetPosition({start.x, start.y, icon.Position().z});
  m_target = target;
  m_flying = true;
}

// Hiding the icon cancels the flight, so showing it again does not resume towards an old target.
void s_ui_iteminstall::OnDisable() {
  m_flying = false;
}

void s_ui_iteminstall::Update() {
  if (!m_flying) return;
  // The move reports true once the icon is within kNear of the target; until then each frame ends
  // here. The flag drops before Close so that one arrival closes the popup once.
  if (!Util::FlyToward(GetNode(), m_target, kSpeed, kNear)) return;
  m_flying = false;
  if (GameUI::Manager* views = Views()) views->m_itemInstall.Close();
}

void s_ui_revenge_yes::OnRelease() {
  GameUI::Manager* views = Views();
  // After the first answer the question is closed, so a second release on either button is
  // ignored.
  if (!views || !views->m_revenge.IsOpen()) return;
  views->m_revenge.Off();
  // The argument is the Korean word for murder and selects the ending by name.
  Action::Scene::GoEnding("살인");
}
ENG_SCRIPT(s_ui_revenge_yes);

void s_ui_revenge_no::OnRelease() {
  GameUI::Manager* views = Views();
  if (!views || !views->m_revenge.IsOpen()) return;
  views->m_revenge.Off();
  Action::Scene::Play_MiniGame_VoodooDoll();
}
ENG_SCRIPT(s_ui_revenge_no);
