/*
 * Tracks which evidence items the player has found, lost, looked at or consulted, and keeps the
 * totals that follow from it. Each Data writes its state into its save element and reports changes
 * to the one Manager, which holds the counters and the compensation. LoadXml creates the records,
 * Connect gives them their icons, and then InitInfo starts afresh or LoadSave counts the totals
 * again from the saved states. What the player sees goes out through Hooks, whose members may be
 * unset.
 */
#include "game/evidence/evidence.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/characters/player.h"
#include "game/characters/player_else.h"
#include "game/characters/player_thoughts.h"
#include "game/content/manager.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"
#include "game/world/location_events.h"

namespace GameData::Evidence {

namespace {

Manager& Ledger() {
  return Manager::CreateInstance();
}

bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return p ? p->isMan : true;
}

std::string CodeText(std::string_view key) {
  return TextData::Manager::HasInstance() ? TextData::Manager::Instance().Code(key)
                                          : std::string(key);
}

void Fault(std::string* error, const std::string& what) {
  eng::Log::Write("[Evidence] " + what);
  // The log gets every fault, the caller only the first: Connect can report several in one run.
  if (error && error->empty()) *error = what;
}

}  // namespace

const char* StateName(Data::state s) {
  switch (s) {
    case Data::state::none:
      return "none";
    case Data::state::get:
      return "get";
    case Data::state::fail:
      return "fail";
    case Data::state::newGet:
      return "newGet";
  }
  return "none";
}

// --- Solatium -----------------------------------------------------------------------------------

void Solatium::InitInfo() {
  Value = 0;
  TextReset();
}

void Solatium::TextReset() const {
  auto& shown = Hooks::Get().compensationShown;
  if (!shown) return;
  shown(Value == 0 ? CodeText("literal_no_solatium") : GetString());
}

std::string Solatium::Grouped(int value) {
  return eng::text::Thousands(value);
}

// --- Data ---------------------------------------------------------------------------------------

Data::Data(const TextData::Evidence::Elem& row) : m_explain(row.m_explain) {
  LoadCsv(row);
}

void Data::LoadCsv(const TextData::Evidence::Elem& elem) {
  // These are pointers into the table row, so the row has to stay loaded as long as the record is
  // used; m_name is a copy.
  callName = &elem.m_callName;
  m_explain = GameString(elem.m_explain);
  m_name = elem.m_data_name;
  Success = &elem.m_message;
  m_collected = &elem.m_callected;
  m_notcollected = &elem.m_notcallected;
  m_importance = elem.Important();
  // Alimony 5 is kept as 500, and a find adds ten times that, 5000, to the total.
  m_solatium = elem.Alimony() * 100;
}

bool Data::Connect(eng::Node& iconSet) {
  // Set even when a picture is missing: WireIntoGame reads it as the sign that the sets were
  // already connected.
  m_gameObject = &iconSet;
  eng::Node* found = iconSet.Child(0);
  eng::Node* large = iconSet.Child(2);
  m_small_icon = found ? found->Get<eng::Image>() : nullptr;
  m_large_man = large ? large->Get<eng::Sprite>() : nullptr;
  // Counted before the marks are appended: three children means one picture for both.
  eng::Node* other = iconSet.ChildCount() == 3 ? large : iconSet.Child(3);
  // Child 2 is the man's picture and child 3 the woman's; with three children, child 2 serves as
  // both.
  m_large_woman = other ? other->Get<eng::Sprite>() : nullptr;
  return m_small_icon && m_large_man && m_large_woman;
}

void Data::Init() {
  // Touches no counter; Manager::InitInfo has zeroed them before it calls this.
  m_state = state::none;
  m_isCunsulted = false;
  SaveState();
}

void Data::SaveState() {
  // One number holds both: the units are the state, and 10 is added once consulted, so get is
  // stored as 1, or as 11 when consulted.
  if (m_save) m_save->state = (m_isCunsulted ? 10 : 0) + State();
}

