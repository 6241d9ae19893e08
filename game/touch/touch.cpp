/*
 * Keeps the things the player can press and carries a press from a scene node to the thing's
 * action. The name rows are loaded first; Add then has the factory make the kind for a node, ties
 * it to its row, save element and node, and files it by place and by name. A press finds the thing
 * by its parent's name and its own, asks IsTouch, runs Do and marks it touched in both the object
 * and its save element. The event registry drives the ones that act together, such as merchants,
 * betrayal scenes and lawyers.
 */
#include "game/touch/touch.h"

#include <algorithm>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/queue/step_queue.h"
#include "game/touch/betrayal.h"
#include "game/touch/cursor.h"
#include "game/touch/day_objects.h"
#include "game/touch/evidence_objects.h"
#include "game/touch/npc.h"
#include "game/touch/recollection.h"

namespace Touch {

// Adds the local offset to the owner's position as it is, with no rotation or scale applied;
// without an owner the offset counts from the origin.
eng::Vec3 NullSign::WorldPos() const {
  eng::Vec3 origin = m_owner ? m_owner->Position() : eng::Vec3{};
  return {origin.x + m_local.x, origin.y + m_local.y, origin.z + m_local.z};
}

// Never returns null: when no hook is set, or the hook declines by returning null, the caller gets
// a NullSign and can use it without a check.
std::unique_ptr<Sign> MakeSign(eng::Node& owner, const eng::Sprite* above,
                               const std::string& layer) {
  if (auto& make = Hooks::Get().sign)
    if (std::unique_ptr<Sign> sign = make(owner, above, layer)) return sign;
  return std::make_unique<NullSign>(&owner);
}

namespace {
bool IsMidnight() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow && flow->m_situation.IsMidNight();
}

// Without a player the man's variant is assumed.
bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}

// Falls back to the key itself when no text tables are loaded, so the cursor still has something
// to show.
std::string CodeText(std::string_view key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key)
                                          : std::string(key);
}
}  // namespace

// ---- the base -------------------------------------------------------------------------------

void Data::InitData() {}

// The animator may be missing; PlayAinm then does nothing.
void Data::Connect(eng::Node& object) {
  m_gameObject = &object;
  m_anim = object.Get<eng::Animator>();
}

// Goes through the virtual Show(bool), so a kind that overrides it also runs its own logic when a
// saved state is restored. A saved value other than 1 hides the thing.
void Data::Show(const Save::TouchElem& data) {
  Show(data.m_isShow == 1);
}

// Node and save element change together, so the saved flag follows what was last asked for even
// when no node is connected.
void Data::Show(bool isActive) {
  if (m_gameObject) m_gameObject->SetActive(isActive);
  if (m_save) m_save->m_isShow = isActive ? 1 : 0;
}

void Data::Create() {
  Show(false);
}

// The default rule: not touched yet, not midnight, and a player who is in the move situation.
// Without a player it refuses. Kinds override this for their own conditions.
bool Data::IsTouch() {
  if (m_isTouched || IsMidnight()) return false;
  Player::Manager* p = Player::Manager::Instance();
  return p && p->m_situation.IsMove();
}

void Data::Do() {}

bool Data::IsShown() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

// Add hands the same element to the save manager, so what Show and s_touch write through m_save
// needs no copying back.
void Data::ConnectSave(std::shared_ptr<Save::TouchElem> save) {
  m_save = std::move(save);
}

// Keeps a pointer into the row, so the table must stay in place as long as the thing lives.
void Data::SetName(const TextData::Touch::Elem& row) {
  m_callName = &row.m_text;
}

void Data::PlayAinm(const std::string& name) {
  if (m_anim) m_anim->Play(name);
}

void Data::SendMessage(const std::string& mess) {
  if (m_gameObject) m_gameObject->SendMessage(mess);
}

// ---- the event registry ---------------------------------------------------------------------

void Event::RemoveMerchant(Role::Merchant& data) {
  std::erase(m_merchant, &data);
}

// Slot 0 is for "res" and slot 1 for "cafe"; DateBetray relies on this order. Another name is
// ignored, and a second scene with the same name replaces the first.
void Event::AddBetray(Role::Betray& data) {
  if (data.BeName() == "res")
    m_betray[0] = &data;
  else if (data.BeName() == "cafe")
    m_betray[1] = &data;
}

