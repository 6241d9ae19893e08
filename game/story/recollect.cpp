/*
 * Keeps the progress and texts of the recollections: how many lines are written, on which day, and
 * whether they are still new. LoadData builds the entries from three content tables; InitInfo or
 * LoadSave then resets or restores them for a game. Progress is one number, day * 100 + new * 10 +
 * count, which Store copies to the save element. Touch adds a line, text shows the result and
 * lists new entries with the Manager, and NextNew and RemoveNew work through that list.
 */
#include "game/story/recollect.h"

#include <sstream>

#include "engine/core/log.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/game_data.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"

namespace GameData::Recollect {

namespace {

bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}

int Today() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  return flow ? flow->Today() : 0;
}

const std::string kEmpty;

}  // namespace

// ---- the remembered conversation ------------------------------------------------------------

void Talk::Load(const TextData::RecollectionTalk::Elem& row) {
  m_talk.clear();
  for (const auto* t : {&row._0, &row._1, &row._2, &row._3}) {
    m_talk.emplace_back(t->m_player);
    m_talk.emplace_back(t->m_partner);
  }
}

void Talk::Reconstruction(bool playerIsMan) {
  bool man = playerIsMan;
  for (auto& line : m_talk) {
    line.Reconstruction(man);
    man = !man;
  }
}

const std::string& Talk::Init() {
  current = 0;
  return m_talk.empty() ? kEmpty : m_talk[0].String();
}

const std::string* Talk::Next() {
  // At the last line current stays where it is, so a further call gives null again.
  if (current + 1 >= static_cast<int>(m_talk.size())) return nullptr;
  return &m_talk[size_t(++current)].String();
}

// ---- one recollection ----------------------------------------------------------------------

void Data::LoadText(const TextData::Recollect::Elem& row) {
  m_eng = row.m_name;
  // Only the address is kept, as in LoadXml, so the table rows must outlive this object.
  m_callName = &row.m_callname;
  m_mess.clear();
  m_mess.emplace_back(row.m_firstclick);
  m_mess.emplace_back(row.m_secondclick);
  m_mess.emplace_back(row.m_thridclick);
  // Stays -1 when the cell is empty or std::stoi throws.
  m_number_affidavit = -1;
  if (!row.m_affidavit.empty()) {
    try {
      m_number_affidavit = std::stoi(row.m_affidavit);
    } catch (...) {
      eng::Log::Write("[recollect] " + m_eng + ": affidavit \"" + row.m_affidavit +
                      "\" is not a number");
    }
  }
}

void Data::LoadXml(const TextData::Affirmation::Elem& row) {
  m_affirmation_0 = &row._0;
  m_affirmation_1 = &row._1;
  m_affirmation_2 = &row._2;
}

void Data::ConnectSave(std::shared_ptr<Save::StringElem> elem) {
  m_save = std::move(elem);
}

// Brings a stored code into range: 1234 is day 12, new digit 3 and count 4, and becomes 1213.
int Data::Normalise(int code) {
  if (code < 0) return kFresh;
  int day = code / 100;
  int isNew = (code / 10) % 10 != 0 ? 1 : 0;
  int count = code % 10;
  if (count > 3) count = 3;
  return day * 100 + isNew * 10 + count;
}

void Data::LoadSave() {
  state = Normalise(m_save ? m_save->state : kFresh);
  Store();
}

void Data::Store() {
  if (m_save) m_save->state = state;
}

void Data::ReconstructMessage(bool playerIsMan) {
  for (auto& m : m_mess) m.Reconstruction(playerIsMan);
  if (m_talk) m_talk->Reconstruction(playerIsMan);
}

// Entry n of m_affirmation holds the first n lines and the filler for the others, so the count
// serves directly as the index in StageText.
void Data::ReconstructAffirmation() {
  auto line = [](const TextData::Translate* t) { return t ? t->GetText() : std::string(); };
  m_affirmation_individual = {line(m_affirmation_0), line(m_affirmation_1),
                              line(m_affirmation_2)};
  const auto& L = m_affirmation_individual;
  const std::string& D = dotdotdot;
  m_affirmation[0] = D + "\n" + D + "\n" + D;
  m_affirmation[1] = L[0] + "\n" + D + "\n" + D;
  m_affirmation[2] = L[0] + "\n" + L[1] + "\n" + D;
  m_affirmation[3] = L[0] + "\n" + L[1] + "\n" + L[2];
  text();
}