void Data::LoadSave() {
  int s = m_save ? m_save->state : 0;
  // Reverses SaveState: 13 gives consulted and newGet, 2 gives fail. Outside 10 to 19 the flag is
  // off, so 27 loads as not consulted and, its units being no known state, as none.
  m_isCunsulted = s >= 10 && s <= 19;
  int units = s < 0 ? 0 : s % 10;
  if (units > static_cast<int>(state::newGet)) {
    // A damaged record: every view indexes its tables by the state.
    eng::Log::Write("[Evidence] unknown stored state " + std::to_string(s) + " of " + m_name);
    units = 0;
  }
  m_state = static_cast<state>(units);
  Manager& m = Ledger();
  // Each record adds its own share, so the totals must be zero before the first one loads;
  // Manager::LoadSave sees to that.
  if (m_state == state::newGet) m.AddNew();
  if (IsRealGet()) {
    m.AddImportance(m_importance);
    m.m_solatium.Value += 10 * m_solatium;
    m.m_solatium.TextReset();
  }
}

void Data::Get(bool isAction) {
  Manager& m = Ledger();
  // Only an item not held at present adds to the totals; finding it again in state get or newGet
  // adds nothing.
  if (m_state == state::none || m_state == state::fail) {
    m.m_solatium.Value += 10 * m_solatium;
    m.m_solatium.TextReset();
    m.AddImportance(m_importance);
  }
  Hooks& hooks = Hooks::Get();
  if (isAction) {
    // The hook is called before the state changes, so it still sees the old one.
    if (hooks.infoBox) hooks.infoBox(*this);
    Action::Scene::Think(Success ? Success->GetText() : "");
  }
  // An item found twice before it was looked at is still one unseen item.
  bool wasNew = m_state == state::newGet;
  // A fresh find clears the consulted flag, so an item consulted before can be consulted again.
  // Both fields are set before SaveState, which stores them together as 3.
  m_isCunsulted = false;
  m_state = state::newGet;
  SaveState();
  if (!wasNew) m.AddNew();
  if (hooks.newEvidence) hooks.newEvidence(true);
  // The box updates the counter when it closes; without it the counter moves now.
  if (!isAction || !hooks.infoBox) m.ShowCount();
}

int Data::Fail(bool mess, bool /*think*/) {
  if (mess) Action::Scene::OpenInfoMessage(CodeText("evidence_fail_message"));
  m_state = state::fail;
  SaveState();
  return 0;
}

bool Data::ChangeOld() {
  // The unseen counter is not lowered here; that is left to Manager::SubNew.
  if (m_state == state::get) return false;
  m_state = state::get;
  SaveState();
  return true;
}

void Data::Consult() {
  if (m_isCunsulted) return;
  m_isCunsulted = true;
  SaveState();
}

void Data::GetForDebug() {
  Manager& m = Ledger();
  m.m_solatium.Value += 10 * m_solatium;
  m.m_solatium.TextReset();
  m.AddImportance(m_importance);
  // Goes straight to get, past newGet, so the unseen counter does not move.
  m_state = state::get;
  SaveState();
  m.ShowCount();
}

void Data::Reconstruction() {
  m_explain.Reconstruction(PlayerIsMan());
}

std::string Data::CallName(bool isEnter) const {
  std::string text = callName ? callName->GetText() : m_name;
  std::string out;
  out.reserve(text.size());
  // With isEnter "a/b" gives two lines, without it "ab". Going byte by byte suits UTF-8, where the
  // byte of '/' is never part of a longer character.
  for (char c : text) {
    if (c != '/')
      out += c;
    else if (isEnter)
      out += '\n';
  }
  return out;
}

eng::Sprite* Data::GetLargeIcon() const {
  return PlayerIsMan() ? m_large_woman : m_large_man;
}

// --- Manager ------------------------------------------------------------------------------------

