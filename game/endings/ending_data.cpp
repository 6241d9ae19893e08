/*
 * Turns table rows into endings and judges them against the current playthrough. Loading a row
 * builds one condition object for each filled condition column. Testing the ending later runs
 * those objects in order, and the range conditions compare a number from the player or the hooks
 * with their inclusive limits. Rows must outlive the endings loaded from them, since the shown
 * name and the explanation are kept as pointers into the row. The rest drives the scene nodes of
 * an ending's album icon and picture.
 */
#include "game/endings/ending_data.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"

namespace Ending {

namespace {
// Falls back to the bare key when no text tables exist, so callers get a usable string either way.
std::string Code(std::string_view key, const std::vector<eng::text::FormatArg>& args) {
  if (!TextData::Manager::HasInstance()) return std::string(key);
  return TextData::Manager::Instance().Code(key, args);
}
// A range as the player reads it: an end at the edge of its scale is no limit, so "20~99" reads
// "20 or more" (key + "_min") and "0~9" reads "9 or fewer" (key + "_max"). Money is grouped.
std::string Range(std::string_view key, const Condition::Data& d, int top, bool money = false) {
  // Wraps one end of the range as a format argument: money goes in as grouped text, other values
  // as plain numbers.
  auto shown = [money](int v) -> eng::text::FormatArg {
    if (money) return eng::text::Thousands(v);
    return static_cast<long long>(v);
  };
  // With a top of 100, "20,100" is open above and uses "_min", while "0,30" is open below and uses
  // "_max". A range open at both ends, "0,100", falls through to the plain key with both numbers,
  // just as "20,60" does.
  bool openTop = d.m_right_value >= top;
  bool openBottom = d.m_left_value <= 0;
  if (openTop && !openBottom) return Code(std::string(key) + "_min", {shown(d.m_left_value)});
  if (openBottom && !openTop) return Code(std::string(key) + "_max", {shown(d.m_right_value)});
  return Code(key, {shown(d.m_left_value), shown(d.m_right_value)});
}
// Evidence counts have no real ceiling; the tables write 99 for "any number".
constexpr int kCountTop = 99;
// Accepts an optional minus and digits, nothing else: an empty text, a lone "-" or a space fails.
// `out` is written only on success.
bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so `v` stays far from overflowing and the result fits an int with
    // either sign.
    if (v > 2000000000LL) return false;
  }
  *out = static_cast<int>(s[0] == '-' ? -v : v);
  return true;
}
// May be null; the checks below then judge the value as 0.
Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
}  // namespace

namespace Condition {

bool Data::LoadText(const std::string& text, std::string* error) {
  std::vector<std::string> pieces = eng::text::Split(text, ',');
  if (pieces.empty()) eng::Log::Write("[Error] Ending Condition paring");
  // The size test must come first because the pieces are indexed after it. The left end is stored
  // before the right one is parsed, so "10,x" returns false with m_left_value already 10.
  if (pieces.size() != 2 || !ParseInt(pieces[0], &m_left_value) ||
      !ParseInt(pieces[1], &m_right_value)) {
    if (error) *error = "the range \"" + text + "\" is not \"min,max\"";
    return false;
  }
  return true;
}

// Tests again the value remembered by the last InRange(); the range conditions below override it
// to fetch a fresh number first.
bool Data::Check() {
  return InRange(m_check_value);
}

// Both ends count as inside: "20,60" accepts 20 and 60. The tested value is kept in m_check_value
// even on a miss.
bool Data::InRange(int value) {
  m_check_value = value;
  return value >= m_left_value && value <= m_right_value;
}

std::string Affection::ToString() const {
  return Range("ending_condtion_affection", *this, 100);
}
bool Affection::Check() {
  Player::Manager* p = ThePlayer();
  return InRange(p ? p->m_heart.m_affection : 0);
}

std::string Money::ToString() const {
  return Range("ending_condtion_money", *this, Player::Money::m_max, true);
}
bool Money::Check() {
  Player::Manager* p = ThePlayer();
  return InRange(p ? p->m_money.GetInt() : 0);
}

namespace Evidence {

std::string Normal::ToString() const {
  return Range("ending_condtion_normal", *this, kCountTop);
}
bool Normal::Check() {
  auto& f = Hooks::Get();
  return InRange(f.found ? f.found() : 0);
}

std::string Important::ToString() const {
  return Range("ending_condtion_important", *this, kCountTop);
}
bool Important::Check() {
  auto& f = Hooks::Get();
  return InRange(f.important ? f.important() : 0);
}

std::string Item::ToString() const {
  return Code("ending_condtion_item", {evidence_name});
}
bool Item::LoadText(const std::string& text, std::string*) {
  evidence_name = text;
  return true;
}
// A state of -1 is logged as an unknown name and fails, 0 fails silently, and 1 or more passes.
bool Item::Check() {
  auto& f = Hooks::Get();
  int state = f.item ? f.item(evidence_name) : -1;
  if (state < 0) eng::Log::Write("[Error] Ending condition item unknown evidence " + evidence_name);
  return state > 0;
}

std::string Special::ToString() const {
  return Code("ending_condtion_special", {m_expain});
}
bool Special::LoadText(const std::string& text, std::string*) {
  m_expain = text;
  return true;
}

}  // namespace Evidence

// Rebuilds the list from scratch. The && chain fixes the test order and stops at the first column
// that fails to parse, leaving the conditions added before it in the list.
bool Manager::LoadText(const TextData::Ending::Elem& row, std::string* error) {
  m_datas.clear();
  auto add = [&](const std::string& text, std::unique_ptr<Data> d) {
    // An empty column means no such condition, which counts as success and adds nothing.
    if (text.empty()) return true;
    if (!d->LoadText(text, error)) return false;
    m_datas.push_back(std::move(d));
    return true;
  };
  m_explain = &row.m_condition_evidence_explain;
  return add(row.m_condition_affection, std::make_unique<Affection>()) &&
         add(row.m_condition_money, std::make_unique<Money>()) &&
         add(row.m_condition_evidence_normal, std::make_unique<Evidence::Normal>()) &&
         add(row.m_condition_evidence_important, std::make_unique<Evidence::Important>()) &&
         add(row.m_condition_evidence_item, std::make_unique<Evidence::Item>()) &&
         add(row.m_condition_evidence_special, std::make_unique<Evidence::Special>());
}

// An ending with a special condition is never met here, because that condition's Check() returns
// false; it has to be opened by name.
bool Manager::IsMet() {
  if (m_datas.empty()) return false;
  for (auto& d : m_datas)
    if (!d->Check()) return false;
  return true;
}

}  // namespace Condition

