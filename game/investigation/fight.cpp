/*
 * Turns the rows of the fight table into scripts and plays them one step per call. Manager::Build
 * makes one Data per row, owned by m_list and indexed by m_dic, and checks the row's shape as it
 * goes. Reconstruction then has to word the lines, through InitInfos for a new game or LoadSave
 * for a stored one. Data::Init rewinds a script and counts the play, NextExecute runs the next
 * step, and the steps hand their lines to Action::Scene. The answer picked leaves its outcome in
 * the manager's m_current_select.
 */
#include "game/investigation/fight.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/persistence/save_manager.h"
#include "game/queue/scene_ops.h"

namespace GameData::Fight {

namespace {

bool PlayerIsMan() {
  Player::Manager* p = Player::Manager::Instance();
  return !p || p->isMan;
}

void Fault(std::string* error, std::string text) {
  eng::Log::Write("[Fight] " + text);
  if (error) *error = std::move(text);
}

std::string Where(const TextData::Fight& table, int line) {
  return table.PathName() + ":" + std::to_string(line) + ": ";
}

}  // namespace

// --- steps ----------------------------------------------------------------------------------

void iAction::Reconstruction() {
  m_talk.Reconstruction(!PlayerIsMan());
}

void End::Do() {
  Action::Scene::EndFight(m_talk.String());
}

PartnerTalk::Select::Select(const TextData::Fight::Select& row)
    : m_talk(row.m_text),
      m_icon(row.m_shot),
      m_time(GameValue::Fingt_Select_Time),
      m_affection(row.Affection()),
      m_select_face(TextData::Fight::Face(row.m_shot)) {}

void PartnerTalk::Select::SetGetEvidence(std::string_view fight) {
  m_getEvi = fight == "o" ? 1 : fight == "x" ? 0 : -1;
}

std::string PartnerTalk::Select::GetShot() const {
  if (TextData::Manager::HasInstance()) {
    const auto& words = TextData::Manager::Instance().m_fightword;
    if (words) {
      auto it = words->m_dic.find(m_icon);
      if (it != words->m_dic.end()) return it->second.GetText();
    }
  }
  eng::Log::Write("[Fight] no fight word for \"" + m_icon + "\"");
  return m_icon;
}

void PartnerTalk::Select::Reconstruction() {
  bool isMan = PlayerIsMan();
  m_talk.Reconstruction(isMan);
  // The answer and its reply have different speakers, hence the opposite flags; an answer without
  // a reply row has no m_response.
  if (m_response) m_response->Reconstruction(!isMan);
}

void PartnerTalk::Select::Do() {
  if (Player::Manager* p = Player::Manager::Instance()) p->m_heart.Affection(m_affection, false);
  Action::Scene::FightTalk(m_talk.String(), true);
  // Written over at each pick, so an unmarked answer also wipes an earlier mark: "o" and then an
  // empty effect ends at -1, not 1.
  if (Manager* fights = Manager::Instance()) fights->m_current_select = m_getEvi;
  if (m_response) Action::Scene::FightTalk(m_response->String(), false);
}

void PartnerTalk::Do() {
  if (m_manager) m_manager->m_current_action = this;
  Action::Scene::FightTalk(m_talk.String(), false);
  Action::Scene::FightSelectAnswer(*this);
}

void PartnerTalk::Reconstruction() {
  iAction::Reconstruction();
  m_a.Reconstruction();
  m_b.Reconstruction();
}

// --- one script ------------------------------------------------------------------------------

void Data::Add(std::unique_ptr<iAction> action) {
  // The step keeps a plain pointer back to this script. That holds because Manager keeps its
  // scripts behind unique_ptr, so growing m_list does not move them.
  action->SetManager(this);
  m_action.push_back(std::move(action));
}

void Data::Init() {
  next_number = 0;
  ++m_count;
  if (m_save) m_save->state = m_count;
}

void Data::NextExecute() {
  // Past the end nothing happens: with three steps, a fourth call finds next_number at 3 and
  // returns.
  if (next_number < 0 || next_number >= static_cast<int>(m_action.size())) return;
  iAction& step = *m_action[next_number];
  ++next_number;  // before Do: a step's Do may run the next one at once
  step.Do();
}

void Data::InitInfo() {
  m_count = 0;
  next_number = 0;
  m_current_action = nullptr;
  for (auto& a : m_action) a->Reconstruction();
  if (m_save) m_save->state = 0;
}

void Data::LoadSave() {
  // The count comes from the save element, so that must hold the loaded state by now. Unlike
  // InitInfo, nothing is written back.
  m_count = m_save ? m_save->state : 0;
  next_number = 0;
  m_current_action = nullptr;
  for (auto& a : m_action) a->Reconstruction();
}

// --- every script ----------------------------------------------------------------------------

bool Manager::LoadCsv(std::string* error) {
  if (!TextData::Manager::HasInstance() || !TextData::Manager::Instance().m_fight) {
    Fault(error, "the fight table is not loaded");
    return false;
  }
  return Build(*TextData::Manager::Instance().m_fight, error);
}

// Stops at the first broken row and returns false; scripts finished before it stay in m_list and
// m_dic.
bool Manager::Build(const TextData::Fight& table, std::string* error) {
  Save::Manager* save = Save::Manager::Instance();
  for (const TextData::Fight::Data& row : table.m_list) {
    if (m_dic.count(row.m_situation)) {
      Fault(error, Where(table, row.m_line) + "the fight \"" + row.m_situation +
                       "\" appears twice");
      return false;
    }
    auto data = std::make_unique<Data>();
    data->m_situation = row.m_situation;
    PartnerTalk* current = nullptr;
    bool ended = false;
    for (const auto& [key, elem] : row.m_elem) {
      if (!elem.m_talk) {
        Fault(error, Where(table, elem.m_line) + "the step <" + key + "> of the fight \"" +
                         row.m_situation + "\" has no <talk>");
        return false;
      }
      const TextData::Fight::Talk& talk = *elem.m_talk;
      const std::string& who = talk.m_talker;
      // Rows with any other talker are only logged, so they neither add a step nor break the
      // closing-line rule.
      bool known = who == TextData::Fight::kPartner || who == TextData::Fight::kPartnerA ||
                   who == TextData::Fight::kPartnerB || who == TextData::Fight::kPlayer;
      if (known && ended) {
        Fault(error, Where(table, elem.m_line) + "the fight \"" + row.m_situation +
                         "\" goes on after its closing line");
        return false;
      }
      if (who == TextData::Fight::kPartner) {
        if (!elem.m_select1 || !elem.m_select2) {
          Fault(error, Where(table, elem.m_line) + "the partner line <" + key +
                           "> of the fight \"" + row.m_situation + "\" needs two answers");
          return false;
        }
        auto line = std::make_unique<PartnerTalk>(talk.m_text, *elem.m_select1, *elem.m_select2);
        line->LoadCsv(talk);
        // Replies that follow belong to this line until the next partner line. The pointer
        // survives the move into the script, which moves only the unique_ptr.
        current = line.get();
        data->Add(std::move(line));
      } else if (who == TextData::Fight::kPartnerA || who == TextData::Fight::kPartnerB) {
        if (!current) {
          Fault(error, Where(table, elem.m_line) + "the reply <" + key + "> of the fight \"" +
                           row.m_situation + "\" comes before any partner line");
          return false;
        }
        PartnerTalk::Select& s = who == TextData::Fight::kPartnerA ? current->m_a : current->m_b;
        s.Response(talk.m_text);
        // A reply row carries both the partner's words and the outcome of the answer it replies
        // to; without one the answer stays at -1.
        s.SetGetEvidence(talk.m_effect);
      } else if (who == TextData::Fight::kPlayer) {
        // Written out in full because inside Manager the plain name End finds the method
        // Manager::End.
        auto end = std::make_unique<GameData::Fight::End>(talk.m_text);
        end->LoadCsv(talk);
        data->Add(std::move(end));
        ended = true;
      } else if (who.empty() || who == " ") {
        eng::Log::Write("여길들어오나?");
      } else {
        eng::Log::Write("에러러러라닫");
      }
    }
    // With the check above, this makes the closing line the last step. IsLast depends on it: with
    // three steps it is true at next_number 2, just before the closing line runs.
    if (!ended) {
      Fault(error, Where(table, row.m_line) + "the fight \"" + row.m_situation +
                       "\" has no closing line");
      return false;
    }
    auto elem = std::make_shared<Save::StringElem>(row.m_situation);
    data->ConnectSave(elem);
    if (save) save->AddFight(elem);
    m_dic[data->m_situation] = data.get();
    m_list.push_back(std::move(data));
  }
  return true;
}

void Manager::InitInfos() {
  m_current_evidence = nullptr;
  m_current_touch = nullptr;
  m_current_select = -1;
  m_current_fight = nullptr;
  for (auto& d : m_list) d->InitInfo();
}

void Manager::LoadSave() {
  m_current_evidence = nullptr;
  m_current_touch = nullptr;
  m_current_select = -1;
  m_current_fight = nullptr;
  for (auto& d : m_list) d->LoadSave();
}

void Manager::End() {
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  // Outside midnight, or without a time flow, this leaves everything as it is.
  if (!flow || !flow->IsMidnight()) return;
  if (Player::Manager* player = Player::Manager::Instance()) player->AnimOff();
  flow->m_situation.Sleep(0);
  if (Partner::Manager* partner = Partner::Manager::Instance())
    partner->m_location.SleepTogetherInBed();
}

std::string Manager::CountsJson() const {
  std::string out = "{";
  for (const auto& d : m_list) {
    // The opening brace is one character, so a longer string means an entry came before; no
    // scripts give "{}".
    if (out.size() > 1) out += ",";
    out += eng::text::JsonQuote(d->m_situation) + ":" + std::to_string(d->m_count);
  }
  return out + "}";
}

}  // namespace GameData::Fight