const std::vector<std::string_view>& Manager::RequiredKeys() {
  static const std::vector<std::string_view> keys = {
      "charger", "ticket", "receipt",  "date", "air",   "hair",    "handprint", "pic1", "mess1",
      "pic2",    "mess2",  "pic3",     "call", "mess3", "pic4",    "mess4",     "card", "bills",
      "recorde", "skin",   "tracking", "gift", "cctv",  "dirpic1", "dirpic2"};
  return keys;
}

bool Manager::LoadXml(std::string* error) {
  if (!TextData::Manager::HasInstance() || !TextData::Manager::Instance().m_evidence) {
    Fault(error, "the evidence table is not loaded");
    return false;
  }
  Save::Manager* save = Save::Manager::Instance();
  for (const TextData::Evidence::Elem& row : TextData::Manager::Instance().m_evidence->m_list) {
    // A repeated name would leave two records in m_list with only one reachable by name. This also
    // stops a second load, which WireIntoGame avoids by checking for an empty list.
    if (m_dic.count(row.m_data_name)) {
      Fault(error, "evidence row " + row.m_data_name + " appears twice");
      return false;
    }
    auto data = std::make_unique<Data>(row);
    auto elem = std::make_shared<Save::StringElem>(row.m_data_name);
    // The record and the save manager are given the same element, so what SaveState writes needs
    // no copying. Without a save manager the record still keeps its own.
    data->ConnectSave(elem);
    if (save) save->AddEvidence(elem);
    Add(std::move(data));
  }
  for (std::string_view key : RequiredKeys())
    if (!m_dic.count(key)) {
      Fault(error, "the evidence table has no row " + std::string(key));
      return false;
    }
  return true;
}

void Manager::Add(std::unique_ptr<Data> data) {
  m_dic[data->m_name] = data.get();
  // The order of this list matters: the numbers GetEvidence takes are positions in it.
  m_list.push_back(std::move(data));
}

bool Manager::Connect(eng::Node& holder, std::string* error) {
  eng::Node* templates = holder.Child(0);
  eng::Node* icons = holder.Child(1);
  eng::Node* newMark = templates ? templates->Child(0) : nullptr;
  eng::Node* failMark = templates ? templates->Child(1) : nullptr;
  eng::Scene* scene = holder.GetScene();
  if (!icons || !newMark || !failMark || !scene) {
    Fault(error, "the evidence holder needs its two mark templates and its icon sets");
    return false;
  }
  bool ok = true;
  // A bad set is noted and the loop goes on, so one run logs all of them.
  for (int i = 0; i < icons->ChildCount(); ++i) {
    eng::Node& set = *icons->Child(i);
    auto it = m_dic.find(set.Name());
    if (it == m_dic.end()) {
      Fault(error, "icon set " + set.Name() + " names no evidence row");
      ok = false;
      continue;
    }
    if (!it->second->Connect(set)) {
      Fault(error, "icon set " + set.Name() + " lacks its found icon or its large picture");
      ok = false;
    }
    scene->Instantiate(*newMark, &set);
    scene->Instantiate(*failMark, &set);
  }
  holder.SetActive(false);
  return ok;
}

int Manager::StateOf(std::string_view name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? -1 : it->second->State();
}

Data* Manager::Find(std::string_view name) const {
  auto it = m_dic.find(name);
  if (it != m_dic.end()) return it->second;
  eng::Log::Write("[Evidence] no evidence named " + std::string(name));
  return nullptr;
}

void Manager::AddImportance(int importance) {
  if (Player::Manager* p = Player::Manager::Instance()) p->m_history.EvidenceObtained(importance);
  ++m_getCount;
  // Counts the important items, not their weight: importances 0, 1 and 3 give 3 found and 2
  // important.
  if (importance >= 1) ++m_importance;
}

bool Manager::SubNew() {
  // Stays at 0 on a surplus call, which then returns true as well.
  m_newCount = std::max(0, m_newCount - 1);
  return m_newCount == 0;
}

