/*
 * Decides when the objects that lead to evidence lie in their rooms and what touching one starts.
 * Connect ties an object to its scene node and hides it; BindAll checks the item keys and, if none
 * is missing, has InitData bind items and fights. Create weighs the clock, the player's situation
 * and the item, and Show applies the answer, swaps in the collected mark for a settled object and
 * writes the stored code. Do then queues a fight or a mini-game, or takes the item at once. The
 * phone has its own Show, with a light instead of a mark.
 */
#include "game/touch/evidence_objects.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/investigation/fight.h"
#include "game/queue/scene_ops.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"

namespace Touch::Evidence {

namespace {

// Null before the clock exists. The helpers below then answer week 0 and false, so a rule such as
// Week() >= 3 or IsEvening() keeps its object hidden.
const TimeFlow::Situation* Time() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow ? &flow->m_situation : nullptr;
}
int Week() {
  const TimeFlow::Situation* t = Time();
  return t ? t->Week() : 0;
}
bool IsMorning() {
  const TimeFlow::Situation* t = Time();
  return t && t->IsMoring();
}
bool IsEvening() {
  const TimeFlow::Situation* t = Time();
  return t && t->IsEvening();
}
bool IsMidnight() {
  const TimeFlow::Situation* t = Time();
  return t && t->IsMidNight();
}
bool IsWeekend() {
  const TimeFlow::Situation* t = Time();
  return t && t->IsWeekend();
}
bool OnDate() {
  Player::Manager* p = Player::Manager::Instance();
  return p && p->m_situation.IsDate();
}
bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}
// Settled: found or lost; a missing item counts as settled, so that nothing leads to it.
bool Settled(const Item* item) {
  return !item || item->IsGet();
}
bool Open(const Item* item) {
  return item && !item->IsGet();
}
eng::Device* TheDevice() {
  if (!eng::Engine::HasCurrent()) return nullptr;
  return eng::Engine::Current().GetPlatform().device.get();
}
// Without an engine the draw is 0, so Pair::Choose prefers the first item.
int Draw2() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetRandom().Range(0, 2) : 0;
}
using eng::text::json::Bool;

}  // namespace

// ---- the base -------------------------------------------------------------------------------

void Base::InitData() {
  m_box = Box::Evidence;
  // No list is passed because BindAll is what reports missing keys. The old fight is dropped
  // before the early return below, so a repeated call cannot keep a pointer from an earlier
  // lookup.
  BindItems(nullptr);
  m_fight = nullptr;
  std::string name = m_callName ? m_callName->GetKorean() : m_name;
  auto* fights = GameData::Fight::Manager::Instance();
  if (!fights) return;  // no fights loaded (yet): nothing to look in, nothing to report
  m_fight = fights->Find(name);
  if (!m_fight && !m_fightLogged) {
    m_fightLogged = true;  // once, however often the bindings are made again
    eng::Log::Write("[Touch.Evidence] no fight named " + name);
  }
}

void Base::Connect(eng::Node& object) {
  Data::Connect(object);
  m_renderer = object.Get<eng::Sprite>();
  m_collider = object.Get<eng::Collider>();
  // Remembered before Show can swap in the mark, since Show needs this picture to turn a mark back
  // into the plain object.
  m_ori_sprite = m_renderer ? m_renderer->picture : nullptr;
  if (Manager* touches = Manager::Instance()) touches->AddEvidence(*this);
  // Both scales start as the scene's own. A class whose mark has another size changes m_scale
  // after this call, as Charger does.
  m_scale = m_scale_ori = object.LocalScale();
  // Hidden until its place lays it out: what Create decides, not the scene's default.
  object.SetActive(false);
}

void Base::Show(bool isActive) {
  if (!m_gameObject) return;
  // Tested before isActive, so Show(false) on a settled object still leaves the mark in the room.
  // The mark is stored as 1, the same code as a plain shown object; which of the two it is comes
  // from the item when Show runs again.
  if (CheckEvidence()) {
    m_gameObject->SetActive(true);
    if (m_collider) m_collider->SetEnabled(false);
    const eng::SpriteInfo* mark = Cursor::Instance() ? Cursor::Instance()->AcceptedPicture() : nullptr;
    if (m_renderer && mark) m_renderer->picture = mark;
    m_gameObject->SetLocalScale(m_scale);
    m_mark = true;
    if (m_save) m_save->m_isShow = 1;
    return;
  }
  // Undoes what the mark changed (collider, picture, scale), so an object whose item is open again
  // looks and answers as before.
  if (m_collider) m_collider->SetEnabled(true);
  if (m_renderer) m_renderer->picture = m_ori_sprite;
  m_gameObject->SetLocalScale(m_scale_ori);
  m_gameObject->SetActive(isActive);
  m_mark = false;
  if (m_save) m_save->m_isShow = isActive ? 1 : 0;
}