// Opens exactly one merchant and hides the rest. With two registered, a draw of 1 hides the first
// and opens the second; without an engine the first one opens. The draw has to stay below n, or
// all of them would be hidden.
void Event::OpenMerhcant() {
  if (m_merchant.empty()) return;
  int n = static_cast<int>(m_merchant.size());
  int pick = eng::Engine::HasCurrent() ? eng::Engine::Current().GetRandom().Range(0, n) : 0;
  for (int i = 0; i < n; ++i) {
    if (i == pick)
      m_merchant[i]->Open();
    else
      m_merchant[i]->Hide();
  }
}

// The café goes first and has priority: if it is on show after its Date, the restaurant is hidden
// and gets no turn. Otherwise the restaurant has its own Date. Either slot may be empty.
void Event::DateBetray() {
  Role::Betray* cafe = m_betray[1];
  Role::Betray* res = m_betray[0];
  if (cafe) cafe->Date();
  if (cafe && cafe->IsShown()) {
    if (res) res->Hide();
    return;
  }
  if (res) res->Date();
}

// Empties the merchant list before anything else, so OpenMerhcant does nothing until merchants
// register again.
void Event::InitInfo() {
  m_merchant.clear();
  bool isMan = PlayerIsMan();
  for (Role::Betray* b : m_betray)
    if (b) b->InitInfo(isMan);
  for (Date::Base* d : m_date) d->InitInfo(isMan);
  for (Work* w : m_work) w->InitInfo(isMan);
  if (m_self) m_self->InitInfo(isMan);
  HireLawyerOffice();
}

void Event::HireLawyerOffice() {
  for (Role::LawyerOffice* o : m_lawyerOffice) o->Check();
}

void Event::DoLawyer() {
  for (Role::Lawyer* l : m_lawer) l->Do();
}

// The first lawyer with a visible mark decides the number, in list order; -1 means that none shows
// one.
int Event::Get_Lawyer() const {
  for (Role::Lawyer* l : m_lawer)
    if (l->MarkShown()) return l->OpenNumber();
  return -1;
}

void Event::Reset_Lawyer_Text() {
  for (Role::Lawyer* l : m_lawer) l->Text();
}

// ---- groups ---------------------------------------------------------------------------------

void Infos::Add(Data& data) {
  m_dic[data.m_name].m_list.push_back(&data);
}

void Infos::Show(std::string_view name, bool isShow) {
  auto it = m_dic.find(name);
  if (it == m_dic.end()) {
    eng::Log::Write("[Error]Touch.Infos Show " + std::string(name));
    return;
  }
  for (Data* d : it->second.m_list) d->Show(isShow);
}

// ---- the factory ----------------------------------------------------------------------------

std::unique_ptr<Data> Factory::Create(std::string_view name) {
  if (name == "sofa" || name == "park" || name == "cafe" || name == "res")
    return std::make_unique<Date::Base>();
  if (name == "bag") return std::make_unique<Thinking::Bag>();
  if (name == "mcloth") return std::make_unique<Thinking::MCloth>();
  if (name == "wcloth") return std::make_unique<Thinking::WCloth>();
  if (name == "consent") return std::make_unique<Thinking::Consent>();
  if (name == "bed") return std::make_unique<Bed>();
  if (name == "self") return std::make_unique<Self>();
  if (name == "partner") return std::make_unique<PartnerDummy>();
  if (name == "tutorial") return std::make_unique<Tutorial>();
  if (name == "work") return std::make_unique<Work>();
  if (name == "wallin") return std::make_unique<WallIn>();
  if (name == "wallout") return std::make_unique<WallOut>();
  if (name == "work_wall") return std::make_unique<WorkWall>();
  if (name == "charger") return std::make_unique<Evidence::Charger>();
  if (name == "tbag") return std::make_unique<Evidence::TrackerBag>();
  if (name == "mticket") return std::make_unique<Evidence::MTicket>();
  if (name == "wticket") return std::make_unique<Evidence::WTicket>();
  if (name == "computer") return std::make_unique<Evidence::Computer>();
  if (name == "hair") return std::make_unique<Evidence::Hair>();
  if (name == "handprint") return std::make_unique<Evidence::Handprint>();
  if (name == "handprint_r") return std::make_unique<Evidence::Handprint_r>();
  if (name == "phone") return std::make_unique<Evidence::Phone>();
  if (name == "post") return std::make_unique<Evidence::Post>();
  if (name == "recorder") return std::make_unique<Evidence::Recorder>();
  if (name == "skin") return std::make_unique<Evidence::Skin>();
  if (name == "trashcan") return std::make_unique<Evidence::TrashCan>();
  // The people.
  if (name == "t_mer") return std::make_unique<NPC::TrackerMer>();
  if (name == "r_mer") return std::make_unique<NPC::RecorderMer>();
  if (name == "cafeowner") return std::make_unique<NPC::CafeOwner>();
  if (name == "fortuneteller") return std::make_unique<NPC::Fortuneteller>();
  if (name == "lawyeroffice") return std::make_unique<NPC::LawyerOffice>();
  if (name == "lawyer") return std::make_unique<NPC::Lawyer>();
  if (name == "manager") return std::make_unique<NPC::Senior>();
  // The betrayal scenes on the street.
  if (name == "b_cafe") return std::make_unique<Betray::Cafe>();
  if (name == "b_res") return std::make_unique<Betray::Restaurant>();
  // The recollections of a place.
  if (name == "recollect") return std::make_unique<Recollection>();
  return std::make_unique<Data>();
}

