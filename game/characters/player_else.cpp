/*
 * Keeps the money, affection and mood values and announces their changes. A change updates the
 * number first, then plays an up or down marker if markers are attached, and tells the text, bar,
 * heart and sound hooks. Starting or loading a game sets the values without markers or effects.
 * Null nodes and unset hooks are skipped, so the values work without any display.
 */
#include "game/characters/player_else.h"

#include <algorithm>

#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/node.h"
#include "game/content/game_value.h"
#include "game/persistence/base_data.h"

namespace Player {

// ---- markers ---------------------------------------------------------------------------------

namespace ui {

// A null node clears both pointers, and the helpers below then do nothing for them.
void MData::Connect(eng::Node* node) {
  m_up = node ? node->Child(0) : nullptr;
  m_down = node ? node->Child(1) : nullptr;
}

namespace {
void ShowAndAsk(eng::Node* marker) {
  if (!marker) return;
  marker->SetActive(true);
  marker->SendMessage(MData::kPlay);
}

void ShowOrReplay(eng::Node* marker) {
  if (!marker) return;
  if (!marker->ActiveSelf()) {
    marker->SetActive(true);  // activation starts its animation
    return;
  }
  // Setting an active marker active again would not restart it, so its "i" animation is played
  // explicitly; a marker without an animator just stays visible.
  if (auto* a = marker->Get<eng::Animator>()) a->Play("i");
}

void Hide(eng::Node* marker) {
  if (marker) marker->SetActive(false);
}
}  // namespace

void MData::Up() {
  ShowAndAsk(m_up);
}
void MData::Down() {
  ShowAndAsk(m_down);
}
void MData::Off() {
  Hide(m_up), Hide(m_down);
}

void Data::Connect(eng::Node* node) {
  m_up = node ? node->Child(0) : nullptr;
  m_down = node ? node->Child(1) : nullptr;
}
void Data::Up() {
  ShowOrReplay(m_up);
}
void Data::Down() {
  ShowOrReplay(m_down);
}
void Data::Off() {
  Hide(m_up), Hide(m_down);
}

// The child order is a contract with the scene: affection, money, gold. Swapping children would
// play the wrong markers.
void Info::Connect(eng::Node& node) {
  m_affection.Connect(node.Child(0));
  m_money.Connect(node.Child(1));
  m_gold.Connect(node.Child(2));
}

void Info::Off() {
  m_affection.Off();
  m_money.Off();
  m_gold.Off();
}

}  // namespace ui

// ---- money -----------------------------------------------------------------------------------

namespace {
void Tell(const std::function<void(const char*)>& fn, const char* what) {
  if (fn) fn(what);
}
}  // namespace

void Money::InitInfo() {
  m_value = GameValue::Money_Start;
  Tell(Hooks::Get().moneyText, "reset");
}

void Money::LoadSave(int money) {
  // Caps a stored amount at m_max, so 120000 loads as 99999.
  m_value = std::min(m_max, money);
  Tell(Hooks::Get().moneyText, "reset");
}

// Groups the digits by thousands, so 12345 reads "12,345"; the pattern's final 0 makes an empty
// purse show "0".
std::string Money::GetString() const {
  return eng::text::Format("{0:#,0}", {static_cast<long long>(m_value)});
}

// The sum stops at m_max: 99990 plus 50 becomes 99999. A change of 0 returns early, without
// marker, text request or sound.
void Money::Plus(int v) {
  if (v == 0) return;
  m_value = std::min(m_max, m_value + v);
  if (m_ui) m_ui->m_money.Up();
  Tell(Hooks::Get().moneyText, "up");
  Tell(Hooks::Get().effect, "money_in");
}

// The text request is "up" for a loss too; the marker and the effect carry the direction.
void Money::Minus(int v) {
  if (v == 0) return;
  m_value = std::min(m_max, m_value - v);
  if (m_ui) m_ui->m_money.Down();
  Tell(Hooks::Get().moneyText, "up");
  Tell(Hooks::Get().effect, "money_out");
}

// ---- affection -------------------------------------------------------------------------------

int HeartState::LevelOf(int affection) {
  if (affection >= 100 && affection < 120) return 4;
  // Levels are steps of 20: 59 gives 2, 60 gives 3, 80 and more give 4, and negative values give
  // 0.
  return std::clamp(affection / 20, 0, 4);
}

void HeartState::InitInfo() {
  m_affection = 100;
  m_remain_affection = 0;
  m_affection_div = 4;
  if (Hooks::Get().heartLevel) Hooks::Get().heartLevel(m_affection_div);
  TextReset();
}

// Derives the remainder and heart level again from the one stored number, and leaves m_report
// uncalled.
void HeartState::LoadSave(int a) {
  m_affection = a;
  m_remain_affection = 100 - a;
  m_affection_div = LevelOf(a);
  if (Hooks::Get().heartLevel) Hooks::Get().heartLevel(m_affection_div);
  TextReset();
}

// The bar takes a ratio, so 75 is sent as 0.75.
void HeartState::TextReset() {
  if (Hooks::Get().affectionBar) Hooks::Get().affectionBar(m_affection / 100.0f);
}

// Adding 5 at 98 reports 5 to the history but stores 100, with remainder 0 and level 4. The
// markers follow the sign of v, so they play even when the value is already at its limit.
void HeartState::Affection(int v, bool ui) {
  m_affection += v;
  if (m_report) m_report(v);  // the raw change, before clamping
  if (ui && m_ui) {
    if (v > 0) m_ui->m_affection.Up();
    if (v < 0) m_ui->m_affection.Down();
  }
  // Clamping comes before the bar, remainder and level, which all rely on 0 to 100.
  m_affection = std::clamp(m_affection, 0, 100);
  m_remain_affection = 100 - m_affection;
  TextReset();
  m_affection_div = LevelOf(m_affection);
  if (Hooks::Get().heartLevel) Hooks::Get().heartLevel(m_affection_div);
  Tell(Hooks::Get().effect, "affection");  // even for a change of 0
}

// ---- mood ------------------------------------------------------------------------------------

int Mood::ValueFor(int found, int important) {
  // The top mood needs both conditions: 25 items with importance 1 give 1, and 30 items with
  // importance 0 give 0.
  if (important >= 2 && found >= 20) return 2;
  if (important > 0) return 1;
  return 0;
}

// Music and grey view are both driven from here, so setting m_value directly would leave them
// behind.
void Mood::Reset(int v) {
  m_value = v;
  if (Hooks::Get().music) Hooks::Get().music(v);
  BaseData::Manager::GrayView(v);
}

// Keeps the inputs alongside the result, then applies the new mood through Reset.
void Mood::Change(int found, int important) {
  m_count = found;
  m_import = important;
  Reset(ValueFor(m_count, m_import));
}

}  // namespace Player