const std::string& Data::StageText() const {
  int stage = GetCount();
  if (stage > 3) stage = 3;
  return m_affirmation[size_t(stage)];
}

void Data::text() {
  bool isNew = GetNew() == 1;
  if (m_ui) m_ui->Show(StageText(), isNew);
  Manager* m = Manager::Instance();
  if (!m) return;
  if (isNew) m->NewAffi(*this);
  // Finished paragraphs are counted, not added up at every showing.
  m->m_getCount = m->CountFinished();
}

// Writes down the next line, up to m_touchCount. On day 15, 1201 becomes 1500 + 1 + 11 = 1512;
// 1211, still new, becomes 1500 + 11 + 1 = 1512 as well, so the new digit is not raised twice.
bool Data::Touch() {
  int oldCount = GetCount();
  if (oldCount >= m_touchCount) return false;
  // Today's day with the old new-digit and count, then one more line, marked new.
  state = Today() * 100 + state % 100 + (GetNew() == 0 ? 11 : 1);
  Store();
  text();
  auto& hooks = Hooks::Get();
  if (hooks.newAffirmation) hooks.newAffirmation(true);
  if (hooks.talkOn) hooks.talkOn();
  // The third line opens the popup with the whole paragraph and has the affidavit checked. Before
  // that the popup shows just the line gained, whose index is the old count.
  if (oldCount == 2) {
    Action::Scene::OpenRecollectPopup(*this, m_affirmation[3]);
    if (BaseData::Manager* base = BaseData::Manager::Instance()) base->CheckAffidavit();
  } else {
    Action::Scene::OpenRecollectPopup(*this, m_affirmation_individual[size_t(oldCount)]);
  }
  return true;
}

bool Data::TouchToday() const {
  return GetCount() >= 1 && GetDay() == Today();
}

void Data::ChangeOld() {
  // Only the new digit goes: 1512 becomes 1502, with day and count unchanged.
  if (GetNew() == 1) state -= 10;
  Store();
  text();
}

void Data::Clear() {
  state = kFresh;
  Store();
  text();
}

void Data::GetAllText() {
  // Swaps the count digit for 3: 1512 - 2 + 3 = 1513. Day and new digit stay, so this marks
  // nothing as new.
  state = state - GetCount() + 3;
  Store();
  text();
}

// ---- the manager ----------------------------------------------------------------------------

bool Manager::LoadData(bool registerSave, std::string* error) {
  if (m_loaded) return true;
  auto fail = [&](const std::string& why) {
    eng::Log::Write("[recollect] " + why);
    if (error) *error = why;
    return false;
  };
  if (!TextData::Manager::HasInstance()) return fail("no content tables");
  auto& tables = TextData::Manager::Instance();
  if (!tables.m_recollect || !tables.m_affir || !tables.m_recollectTalk)
    return fail("the recollect, affirmation or recollection_talk table is missing");
  // LoadCsv: every recollection.
  for (const auto& row : tables.m_recollect->m_list) {
    auto d = std::make_unique<Data>();
    d->LoadText(row);
    // m_total points to the objects m_dic owns. A repeated name has to be refused first, since
    // emplace would not take it and the pointer would be left without its object.
    if (m_dic.count(d->m_eng)) return fail("recollect: \"" + d->m_eng + "\" twice");
    m_total.push_back(d.get());
    m_dic.emplace(d->m_eng, std::move(d));
  }
  // LoadXml: the paragraphs, each with its element in the game-state record.
  for (const auto& row : tables.m_affir->m_list) {
    Data* d = Find(row.m_name);
    if (!d)
      return fail("affirmation line " + std::to_string(row.m_line) + ": no recollection \"" +
                  row.m_name + "\"");
    d->LoadXml(row);
    auto elem = std::make_shared<Save::StringElem>();
    elem->m_name = row.m_name;
    elem->state = Data::kFresh;
    if (registerSave) {
      Save::Manager* save = Save::Manager::Instance();
      if (save && !save->AddAffirmation(elem))
        return fail("affirmation: the record refuses \"" + row.m_name + "\"");
    }
    d->ConnectSave(std::move(elem));
    m_affirmation.push_back(d);
  }
  // LoadTalk: the conversations.
  for (const auto& row : tables.m_recollectTalk->m_list) {
    Data* d = Find(row.m_dataName);
    // An unknown name stops the load for a paragraph but is only logged here: an entry can do
    // without a conversation, and ReconstructMessage checks for a null m_talk.
    if (!d) {
      eng::Log::Write("[recollect] recollection_talk line " + std::to_string(row.m_line) +
                      ": no recollection \"" + row.m_dataName + "\"");
      continue;
    }
    d->m_talk = std::make_unique<Talk>();
    d->m_talk->Load(row);
  }
  m_loaded = true;
  return true;
}

