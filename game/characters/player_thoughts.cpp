/*
 * Chooses the player's night-time lines and decides which observations about the investigation
 * currently hold. Monologue lines are sorted into four groups at load and drawn without repeats
 * until a group runs out. The history checkers work on dated queues inside the save record:
 * evidence and affection events feed them, and Manager::Check tests them all and picks one that
 * holds. The queues must be connected before events arrive, or the events are dropped.
 */
#include "game/characters/player_thoughts.h"

#include <numeric>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"

namespace Player {

namespace {
// Callers use the result as an index, so they must rule out an empty list first: n = 0 also
// returns 0. The local generator serves when no engine is running.
int RandomBelow(int n) {
  if (n <= 1) return 0;
  if (eng::Engine::HasCurrent()) return eng::Engine::Current().GetRandom().Range(0, n);
  static eng::Random fallback;
  return fallback.Range(0, n);
}
}  // namespace

// ---- monologue -------------------------------------------------------------------------------

void Monologue::LoadCsv() {
  // Emptying the groups first keeps a second load from doubling the lines and drops stale draw
  // indices.
  for (auto& g : m_list) g = {};
  auto& tables = TextData::Manager::Instance();
  if (!tables.m_monologue) return;
  for (auto& row : tables.m_monologue->m_list) {
    int group = row.Serious();
    if (group < 0 || group > 3) continue;  // the content check reports such rows
    m_list[group].m_real_data.emplace_back(row.m_text);
  }
}

void Monologue::Reconstruction(bool isMan) {
  for (auto& g : m_list)
    for (auto& line : g.m_real_data) line.Reconstruction(isMan);
}

// Importance outranks quantity: 4 gives group 3 and 1 gives group 2 whatever was found. With
// importance 0, 7 items give group 1 and 6 give group 0.
int Monologue::GroupFor(int important, int found) {
  if (important > 3) return 3;
  if (important > 0) return 2;
  if (found > 6) return 1;
  return 0;
}

std::string Monologue::RandomText() {
  const Hooks& f = Hooks::Get();
  UseOneData& g = m_list[GroupFor(f.Important(), f.Found())];
  if (g.m_real_data.empty()) return {};
  if (g.m_out_data.empty())
    for (size_t i = 0; i < g.m_real_data.size(); ++i) g.m_out_data.push_back(i);
  size_t pick = static_cast<size_t>(RandomBelow(static_cast<int>(g.m_out_data.size())));
  // The line index is read before the erase, which shifts the later positions.
  size_t line = g.m_out_data[pick];
  g.m_out_data.erase(g.m_out_data.begin() + static_cast<long>(pick));
  return g.m_real_data[line].String();
}

// Stores pointers into the player table, which must stay loaded while they are used; without the
// table they stay null.
void SelfThink::Load() {
  auto& tables = TextData::Manager::Instance();
  if (!tables.m_player) return;
  m_after_fight = &tables.m_player->m_fight;
  m_nomoney = &tables.m_player->m_nomoney;
  m_phone = &tables.m_player->m_phone;
  m_voodoo = &tables.m_player->m_voodoo;
}

// ---- history checks --------------------------------------------------------------------------

namespace History {

namespace {
constexpr int kMonth = GameValue::Timeflow_WeekDay;  // a "month" of the calendar is 3 days
bool Holds(bool holds, const char* log_line) {
  if (holds && log_line) eng::Log::Write(log_line);
  return holds;
}
}  // namespace

// Stamps the entry with today's day number, which RemoveOld later compares.
void Checker::Add(int v) {
  if (m_infos) m_infos->push_back({Hooks::Get().Today(), v});
}

void Checker::Init() {
  if (m_infos) m_infos->clear();
}

// Stops at the first entry young enough, so it relies on days being added in order. With age 3 on
// day 7, an entry from day 4 goes and one from day 5 stays.
void Checker::RemoveOld(int age) {
  if (!m_infos) return;
  int today = Hooks::Get().Today();
  while (!m_infos->empty() && today - m_infos->front().m_day >= age) m_infos->pop_front();
}

// An empty queue is enough, so this also holds on the first day of a game.
bool OneMonthNothing::Check() {
  RemoveOld(kMonth);
  return Size() == 0;
}

// Two items since the last check; every check empties the queue.
bool OneDayTwo::Check() {
  // The count is taken before Init empties the queue; the other way round it would be 0.
  bool holds = Size() >= 2;
  Init();
  return Holds(holds, "1평일 동안 증거 수집2개");
}

bool OneMonthFive::Check() {
  RemoveOld(kMonth);
  return Holds(Size() >= 5, "1개월 동안 증거 수집 5개");
}

bool EvidenceHalf::Check() {
  return Holds(Hooks::Get().Found() >= 13, "증거 전체중 반");
}

bool FourMonth::Check() {
  RemoveOld(4 * kMonth);
  // The day check keeps a new game's empty queue from passing as a long spell without finds.
  return Holds(Size() == 0 && Hooks::Get().Today() >= 4 * kMonth, "4달 이상 증요증거 없음");
}

bool FiveMonth::Check() {
  return Holds(Hooks::Get().Today() >= 5 * kMonth, "5달부터");
}

bool OneMonthAffection::Check() {
  RemoveOld(kMonth);
  int sum = 0;
  if (m_infos)
    for (auto& e : *m_infos) sum += e.m_v;
  // Sums gains and losses together, and the limit is strict: seven drops of 5 give -35 and do not
  // hold, an eighth gives -40 and does.
  return Holds(sum < -35, "1달 동안 애정도 35하락");
}

bool AffectionThirty::Check() {
  // Reads the current affection through the hook instead of a queue; an unset hook reads 100, so
  // the condition fails.
  return Holds(Hooks::Get().Affection() <= 30, "애정도 30 이하");
}

Manager::Manager() {
  // The order is fixed: a checker's position selects its queue in the record, is the index used
  // when feeding events, and is the number stored in m_number.
  m_checkers = {std::make_unique<OneMonthNothing>(),   std::make_unique<OneDayTwo>(),
                std::make_unique<OneMonthFive>(),      std::make_unique<EvidenceHalf>(),
                std::make_unique<FourMonth>(),         std::make_unique<FiveMonth>(),
                std::make_unique<OneMonthAffection>(), std::make_unique<AffectionThirty>()};
}

// Stores the addresses of the record's queues, so connecting another record redirects all later
// events to it.
void Manager::ConnectData(Save::GameData& record) {
  for (size_t i = 0; i < m_checkers.size(); ++i) m_checkers[i]->ConnectData(record.m_history[i]);
}

void Manager::InitInfo() {
  for (auto& c : m_checkers) c->Init();
}

void Manager::Load(Save::GameData& record) {
  ConnectData(record);
}

// Run this once per period: OneDayTwo loses its entries with each call, so a second call straight
// after can give a different answer.
void Manager::Check() {
  m_available.clear();
  // Every checker runs, so each trims or empties its queue.
  for (size_t i = 0; i < m_checkers.size(); ++i)
    if (m_checkers[i]->Check()) m_available.push_back(static_cast<int>(i));
  if (m_available.empty()) {
    m_number = -1;
    return;
  }
  // The list is not empty here, so the draw is a valid index; it returns a checker's position, not
  // a place in m_available.
  m_number = m_available[RandomBelow(static_cast<int>(m_available.size()))];
  if (Hooks::Get().lawyerAdvice) Hooks::Get().lawyerAdvice(m_number);
}

// Queues 0 to 2 count items, so the entry's value is 0 and just its day matters. Queue 4 tracks
// important finds and skips items of importance 0.
void Manager::EvidenceObtained(int importance) {
  for (int i : {0, 1, 2}) m_checkers[i]->Add(0);
  if (importance >= 1) m_checkers[4]->Add(0);
}

// Receives the change before clamping, so queue 6 records the full drop even when the affection
// was already near 0.
void Manager::AffectionChanged(int v) {
  m_checkers[6]->Add(v);
}

}  // namespace History
}  // namespace Player
