// The people the player meets and their text records.
#include "game/touch/npc.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/evidence/evidence.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/queue/scene_ops.h"

namespace GameData::NPC {

namespace {
// The records hold addresses inside the table, not copies, so the table has to outlive them and a
// later change to a row shows through them.
const TextData::Translate* Or(const TextData::Translate& t) {
  return &t;
}

// "_12" → 12; anything else (no underscore, no digits, trailing letters) → -1.
int LineNumber(std::string_view key) {
  // Asks for at least one character after the underscore, which also makes reading key[0] valid
  // for an empty key.
  if (key.size() < 2 || key[0] != '_') return -1;
  int n = -1;
  auto [end, ec] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
  // A number that stops early, such as "_12a", fails the end test. "_-3" parses as a number but is
  // refused as negative, and one too large for an int sets ec.
  if (ec != std::errc() || end != key.data() + key.size() || n < 0) return -1;
  return n;
}
}  // namespace

void Data::FillPrice(int price) {
  // Writes into the table's row itself. m_box_text and m_talk point at these two texts, so the
  // price appears in both without binding the record again.
  if (!m_row) return;
  std::string value = std::to_string(price);
  m_row->m_box.m_sign.Replace("@@", value);
  m_row->m_item.m_talk.Replace("@@", value);
}

bool Manager::LoadXml(std::string* error) {
  if (!TextData::Manager::HasInstance() || !TextData::Manager::Instance().m_npc) {
    if (error) *error = "the npc table is not loaded";
    return false;
  }
  return Build(*TextData::Manager::Instance().m_npc, error);
}

bool Manager::Build(TextData::NPC& table, std::string*) {
  for (TextData::NPC::Elem& row : table.m_list) {
    // The first row with a name wins. Skipping the later one keeps its pointers from replacing
    // those already handed out through Find.
    if (m_dic.count(row.m_name)) {
      eng::Log::Write("[NPC] npc.xml lists \"" + row.m_name +
                      "\" twice; the second row is skipped");
      continue;
    }
    Data& d = m_dic[row.m_name];
    d.m_name = row.m_name;
    d.m_row = &row;
    d.m_talk = Or(row.m_item.m_talk);
    d.m_yes_answer = Or(row.m_item.m_yes);
    d.m_no_answer = Or(row.m_item.m_no);
    d.m_think_answer = Or(row.m_item.m_think);
    d.m_box_text = Or(row.m_box.m_sign);
    d.m_box_last = Or(row.m_box.m_last);
    d.m_nomoney = Or(row.m_nomoney);
    d.m_text_evi = Or(row.m_evi);
    d.m_evi_answer = Or(row.m_eviAnswer);
    d.m_first = Or(row.m_talk.m_first);
    d.m_second = Or(row.m_talk.m_second);
    d.m_thrid = Or(row.m_talk.m_thrid);
    d.m_reward = Or(row.m_talk.m_reward);
    d.m_rewardend = Or(row.m_talk.m_rewardend);
    // As long as the largest "_N" + 1: a missing number leaves a hole, never a shifted line.
    int largest = -1;
    // The first pass only finds the size and logs bad keys; the second places the lines. With "_0"
    // and "_2" largest is 2, so there are three slots and slot 1 stays null.
    for (const auto& [key, text] : row.m_cafe.m_text) {
      int n = LineNumber(key);
      if (n < 0) {
        eng::Log::Write("[NPC] npc.xml " + row.m_name + ": the line <" + key +
                        "> is not numbered \"_N\"; skipped");
        continue;
      }
      largest = std::max(largest, n);
    }
    // With no numbered line largest is still -1 and the list comes out empty. Readers must expect
    // null slots as well.
    d.m_cafe.assign(static_cast<size_t>(largest + 1), nullptr);
    for (const auto& [key, text] : row.m_cafe.m_text)
      if (int n = LineNumber(key); n >= 0) d.m_cafe[static_cast<size_t>(n)] = &text;
  }
  return true;
}

const Data* Manager::Find(std::string_view name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : &it->second;
}

Data* Manager::Find(std::string_view name) {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : &it->second;
}

void Manager::Fault(const std::string& line) {
  eng::Log::Write("[Error] " + line);
  // Kept besides the log because CheckBound reads this list to decide whether the boot check
  // passes.
  m_faults.push_back(line);
}

}  // namespace GameData::NPC