void Base::Create() {
  Show(true);
}

bool Base::IsTouch() {
  // A mark is refused by its flag as well as by its disabled collider, and the wall search runs
  // only when the cheaper tests pass.
  return !m_mark && Data::IsTouch() && !UnderWall();
}

bool Base::UnderWall() const {
  Manager* touches = Manager::Instance();
  eng::Node* place = m_gameObject ? m_gameObject->Parent() : nullptr;
  if (!touches || !place) return false;
  // Only the horizontal position counts. A wall picture centred at 2 and 4 wide covers 0 to 4: an
  // object at 3.9 is under it, one exactly at 4 is not.
  float x = m_gameObject->Position().x;
  for (Data* t : touches->Touchs(place->Name())) {
    auto* wall = dynamic_cast<Wall*>(t);
    eng::Node* image = wall ? wall->m_image : nullptr;
    auto* sprite = image ? image->Get<eng::Sprite>() : nullptr;
    // Up: laid out or sliding in (its stored code 1); a wall sliding away is down at once.
    if (!sprite || !sprite->picture || wall->Code() != 1) continue;
    float centre = image->Position().x;
    float half = sprite->WorldSize().x * 0.5f;
    if (x > centre - half && x < centre + half) return true;
  }
  return false;
}

bool Base::CheckEvidence() {
  // A class that does not override this is drawn as a mark by each Show, so a new kind of object
  // has to supply its own test.
  return true;
}

std::string Base::StateFields() const {
  // The flag alone is not enough: the node can be switched off while m_mark is still true.
  return std::string(",\"mark\":") + Bool(m_mark && IsShown());
}

Item* Base::Bind(std::string_view key, std::vector<std::string>* missing) {
  auto* ledger = GameData::Evidence::Manager::Instance();
  if (ledger)
    if (auto it = ledger->m_dic.find(key); it != ledger->m_dic.end()) return it->second;
  if (missing) missing->emplace_back(key);
  return nullptr;
}

void Base::Off() {
  // Skips CheckEvidence, which Show(false) would not: with settled items that call would bring up
  // the mark.
  if (m_gameObject) m_gameObject->SetActive(false);
  m_mark = false;
  if (m_save) m_save->m_isShow = 0;
}

void Base::Fight(Item* item) {
  // Goes through Show, so the mark rule holds here too: an object with an open item disappears, a
  // settled one stays as its mark.
  Show(false);
  Action::Scene::FightStart(m_fight, item, this);
}

// ---- one item ---------------------------------------------------------------------------------

bool Single::CheckEvidence() {
  // An unbound item is not settled here and not open in None, so such an object gets neither a
  // mark nor a plain showing.
  return evi && evi->IsGet();
}

bool Single::None() const {
  return Open(evi);
}

void Charger::Connect(eng::Node& object) {
  Single::Connect(object);
  // Must follow the base call, which sets both scales. Only the mark shrinks to 0.6; m_scale_ori
  // keeps the scene's size for the plain object.
  m_scale = {0.6f, 0.6f, 1};
}

void Charger::Create() {
  // Show(false) serves two cases: before week 2 it hides the charger, and once the item is settled
  // it puts up the mark.
  if (!None() || Week() <= 1) {
    Show(false);
    return;
  }
  bool active = m_gameObject && m_gameObject->ActiveSelf();
  // This gate is only for a charger not yet lying there: it needs an evening or a weekend, and no
  // date. On a weekday morning it returns, but a charger already out skips the test and stays,
  // even on a date.
  if (!active && (OnDate() || (!IsEvening() && !IsWeekend()))) return;  // stays hidden
  Show(true);
}

void Hair::Create() {
  if (!None() || Week() <= 2) {
    Show(false);
    return;
  }
  bool active = m_gameObject && m_gameObject->ActiveSelf();
  // From week 3 a new hair appears only on an evening without a date. Otherwise nothing is
  // changed, so a hair already shown stays for the next periods.
  if (!active && !OnDate() && IsEvening()) Show(true);
}

void Handprint::Create() {
  // Decided afresh on each call, unlike the charger and the hair: a print shown before goes away
  // when a date begins.
  Show(None() && Week() >= 3 && !OnDate());
}

void Handprint_r::Do() {
  // Both prints stand for the same item, so the other one is hidden before the fight and cannot
  // start a second one over it.
  if (Manager* touches = Manager::Instance())
    if (Data* other = touches->Get("weekliving", "handprint")) other->Show(false);
  Fight(m_hand);
}