void Manager::Rebuild(bool fromSave) {
  // Cleared before the loop, because showing a restored entry whose new digit is set puts it back
  // into m_newAffir. The player's sex must be set by now, as the messages are built from it below.
  m_getCount = 0;
  m_newAffir.clear();
  m_checkNew.clear();
  for (Data* d : m_affirmation) {
    if (fromSave)
      d->LoadSave();
    else
      d->Clear();
    d->ReconstructAffirmation();
  }
  bool isMan = PlayerIsMan();
  for (Data* d : m_total) d->ReconstructMessage(isMan);
}

void Manager::InitInfo() {
  Rebuild(false);
}

void Manager::LoadSave() {
  Rebuild(true);
}

void Manager::NewAffi(Data& data) {
  for (Data* d : m_newAffir)
    if (d == &data) return;
  m_newAffir.push_back(&data);
}

// Hands out new entries in the order they were listed. They keep their new mark and wait in
// m_checkNew until RemoveNew.
Data* Manager::NextNew() {
  if (m_newAffir.empty()) return nullptr;
  Data* d = m_newAffir.front();
  m_newAffir.erase(m_newAffir.begin());
  m_checkNew.push_back(d);
  return d;
}

// Marks as old only what NextNew handed out. Entries not yet fetched stay new, and the result is
// true when none are waiting.
bool Manager::RemoveNew() {
  std::vector<Data*> seen;
  seen.swap(m_checkNew);
  for (Data* d : seen) d->ChangeOld();
  return m_newAffir.empty();
}

int Manager::CountFinished() const {
  int n = 0;
  for (const Data* d : m_affirmation)
    if (d->GetCount() >= 3) ++n;
  return n;
}

bool Manager::IsGetAll() const {
  // With no paragraphs loaded the answer is false, although 0 equals 0.
  return !m_affirmation.empty() && CountFinished() == static_cast<int>(m_affirmation.size());
}

void Manager::GetAllAffir() {
  for (Data* d : m_affirmation) d->GetAllText();
  // Checked once, after the loop has filled every paragraph.
  if (BaseData::Manager* base = BaseData::Manager::Instance()) base->CheckAffidavit();
}

Data* Manager::Find(const std::string& key) const {
  auto it = m_dic.find(key);
  return it == m_dic.end() ? nullptr : it->second.get();
}

std::string Manager::StateJson() const {
  std::ostringstream out;
  out << "{\"getCount\":" << m_getCount << ",\"allWritten\":" << (IsGetAll() ? "true" : "false")
      << ",\"paragraphs\":{";
  bool first = true;
  for (const Data* d : m_affirmation) {
    if (!first) out << ',';
    first = false;
    out << '"' << d->m_eng << "\":{\"code\":" << d->state << ",\"count\":" << d->GetCount()
        << ",\"new\":" << d->GetNew() << ",\"day\":" << d->GetDay() << '}';
  }
  out << "}}";
  return out.str();
}

}  // namespace GameData::Recollect