namespace Touch::NPC {

namespace {

Player::Manager* ThePlayer() {
  return Player::Manager::Instance();
}
bool IsMan() {
  Player::Manager* p = ThePlayer();
  // Before a player exists the texts are chosen as for a man.
  return !p || p->isMan;
}
bool OnDate() {
  Player::Manager* p = ThePlayer();
  return p && p->m_situation.IsDate();
}
std::string Man(const TextData::Translate* t) {
  return t ? t->GetText() : std::string();
}
std::string Players(const TextData::Translate* t) {
  return t ? t->GetText(IsMan()) : std::string();
}
GameData::Item::Manager* Items() {
  return GameData::Item::Manager::Instance();
}
GameData::Evidence::Data* Evidence(const std::string& key) {
  GameData::Evidence::Manager* ledger = GameData::Evidence::Manager::Instance();
  return ledger ? ledger->Find(key) : nullptr;
}
void Fault(const std::string& line) {
  // Instance may be null, so this goes through CreateInstance: a fault met before the records are
  // loaded is still kept for CheckBound.
  GameData::NPC::Manager::CreateInstance().Fault(line);
}
void SetActive(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
// A sign's text set again without changing whether it shows.
void Retext(Sign& sign, const std::string& text, eng::Vec3 at) {
  // Read first, because Show sets the text and also turns the sign on.
  bool shown = sign.IsShown();
  sign.Show(text, at);
  if (!shown) sign.Off();
}

}  // namespace

// ---- the base -----------------------------------------------------------------------------------

Base::~Base() = default;

void Base::BindRecord() {
  if (m_recordBound) return;
  // Set before the lookup, so a missing row is reported once although both a derived InitData and
  // the base one call this. It also means that a failed lookup is not tried again.
  m_recordBound = true;
  GameData::NPC::Manager* records = GameData::NPC::Manager::Instance();
  m_data = records ? records->Find(m_name) : nullptr;
  if (!m_data) Fault("npc.xml has no row \"" + m_name + "\" for the person \"" + m_name + "\"");
}

void Base::InitData() {
  m_box = Box::Item;
  BindRecord();
  // Cleared first, so a person without a "pos" child has the sign at the object's own origin and
  // only a log line tells of it.
  m_sign_pos = {};
  if (eng::Node* pos = m_gameObject ? m_gameObject->FindChild("pos") : nullptr)
    m_sign_pos = pos->LocalPosition();
  else
    eng::Log::Write(m_name + " error");
  // Derived classes fill prices into the record before they reach this call, so the text set from
  // here on already has them.
  if (Touch::Manager* touches = Touch::Manager::Instance()) touches->AddInitText(*this);
}

std::string Base::BoxText() const {
  return m_data ? Man(m_data->m_box_text) : std::string();
}

void Base::MakeSignNow() {
  // Made on first need and only once the object has its node. InitText, SignInit and SignText each
  // call this, so they can come in any order.
  if (m_bubble || !m_gameObject) return;
  m_bubble = MakeSign(*m_gameObject, nullptr, "character");
  m_sign = m_bubble->Node();
}

void Base::InitText() {
  MakeSignNow();
  if (m_bubble) Retext(*m_bubble, BoxText(), m_sign_pos);
}

void Base::Create() {
  Show(true);
}

void Base::Show(bool isActive) {
  Data::Show(isActive);
  // Only showing refreshes the sign; hiding leaves its text alone, so SignInit can find it again.
  if (isActive) SignInit();
}

void Base::SignInit() {
  MakeSignNow();
  if (!m_bubble) return;
  if (OnDate()) {
    m_bubble->Off();
    return;
  }
  // A text already on the sign is kept, so words set earlier through SignText survive a new
  // showing. The record's text is used only for an empty sign.
  std::string text = m_bubble->Text();
  m_bubble->Show(text.empty() ? BoxText() : text, m_sign_pos);
}

void Base::SignText(const std::string& text) {
  MakeSignNow();
  if (m_bubble) m_bubble->Show(text, m_sign_pos);
}

void Base::SignOff() {
  if (m_bubble) m_bubble->Off();
}

eng::Vec3 Base::SignPos() const {
  // The talk bubbles need a world position, while the sign itself takes the bare offset. A person
  // at (3, 1, 0) with the offset (0.5, 2, 0) gives (3.5, 3, 0).
  eng::Vec3 origin = m_gameObject ? m_gameObject->Position() : eng::Vec3{};
  return {origin.x + m_sign_pos.x, origin.y + m_sign_pos.y, origin.z + m_sign_pos.z};
}

void Base::Do() {
  Action::Scene::BubbleItem(*this);
}

bool Base::Sell(int price, GameData::Item::Data* item) {
  Player::Manager* p = ThePlayer();
  if (!p) return false;
  // Checked before anything changes: a player who cannot pay gets the thought and keeps both the
  // money and the offer.
  if (!p->m_money.Check(price)) {
    Action::Scene::Think(Players(p->m_selfThink.m_nomoney));
    return false;
  }
  // Payment comes first, then the goods, then the seller's answer and the player's own thought. A
  // missing record gives empty texts but does not stop the sale.
  p->m_money.Minus(price);
  if (item) item->Buy();
  Action::Scene::BubbleTalkNpc(Man(m_data ? m_data->m_yes_answer : nullptr), SignPos());
  Action::Scene::Think(Players(m_data ? m_data->m_think_answer : nullptr));
  return true;
}

// ---- merchants ----------------------------------------------------------------------------------

void Merchant::InitData() {
  // The goods come first because the price is read from them and then written into the record. The
  // base call is last, after the texts have their price.
  GameData::Item::Manager* items = Items();
  m_item = items ? items->Install(m_goods) : nullptr;
  if (!m_item)
    Fault("npc.xml " + m_name + ": the goods \"" + m_goods + "\" are not an installation item");
  // Without goods the price is 0, and the record is left unfilled below instead of showing that 0
  // to the player.
  m_price = m_item ? m_item->m_price : 0;
  data = Evidence(m_evidence);
  if (!data) Fault("evidence.xml has no item \"" + m_evidence + "\" for the merchant " + m_name);
  BindRecord();
  if (auto* records = GameData::NPC::Manager::Instance())
    if (GameData::NPC::Data* record = records->Find(m_name); record && m_item)
      record->FillPrice(m_price);
  Base::InitData();
}

void Merchant::Create() {
  // Open's flag lasts for one Create. After Open the next Create leaves the merchant standing and
  // clears the flag, and the one after that hides the merchant unless Open came again.
  if (!isOpen) Show(false);
  isOpen = false;
}

void Merchant::Open() {
  // Once the evidence is settled there is nothing left to sell the device for, so the merchant is
  // hidden and the flag is not raised.
  if (data && data->IsGet()) {
    Show(false);
    return;
  }
  isOpen = true;
  Show(true);
}

void Merchant::Yes() {
  Sell(m_price, m_item);
}

// ---- the café owner -----------------------------------------------------------------------------

CafeOwner::~CafeOwner() = default;

void CafeOwner::InitData() {
  GameData::Item::Manager* items = Items();
  // The same order as for a merchant: goods, evidence, record, price, and only then the base part.
  coffee = items ? items->Get<GameData::Item::Coffee>("coffee") : nullptr;
  if (!coffee) Fault("item.xml has no coffee for the café owner");
  evi = Evidence("cctv");
  if (!evi) Fault("evidence.xml has no item \"cctv\" for the café owner");
  BindRecord();
  if (auto* records = GameData::NPC::Manager::Instance())
    if (GameData::NPC::Data* record = records->Find(m_name); record && coffee)
      record->FillPrice(coffee->m_price);
  Base::InitData();
  // Has to follow the base call, which is where m_sign_pos is read from the scene.
  m_buble_sign_pos = m_sign_pos;
}

void CafeOwner::MakeCctv() {
  if (m_cctv || !m_gameObject) return;
  // Drawn with the owner's own sprite, so the offer reads as hers.
  m_cctv = MakeSign(*m_gameObject, m_gameObject->Get<eng::Sprite>(), "character");
}

void CafeOwner::InitText() {
  Base::InitText();
  MakeCctv();
  // Goes through Retext, so setting the words does not reveal the offer before the coffee is
  // bought.
  if (m_cctv) Retext(*m_cctv, Man(m_data ? m_data->m_text_evi : nullptr), m_buble_sign_pos);
}

bool CafeOwner::Complete() const {
  // The coffee is the condition for the offer: until it is bought she sells, afterwards she gives
  // the evidence.
  return coffee && coffee->IsGet();
}

void CafeOwner::Create() {
  // She stays until the evidence is settled. If the item could not be bound she still appears and
  // can sell coffee.
  Show(!evi || !evi->IsGet());
}

void CafeOwner::Show(bool isActive) {
  Base::Show(isActive);
  MakeCctv();
  if (!m_cctv) return;
  // Her two signs exclude each other. Before the coffee is bought only the ordinary one may show,
  // after it only the offer, and on a date neither.
  if (!Complete()) {
    m_cctv->Off();
    return;
  }
  if (OnDate())
    m_cctv->Off();
  else
    m_cctv->Show(Man(m_data ? m_data->m_text_evi : nullptr), m_buble_sign_pos);
  // The base call above may have turned the ordinary sign on, so it is switched off again once the
  // offer has taken its place.
  SignOff();
}

void CafeOwner::Do() {
  if (!Complete()) {
    Base::Do();
    return;
  }
  // After the coffee a touch asks no question: she answers, the offer goes dark and the item is
  // taken at once. The next Create then hides her.
  Action::Scene::BubbleTalkNpc(Man(m_data ? m_data->m_evi_answer : nullptr), SignPos());
  if (m_cctv) m_cctv->Off();
  if (evi) evi->Get(true);
}

void CafeOwner::Yes() {
  // Without coffee the price is 0 and no goods are passed, so Sell never reads a null item.
  Sell(coffee ? coffee->m_price : 0, coffee);
}

// ---- the fortune teller -------------------------------------------------------------------------

void Fortuneteller::Create() {
  Player::Manager* p = ThePlayer();
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  bool away = p && p->m_situation.IsDateOut();
  bool evening = flow && flow->m_situation.IsEvening();
  bool weekend = flow && flow->m_situation.IsWeekend();
  // One of the three is enough to keep her away. Without player or clock the flags are false and
  // she is shown.
  Show(!(away || evening || weekend));
}

void Fortuneteller::Show(bool isActive) {
  // Skips Base::Show, whose SignInit would keep the old text, because her words depend on the day
  // and are chosen anew here.
  Data::Show(isActive);
  if (!isActive) return;
  // Either source counts, so a touch known only from the saved state also leaves her sign dark.
  bool touched = m_isTouched || (m_save && m_save->m_isTouch);
  if (touched || OnDate()) {
    MakeSignNow();
    SignOff();
    return;
  }
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  int today = flow ? flow->Today() : 1;
  const TextData::Translate* text = nullptr;
  // The change comes on lastDay itself: the day before still has the ordinary text, that day and
  // later ones the last one. Without a clock the day counts as 1.
  if (m_data) text = today < lastDay ? m_data->m_box_text : m_data->m_box_last;
  SignText(Man(text));
}

void Fortuneteller::Do() {
  SignOff();
  Action::Scene::OpenFortuneTeller();
}

void Fortuneteller::End() {
  SignOff();
}

// ---- the lawyer's office ------------------------------------------------------------------------

void LawyerOffice::InitData() {
  // Does not call the base version, so no "pos" child is looked for and no sign text is registered
  // for the office.
  GameData::Item::Manager* items = Items();
  m_consulting = items ? items->Find("consulting") : nullptr;
  if (!m_consulting) Fault("item.xml has no consulting for the lawyer's office");
  // The lawyer view reads the office's lines from its record.
  BindRecord();
}

void LawyerOffice::Connect(eng::Node& object) {
  Data::Connect(object);
  // The first two children are alternatives, the first for no lawyer hired and the second for one
  // hired; the scene must keep this order.
  m_i = object.Child(0);
  m_h = object.Child(1);
  if (Touch::Manager* touches = Touch::Manager::Instance()) touches->m_event.AddLawyerOffice(*this);
}

void LawyerOffice::Create() {
  // Goes straight to Data::Show, so the office appears without the sign that Base::Show would
  // make.
  Data::Show(true);
}

void LawyerOffice::Do() {
  Action::Scene::OpenLawyer();
}

void LawyerOffice::Check() {
  BaseData::Manager* records = BaseData::Manager::Instance();
  // Without the stored records the office counts as not hired.
  if (records && records->m_cloud.m_isHiredLawyer)
    Hire();
  else
    Nothing();
}

void LawyerOffice::Hire() {
  SetActive(m_i, false);
  SetActive(m_h, true);
}

void LawyerOffice::Nothing() {
  SetActive(m_i, true);
  SetActive(m_h, false);
}

bool LawyerOffice::IsHired() const {
  // Answers from the scene, not from the stored record, so it tells what the last Hire or Nothing
  // left on view.
  return m_h && m_h->ActiveSelf();
}

// ---- the lawyer ---------------------------------------------------------------------------------

namespace {
int HistoryTopic() {
  Player::Manager* p = ThePlayer();
  // With no player the answer is -1, which Text reads as no topic; topic 0 is a valid one.
  return p ? p->m_history.m_number : -1;
}
}  // namespace

void Lawyer::Connect(eng::Node& object) {
  Data::Connect(object);
  m_talk = object.Child(0);
  if (Touch::Manager* touches = Touch::Manager::Instance()) touches->m_event.AddLawyer(*this);
  if (GameData::NPC::Manager* records = GameData::NPC::Manager::Instance())
    lawyer = records->Find("lawyer");
}

void Lawyer::Text() {
  // A hidden lawyer is left alone, so callers must show him before calling this.
  if (!IsShown()) return;
  m_openNumber = HistoryTopic();
  SetActive(m_talk, m_openNumber >= 0);
}

bool Lawyer::IsShow() const {
  // Narrower than IsShown: the lawyer can be present without the talk mark, and then this is
  // false.
  return IsShown() && m_talk && m_talk->ActiveSelf();
}

void Lawyer::Create() {
  if (OnDate()) {
    Show(false);
    return;
  }
  // Shown first, because Text does nothing while the lawyer is hidden.
  Show(true);
  Text();
}

void Lawyer::Show(bool isActive) {
  Data::Show(isActive);
}

void Lawyer::Show(const Save::TouchElem& saved) {
  Data::Show(saved);
  // A lawyer already touched comes back without the talk mark, even if a topic is open.
  if (saved.m_isTouch)
    SetActive(m_talk, false);
  else
    Text();
  // Repeated here because Text is skipped for a touched lawyer and returns early for a hidden one;
  // the number has to be current in both cases.
  m_openNumber = HistoryTopic();
}

void Lawyer::Do() {
  Show(false);
}

// ---- the senior ---------------------------------------------------------------------------------

void Senior::Create() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  // Create only ever hides the senior, in the morning. At other times the node keeps the state it
  // had.
  if (flow && flow->m_situation.IsMoring()) Show(false);
}

bool Senior::IsTouch() {
  Player::Manager* p = ThePlayer();
  // Replaces the default rule: only the player's working state counts, and without a player the
  // answer is false.
  return p && p->m_situation.IsWorking();
}

void Senior::Do() {
  Action::Scene::Play_MiniGame_Salary();
  Show(false);
}

// ---- the dump and the boot check ----------------------------------------------------------------

namespace {
std::string SignJson(bool shown, const std::string& text) {
  using namespace eng::text::json;
  return "{\"shown\":" + Bool(shown) + ",\"text\":" + Str(text) + "}";
}
}  // namespace

std::string StateJson() {
  using namespace eng::text::json;
  Touch::Manager* touches = Touch::Manager::Instance();
  // Without the touch manager the dump is still valid JSON, just empty.
  if (!touches) return "{}";
  std::string people, offices, lawyers;
  auto add = [](std::string& to, const std::string& piece) {
    to += (to.empty() ? "" : ",") + piece;
  };
  // People are listed by name, so a person met in several places appears once, with the state from
  // the first place visited. Offices and lawyers carry their place and are not merged.
  std::map<std::string, bool, std::less<>> named;
  for (const auto& [place, inner] : touches->m_dic)
    for (const auto& [name, made] : inner) {
      Touch::Data* d = made.get();
      std::string shown = "\"shown\":" + Bool(d->IsShown());
      // These two kinds are sorted out first and leave the loop step, so they land in their own
      // lists and not among the people.
      if (auto* office = dynamic_cast<LawyerOffice*>(d)) {
        add(offices, "{\"place\":" + Str(place) + "," + shown +
                         ",\"hired\":" + Bool(office->IsHired()) + "}");
        continue;
      }
      if (auto* l = dynamic_cast<Lawyer*>(d)) {
        add(lawyers, "{\"place\":" + Str(place) + "," + shown + ",\"mark\":" + Bool(l->IsShow()) +
                         ",\"openNumber\":" + std::to_string(l->m_openNumber) + "}");
        continue;
      }
      bool senior = dynamic_cast<Senior*>(d) != nullptr;
      auto* person = dynamic_cast<Base*>(d);
      // The senior needs a test of its own, since the cast to Base decides who else counts as a
      // person and who has a sign to dump.
      if ((!senior && !person) || named.count(name)) continue;
      named[name] = true;
      std::string fields = shown;
      if (auto* m = dynamic_cast<Merchant*>(d)) fields += ",\"isOpen\":" + Bool(m->isOpen);
      if (person) fields += ",\"sign\":" + SignJson(person->SignShown(), person->SignTextNow());
      if (auto* c = dynamic_cast<CafeOwner*>(d))
        fields += ",\"cctv\":" + SignJson(c->CctvShown(), c->CctvText());
      add(people, Str(name) + ":{" + fields + "}");
    }
  // Added after the loop, when both lists are complete. With no people or offices at all the
  // result is {"lawyeroffice":[],"lawyer":[]}.
  add(people, "\"lawyeroffice\":[" + offices + "]");
  add(people, "\"lawyer\":[" + lawyers + "]");
  return "{" + people + "}";
}

bool CheckBound(std::string* error) {
  std::vector<std::string> faults;
  // Works on a copy, so the merchant faults added below do not pile up in the records when the
  // check is run again.
  if (GameData::NPC::Manager* records = GameData::NPC::Manager::Instance())
    faults = records->m_faults;
  // Has to run after the places are built and bound. Only a device found in the table but left
  // without a merchant is a fault here.
  if (GameData::Item::Manager* items = Items())
    for (const char* device : {"tracker", "recorder"})
      if (GameData::Item::Installation* item = items->Install(device); item && !item->merchant)
        faults.push_back(std::string("item.xml ") + device +
                         ": no merchant sells it in the places");
  if (faults.empty()) return true;
  // Only the first fault is handed back, and those from binding come before the merchant ones. The
  // full list of binding faults is in the log.
  if (error) *error = faults.front();
  return false;
}

}  // namespace Touch::NPC