void Skin::Create() {
  Show(None() && Week() >= 4 && !OnDate() && (IsEvening() || IsWeekend()));
}

void TrashCan::Create() {
  Show(None() && IsEvening() && !IsWeekend());
}

// ---- two items --------------------------------------------------------------------------------

bool Pair::CheckEvidence() {
  // One settled item is not enough, as the object can still lead to the other. With an unbound
  // item it never becomes a mark.
  return m_first && m_second && m_first->IsGet() && m_second->IsGet();
}

void Pair::BindItems(std::vector<std::string>* missing) {
  m_first = Bind(m_keys[0], missing);
  m_second = Bind(m_keys[1], missing);
}

Item* Pair::Choose() const {
  // With draw 0 and the first item settled the second is returned; with draw 1 and the second
  // settled, the first. If neither is open the result is a settled item or null, so callers rely
  // on Create to offer the object only while one is open.
  if (Draw2() == 0) return Settled(m_first) ? m_second : m_first;
  return Settled(m_second) ? m_first : m_second;
}

void ClothTicket::Create() {
  // The pocket of the other sex's clothes is simply not there: switched off, not left as a mark.
  if (PlayerIsMan() != m_forMan) {
    Off();
    return;
  }
  // With both items settled the argument is false, but Show puts up the mark all the same. With
  // one still open the weekend hides the jacket's ticket.
  Show(!IsWeekend() && !CheckEvidence());
}

void ClothTicket::Do() {
  Fight(Choose());
}

void Post::Create() {
  Show(IsMorning() && !CheckEvidence());
}

void Post::Do() {
  Item* chosen = Choose();
  // Hidden before the item is taken. The other way round, taking the last open item would make
  // CheckEvidence true, and this call would show the mark at once.
  Show(false);
  if (chosen) chosen->Get(true);
  if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.FightAfternoon(true);
}

void Computer::Create() {
  if (OnDate()) {
    Show(false);
    return;
  }
  // The first item can bring the computer up in any week, the second only from week 2. In week 1
  // with the first settled and the second open, it is hidden.
  Show(Open(date) || (Open(air) && Week() >= 2));
}

void Computer::Do() {
  Show(false);
  Action::Scene::Play_MiniGame_Number(this);
}

// ---- the phone --------------------------------------------------------------------------------

const std::array<std::string_view, 9>& Phone::ShowKeys() {
  static const std::array<std::string_view, 9> keys = {"pic1", "mess1", "pic2",  "mess2", "pic3",
                                                       "call", "mess3", "pic4", "mess4"};
  return keys;
}

Phone::Phone() {
  // Registers only if the partner's manager already exists; InitData repeats it for a phone built
  // earlier.
  if (Partner::Manager* partner = Partner::Manager::Instance()) partner->m_location.SetPhone(this);
}

Phone::~Phone() {
  // The location holds a plain pointer to this object, so it is cleared before the phone is gone.
  if (Partner::Manager* partner = Partner::Manager::Instance()) partner->m_location.SetPhone(nullptr);
}

void Phone::InitData() {
  // The phone starts no fight of its own: the don't-move game picks one by the affection.
  m_box = Box::Evidence;
  BindItems(nullptr);
  if (Partner::Manager* partner = Partner::Manager::Instance()) partner->m_location.SetPhone(this);
}

void Phone::Connect(eng::Node& object) {
  Base::Connect(object);
  m_light = object.Child(0);
}

std::vector<std::string_view> Phone::Keys() const {
  return {ShowKeys().begin(), ShowKeys().end()};
}

void Phone::BindItems(std::vector<std::string>* missing) {
  // Emptied first so that binding again does not double the list. Missing items stay in it as
  // null, and CanGet steps over them.
  m_show.clear();
  for (std::string_view key : ShowKeys()) m_show.push_back(Bind(key, missing));
}

bool Phone::IsLit() const {
  return IsShown() && m_light && m_light->ActiveSelf();
}

void Phone::Wish(bool wanted) {
  if (wanted == m_wish) return;
  m_wish = wanted;
  if (eng::Device* device = TheDevice()) device->AskMotion(wanted);
}

void Phone::Show(bool isActive) {
  if (!m_gameObject) return;
  if (!isActive) {
    if (m_save) m_save->m_isShow = 0;
    if (m_light) m_light->SetActive(false);
    m_gameObject->SetActive(false);
    Wish(false);
    return;
  }
  m_gameObject->SetActive(true);
  // CanGet both tests and chooses: it sets select for Do and may vibrate, so each Show(true) can
  // do so again. With nothing to offer the phone still lies there, but dark.
  if (CanGet()) {
    if (m_light) m_light->SetActive(true);
    if (m_save) m_save->m_isShow = 1;
    Wish(true);
  } else {
    LightOff();
  }
}