// ---- the registry ---------------------------------------------------------------------------

void Manager::DisablePartnerTalk() {
  if (auto it = m_infos.m_dic.find("partner"); it != m_infos.m_dic.end())
    for (Data* d : it->second.m_list)
      if (auto* dummy = dynamic_cast<PartnerDummy*>(d)) dummy->DiableTalk();
}

// The date tables are looked up under "street"; if the player's date place names no table there,
// nothing happens.
void Manager::SitPlayerAtDate() {
  Player::Manager* p = Player::Manager::Instance();
  if (!p) return;
  if (auto* table = GetAs<Date::Base>("street", p->DatePlace())) table->SitPlayer();
}

// Has to run before Add, which turns away names without a row. Stores pointers into the touch
// table, and for a repeated name the later row wins.
void Manager::LoadStaffXml() {
  if (!TextData::Manager::HasInstance()) return;
  auto& tables = TextData::Manager::Instance();
  if (!tables.m_touch) return;
  for (const auto& row : tables.m_touch->m_list) m_xmlData[row.m_name] = &row;
}

// Returns null for a name without a row. A second node with the same place and name is logged and
// gets the existing thing, which stays connected to its first node.
Data* Manager::Add(eng::Node& touch) {
  std::string place = touch.Parent() ? touch.Parent()->Name() : std::string();
  const std::string& name = touch.Name();
  auto& inner = m_dic[place];
  if (auto it = inner.find(name); it != inner.end()) {
    eng::Log::Write("[Error]Touch.Data Add " + place + " " + name);
    return it->second.get();
  }
  auto row = m_xmlData.find(name);
  if (row == m_xmlData.end()) return nullptr;

  std::unique_ptr<Data> made = Factory::Create(name);
  Data& data = *made;
  data.m_name = name;
  data.SetName(*row->second);
  // These lists hold bare pointers; m_dic becomes the owner further down. Moving the unique_ptr
  // there leaves the object at its address, so the pointers and the reference stay good.
  m_datas.push_back(&data);
  m_infos.Add(data);
  auto elem = std::make_shared<Save::TouchElem>(name);
  if (Save::Manager* saves = Save::Manager::Instance()) saves->AddTouch(place, elem);
  data.ConnectSave(std::move(elem));
  inner[name] = std::move(made);
  m_places[place].push_back(&data);
  // Last, so that a kind's Connect may already use its record element.
  data.Connect(touch);
  return &data;
}

// A miss is logged as an error and gives null, so callers must check the result.
Data* Manager::Get(std::string_view place, std::string_view name) const {
  if (auto p = m_dic.find(place); p != m_dic.end())
    if (auto it = p->second.find(name); it != p->second.end()) return it->second.get();
  eng::Log::Write("[Error]Touch.Manager Get " + std::string(place) + " " + std::string(name));
  return nullptr;
}

// Unknown places share one static empty list, so the returned reference is valid in that case too.
const std::vector<Data*>& Manager::Touchs(std::string_view place) const {
  static const std::vector<Data*> none;
  auto it = m_places.find(place);
  return it == m_places.end() ? none : it->second;
}