void Manager::InitInfo() {
  m_solatium.InitInfo();
  m_importance = m_newCount = m_getCount = 0;
  for (auto& data : m_list) {
    data->Init();
    data->Reconstruction();
  }
  ShowCount();
}

void Manager::LoadSave() {
  m_solatium.InitInfo();
  m_importance = m_newCount = m_getCount = 0;
  for (auto& data : m_list) {
    data->LoadSave();
    data->Reconstruction();
  }
  ShowCount();
}

void Manager::GetEvidence(const std::vector<int32_t>& list) {
  if (list.size() <= 2) return;
  std::vector<int32_t> pool = list;
  // Draws without putting back, so no entry of the list is taken twice. A number outside m_list
  // still uses up a draw: of 4, -1 and 9 only two are granted.
  for (int n = 0; n < 3 && !pool.empty(); ++n) {
    int pick = eng::Engine::HasCurrent()
                   ? eng::Engine::Current().GetRandom().Range(0, int(pool.size()))
                   : 0;
    int32_t index = pool[size_t(pick)];
    pool.erase(pool.begin() + pick);
    if (index < 0 || size_t(index) >= m_list.size()) {
      eng::Log::Write("[Evidence] carried index out of range: " + std::to_string(index));
      continue;
    }
    // False means no box and no thought, but the item still becomes new and the counter moves.
    m_list[size_t(index)]->Get(false);
  }
}

void Manager::CarryOver(bool isGetEvidence) {
  BaseData::Manager* base = BaseData::Manager::Instance();
  if (!isGetEvidence || !base) return;
  // The new game's history starts on day 1, whatever day the last playthrough ended on.
  Player::Hooks& facts = Player::Hooks::Get();
  // The hook is borrowed for the grants and put back afterwards, so later finds get the real day.
  auto today = std::move(facts.today);
  facts.today = [] { return 1; };
  GetEvidence(base->m_cloud.m_lastEvidence);
  facts.today = std::move(today);
}

void Manager::ShowCount() const {
  if (auto& shown = Hooks::Get().countShown) shown(m_getCount);
}

std::string Manager::StateJson() const {
  // The four totals come first, then one entry per item on the same level, such as "ticket" with
  // its state and consulted flag.
  std::string out = "{\"found\":" + std::to_string(m_getCount) +
                    ",\"important\":" + std::to_string(m_importance) +
                    ",\"new\":" + std::to_string(m_newCount) +
                    ",\"compensation\":" + std::to_string(m_solatium.Value);
  for (const auto& data : m_list) {
    out += ",";
    out += eng::text::JsonQuote(data->m_name) + ":{\"state\":\"" + StateName(data->m_state) +
           "\",\"consulted\":" + (data->m_isCunsulted ? "true" : "false") + "}";
  }
  return out + "}";
}

void ChangeMood(Player::Mood& mood) {
  Manager* m = Manager::Instance();
  mood.Change(m ? m->FoundCount() : 0, m ? m->GetImportanceCount() : 0);
}

// --- joining the game ---------------------------------------------------------------------------

bool WireIntoGame(eng::Node& root, std::string* error) {
  Manager& ledger = Manager::CreateInstance();
  if (ledger.m_list.empty() && !ledger.LoadXml(error)) return false;
  eng::Node* holder = root.FindPath("MainGame/ingame/evidence");
  if (!holder) {
    Fault(error, "the scene has no node MainGame/ingame/evidence");
    return false;
  }
  // Connected once: a second call would append the marks again.
  if (ledger.m_list.front()->m_gameObject == nullptr && !ledger.Connect(*holder, error))
    return false;

  if (eng::Engine::HasCurrent())
    eng::Engine::Current().GetScene().Publish(
        "evidence", [] { return Manager::Instance() ? Manager::Instance()->StateJson() : "null"; });
  return true;
}

}  // namespace GameData::Evidence