void Phone::LightOff() {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  if (m_light) m_light->SetActive(false);
  if (m_save) m_save->m_isShow = 2;
  Wish(false);
}

void Phone::Show(const Save::TouchElem& data) {
  switch (data.m_isShow) {
    case 2:
      LightOff();
      break;
    case 1:
      // A stored 1 is not taken at its word: the search runs again, and the phone comes back dark
      // if no item is open any more.
      Show(true);
      break;
    case 0:
      Show(false);
      break;
    default:
      eng::Log::Write("[Touch.Evidence] phone code " + std::to_string(data.m_isShow) +
                      " restored as 0");
      Show(false);
      break;
  }
}

bool Phone::CanGet() {
  if (m_isTouched) return false;
  select = nullptr;
  // The order of ShowKeys decides, and a failed item counts as open. With pic1 taken and mess1
  // failed, mess1 is chosen before an untouched pic2.
  for (Item* item : m_show)
    if (item && (item->m_state == Item::state::none || item->m_state == Item::state::fail)) {
      select = item;
      break;
    }
  if (!select) return false;
  // The device shakes only at exactly full listener volume; any lower setting skips it but still
  // selects the item.
  if (eng::Engine::HasCurrent() && eng::Engine::Current().ListenerVolume() == 1.0f)
    if (eng::Device* device = TheDevice()) device->Vibrate();
  return true;
}

bool Phone::IsTouch() {
  // Replaces the base rule entirely, with no wall test: a lit phone answers only at midnight and
  // once per period.
  return IsLit() && !m_isTouched && IsMidnight();
}

void Phone::Do() {
  // Dark at once, but the wish for the sensor stays until the phone hides or the location
  // darkens it: the platform asks its permission at the end of this very press, and the game
  // that follows reads the sensor.
  if (m_gameObject) m_gameObject->SetActive(true);
  if (m_light) m_light->SetActive(false);
  if (m_save) m_save->m_isShow = 2;
  // Uses the item chosen when the phone lit up. Calling CanGet here would search again and could
  // vibrate.
  Action::Scene::Play_MiniGame_DontMove(select);
}

std::string Phone::StateFields() const {
  std::string out = std::string(",\"lit\":") + Bool(IsLit()) + ",\"select\":";
  out += select ? "\"" + select->m_name + "\"" : std::string("null");
  return out;
}

// ---- the tracker's bag and the recorder -----------------------------------------------------

InstallItem* Installed::Device() const {
  auto& find = Hooks::Get().installItem;
  return find ? find(m_item) : nullptr;
}

void Installed::Create() {
  InstallItem* item = Device();
  if (!item) {
    Show(false);
    return;
  }
  // The bag waits for state 3, while the recorder follows IsShow and so may be on view earlier. A
  // settled item shows the mark in either case.
  Show(m_byIsShow ? item->IsShow() : item->State() == 3);
}

void Installed::Do() {
  InstallItem* item = Device();
  if (!item) return;
  // Before state 3 a touch only brings a thought and the object stays. In state 3 the device is
  // marked used before the fight is queued.
  if (item->State() != 3) {
    Action::Scene::Think(item->ThinkAboutState());
    return;
  }
  item->Used();
  Fight(evi);
}

// ---- at boot ----------------------------------------------------------------------------------

bool BindAll(std::string* error) {
  Manager* touches = Manager::Instance();
  if (!touches) return true;
  std::string fault;
  // The first pass visits the whole list without stopping, so one message names each missing key
  // and not just the first.
  for (Data* d : touches->m_Evidence) {
    auto* e = dynamic_cast<Base*>(d);
    if (!e) continue;
    std::vector<std::string> missing;
    e->BindItems(&missing);
    for (const std::string& key : missing)
      fault += (fault.empty() ? "" : "; ") + std::string("the evidence object \"") + e->m_name +
               "\" needs the evidence item \"" + key + "\", which the evidence table lacks";
  }
  if (fault.empty()) {
    // Runs only when no key is missing. InitData looks the items up a second time and adds what
    // the first pass leaves out, such as the fights.
    for (Data* d : touches->m_Evidence) d->InitData();
    return true;
  }
  eng::Log::Write("[Touch.Evidence] " + fault);
  if (error) *error = fault;
  return false;
}

}  // namespace Touch::Evidence