// Copies the list as it is now; things added to clonePlace later do not appear here. Only m_places
// changes, so Get still finds them under their own place alone, while StateJson writes them under
// both.
void Manager::ShareTouchs(std::string_view place, std::string_view clonePlace) {
  m_places[std::string(place)] = Touchs(clonePlace);
}

void Manager::InitData() {
  for (Data* d : m_datas) d->InitData();
}

void Manager::InitInfo() {
  m_event.InitInfo();
  for (Role::SignText* p : m_init_text) p->InitText();
}

void Manager::CreateEvidence() {
  for (Data* e : m_Evidence) e->Create();
}

// StateFields is appended straight after the code value, so an override has to start its text with
// a comma, as Recollection's does.
std::string Manager::StateJson() const {
  std::ostringstream out;
  out << '{';
  bool firstPlace = true;
  for (const auto& [place, list] : m_places) {
    if (!firstPlace) out << ',';
    firstPlace = false;
    out << '"' << place << "\":{";
    bool first = true;
    for (const Data* d : list) {
      if (!first) out << ',';
      first = false;
      out << '"' << d->m_name << "\":{\"shown\":" << (d->IsShown() ? "true" : "false")
          << ",\"touched\":" << (d->m_isTouched ? "true" : "false") << ",\"code\":" << d->Code()
          << d->StateFields() << '}';
    }
    out << '}';
  }
  out << '}';
  return out.str();
}

}  // namespace Touch

// ---- the press ----------------------------------------------------------------------------------

ENG_SCRIPT(s_touch);
ENG_SCRIPT(s_touch_box);

void s_touch::Start() {
  sprite = GetNode().Get<eng::Sprite>();
}

// Refusals come in a fixed order: a waiting queue first, then the thing's own IsTouch. A refused
// press leaves the thing unmarked, so it can be tried again.
void s_touch::OnPress() {
  Touch::Manager* touches = Touch::Manager::Instance();
  eng::Node& node = GetNode();
  std::string place = node.Parent() ? node.Parent()->Name() : std::string();
  m_myIns = touches ? touches->Get(place, node.Name()) : nullptr;
  if (!m_myIns) return;
  Cursor* cursor = Cursor::Instance();

  Action::Manager* queue = Action::Manager::Instance();
  if (queue && queue->isWait()) {
    if (cursor) cursor->X(Touch::CodeText("touch_wait"));
    return;
  }
  // IsTouch gives only yes or no, so the reason is worked out here: midnight before date, and "not
  // now" for the rest, including a thing already touched.
  if (!m_myIns->IsTouch()) {
    Player::Manager* p = Player::Manager::Instance();
    if (Touch::IsMidnight()) {
      if (cursor) cursor->X(Touch::CodeText("touch_midnight"));
    } else if (p && p->m_situation.IsDate()) {
      if (cursor) cursor->X(Touch::CodeText("touch_date"));
    } else if (cursor) {
      cursor->T(Touch::CodeText("literal_not_now"));
    }
    return;
  }

  // Covers a press that comes while Start has not found a sprite.
  if (!sprite) sprite = node.Get<eng::Sprite>();
  eng::Vec3 at = eng::Engine::HasCurrent() ? eng::Engine::Current().GetInput().world : eng::Vec3{};
  pos = {at.x, at.y, 0};
  auto& hooks = Touch::Hooks::Get();
  // Things in other boxes call the hook too, with nulls in place of the thing and its sprite.
  bool highlight = m_myIns->m_box == Touch::Box::Thinking || m_myIns->m_box == Touch::Box::Evidence;
  if (hooks.highlight) hooks.highlight(highlight ? m_myIns : nullptr, highlight ? sprite : nullptr);
  // Do may queue steps; the touched flag is set after it like any accepted press.
  Touch::Data* touched = m_myIns;
  touched->Do();
  if (cursor) {
    cursor->m_evidencePos = pos;
    cursor->O(touched->m_callName ? touched->m_callName->GetText(true) : touched->m_name);
  }
  // From here the default IsTouch refuses the thing; the save element records the same.
  touched->m_isTouched = true;
  if (touched->m_save) touched->m_save->m_isTouch = true;
}
