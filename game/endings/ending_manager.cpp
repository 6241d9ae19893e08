/*
 * Turns the rows of the two ending tables into Data records, finds those whose conditions are met,
 * and opens the album, picture and condition pages. m_datas owns the records; m_dic and
 * m_clear_data hold bare pointers into it, so LoadData empties all three together. LoadData has to
 * run before Connect, which hands each loaded record its icon and picture, and SetFromBaseData
 * follows to switch the icons by the saved record.
 */
#include "game/endings/ending_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/content/manager.h"
#include "game/endings/ending_info.h"
#include "game/endings/ingame_album.h"
#include "game/persistence/base_data.h"

namespace Ending {

// ---- the condition list ----------------------------------------------------------------------

void CheckData::Build(const std::vector<std::unique_ptr<Data>>& endings) {
  // Keeps the address, not a copy: the list has to outlive this object, and a later Rebuild reads
  // whatever it holds then.
  m_endings = &endings;
  Rebuild();
}

// Each ending by the name a player reads (its key is the record's, always Korean).
void CheckData::Rebuild() {
  m_string.clear();
  if (m_endings)
    for (const auto& e : *m_endings) {
      // One ending per paragraph: a name N with conditions A and B gives "N :  A B" and a blank
      // line.
      m_string += e->CallName() + " : ";  // the name a player reads; the keys stay in the record
      for (const auto& c : e->m_condition.m_datas) (m_string += " ") += c->ToString();
      m_string += "\n\n";
    }
  Fit();
}

void CheckData::LanguageChanged() {
  // A closed page can wait, because Open rebuilds the text anyway.
  if (IsOpen()) Rebuild();
}

// The scroll's length follows the text.
void CheckData::Fit() {
  // Build runs before Connect when the game is wired, so there may be no label yet; the text waits
  // in m_string and Connect calls this again.
  if (!m_label) return;
  m_label->text = m_string;
  m_label->fit = eng::LabelFit::Grow;  // the scroll grows with the text
  eng::Node* text = &m_label->GetNode();
  // The scroll is looked for on the label's direct parent. The label's scale counts: a preferred
  // height of 1000 at scale 0.5 makes a content height of 500.
  if (auto* scroll = text->Parent() ? text->Parent()->Get<eng::ScrollArea>() : nullptr)
    scroll->content_size.y = m_label->PreferredHeight() * text->LocalScale().y;
}

void CheckData::Connect(eng::Node& trans) {
  m_gameObject = &trans;
  std::vector<eng::Label*> labels;
  trans.FindInChildren(labels, true);
  m_label = labels.empty() ? nullptr : labels.front();
  Fit();
  trans.SetActive(false);
}

void CheckData::Open() {
  Rebuild();
  if (m_gameObject) m_gameObject->SetActive(true);
}
void CheckData::Close() {
  if (m_gameObject) m_gameObject->SetActive(false);
}
bool CheckData::IsOpen() const {
  return m_gameObject && m_gameObject->ActiveSelf();
}

// ---- the endings -----------------------------------------------------------------------------

bool Manager::LoadData(std::string* error) {
  m_datas.clear();
  m_dic.clear();
  m_clear_data.clear();
  // Without text tables there are no endings, which counts as success with an empty list.
  if (!TextData::Manager::HasInstance()) return true;
  TextData::Manager& text = TextData::Manager::Instance();
  for (const auto* table : {text.m_normal.get(), text.m_special.get()}) {
    if (!table) continue;
    for (const auto& row : table->m_list) {
      auto data = std::make_unique<Data>();
      if (!data->LoadData(row, error)) return false;
      // The pointer stays good after the move below, since moving the unique_ptr leaves the record
      // where it is. If a name occurs twice, Find returns the later row.
      m_dic[data->m_name] = data.get();
      m_datas.push_back(std::move(data));
    }
  }
  m_checkData.Build(m_datas);
  return true;
}

void Manager::Connect(eng::Node& trans, eng::Node* ingame) {
  if (eng::Node* album = trans.Child(0)) m_album.Connect(*album);
  if (eng::Node* picture = trans.Child(1)) m_picture.Connect(*picture);
  if (eng::Node* list = trans.Child(2)) m_checkData.Connect(*list);
  m_credits = m_picture.m_credits;
  for (auto& d : m_datas) {
    eng::Node* icon = m_album.Icon(d->m_name);
    if (!icon) eng::Log::Write("[Error] Ending data connect album icon " + d->m_name);
    d->m_ui.Connect_Icon(icon);
    eng::Node* picture = m_picture.Find(d->m_name);
    if (!picture) eng::Log::Write("[Error] Ending data connect picture " + d->m_name);
    d->m_ui.Connect_Picture(picture);
  }
  m_ingame = ingame ? ingame->Get<s_Ingame_album>() : nullptr;
}

std::vector<Data*>& Manager::Check() {
  // The result is a member that the next call empties and fills again, so a caller that needs it
  // longer has to copy it.
  m_clear_data.clear();
  for (auto& d : m_datas)
    if (d->m_condition.IsMet()) m_clear_data.push_back(d.get());
  return m_clear_data;
}

Data* Manager::Find(std::string_view name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : it->second;
}

int Manager::GotCount() const {
  BaseData::Manager* base = BaseData::Manager::Instance();
  if (!base) return 0;
  int n = 0;
  // Saved names that match no loaded ending are left out: five entries with one unknown name give
  // 4.
  for (const auto& [name, data] : base->m_cloud.m_EndingData.Entries())
    if (Find(name)) ++n;
  return n;
}

void Manager::OpenConditions() {
  m_checkData.Open();
}

void Manager::Open_Album() {
  m_album.Open();
}
void Manager::Close_Album() {
  m_album.Close();
}

bool Manager::Show_RandomPicture(const std::string& name) {
  Data* d = Find(name);
  if (!d || !d->m_ui.IsActive()) return false;
  m_picture.Show_Random(*d);
  return true;
}

void Manager::Close_Picture() {
  m_picture.Close();
}
void Manager::Change_Picture_Sex() {
  m_picture.Change_Sex();
}

void Manager::SetFromBaseData() {
  BaseData::Manager* base = BaseData::Manager::Instance();
  // Without saved data every icon is switched off. The album's count is refreshed after the loop,
  // when all icons are set.
  for (auto& d : m_datas)
    d->m_ui.Active_Icon(base && base->m_cloud.m_EndingData.Find(d->m_name) != nullptr);
  m_album.RefreshCount();
}

void Manager::LanguageChanged() {
  m_checkData.LanguageChanged();
  m_picture.LanguageChanged();
}

void Manager::GetAllEnding() {
  // No record is written here, so the next SetFromBaseData sets the icons by the saved data again.
  for (auto& d : m_datas) d->m_ui.Active_Icon(true);
}

std::string Manager::StateJson() const {
  using eng::text::JsonQuote;
  GameUI::EndingInfo* info = GameUI::EndingInfo::Instance();
  std::string json = "{\"chosen\":";
  json += info && info->selectData ? JsonQuote(info->selectData->m_name) : "null";
  json += ",\"met\":[";
  if (info)
    for (size_t i = 0; i < info->m_met.size(); ++i)
      (json += i ? "," : "") += JsonQuote(info->m_met[i]);
  const char* page = "none";
  GameUI::BlackHole* hole = GameUI::BlackHole::Instance();
  // The first match wins, so credits are reported even while the picture page is open, and the
  // panel only when no page above it is.
  if (m_credits && m_credits->ActiveSelf())
    page = "credits";
  else if (m_picture.IsOpen())
    page = "picture";
  else if (m_album.IsOpen())
    page = "album";
  else if (m_checkData.IsOpen())
    page = "conditions";
  else if (info && info->IsOpen())
    page = "panel";
  else if (hole && hole->IsOpen())
    page = "blackhole";
  json += "],\"page\":\"" + std::string(page) + "\",\"got\":[";
  bool first = true;
  for (const auto& d : m_datas) {
    if (!d->m_ui.IsActive()) continue;
    (json += first ? "" : ",") += JsonQuote(d->m_name);
    first = false;
  }
  json += "]}";
  return json;
}

}  // namespace Ending