bool Data::LoadData(const TextData::Ending::Elem& row, std::string* error) {
  m_name = row.m_dataName;
  m_state = row.m_state;
  m_callName = &row.m_callName;
  m_explain = std::make_unique<EndingString>(row.m_contents);
  if (!m_condition.LoadText(row, error)) {
    // Puts the ending's name in front of the message written by the condition, so the bad row can
    // be found.
    if (error) *error = "ending " + m_name + ": " + *error;
    return false;
  }
  return true;
}

std::string Data::CallName() const {
  return m_callName ? m_callName->GetText() : m_name;
}

// ---- its icon and picture ------------------------------------------------------------------

void Data::UI::Connect_Icon(eng::Node* icon) {
  m_icon = icon;
  // Child 0 is the part switched on once the ending is got; a null icon clears both pointers.
  m_icon_get = icon ? icon->Child(0) : nullptr;
}

void Data::UI::Connect_Picture(eng::Node* picture) {
  m_picture = picture;
  m_picture_w = picture ? picture->Child(0) : nullptr;
}

void Data::UI::Active_Icon(bool on) {
  if (m_icon_get) m_icon_get->SetActive(on);
}

// Reads the node's own flag, so the answer does not depend on whether the album around it is open.
bool Data::UI::IsActive() const {
  return m_icon_get && m_icon_get->ActiveSelf();
}

void Data::UI::IsShow_SexPicture(bool isMan) {
  if (!m_picture) return;
  m_picture->SetActive(true);
  if (m_picture_w) m_picture_w->SetActive(!isMan);
}

bool Data::UI::ShowsWoman() const {
  return m_picture_w && m_picture_w->ActiveSelf();
}

// Flips whichever version is showing now, without asking about the player; a picture with no
// second version stays as it is.
void Data::UI::Change_Picture_Sex() {
  if (m_picture_w) m_picture_w->SetActive(!m_picture_w->ActiveSelf());
}

void Data::UI::Close() {
  if (m_picture) m_picture->SetActive(false);
}

void Data::UI::Scale_Up_Picture() {
  if (!m_picture) return;
  m_picture->SetLocalPosition(m_position.m_up);
  m_picture->SetLocalScale(m_scale.m_up);
  m_picture->SetLocalEuler(m_rotation.m_up);
}

// Resets the same three values that enlarging sets, so repeated calls are harmless.
void Data::UI::Scale_Down_Picture() {
  if (!m_picture) return;
  m_picture->SetLocalPosition(m_position.m_normal);
  m_picture->SetLocalScale(m_scale.m_normal);
  m_picture->SetLocalEuler(m_rotation.m_normal);
}

}  // namespace Ending
