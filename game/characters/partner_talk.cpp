/*
 * Supplies what the partner says and feels: the heart gauge, the small-talk rows, the voodoo lines
 * and the scripts on the walking figure. Boot loading sorts table rows into four shuffle bags,
 * Reconstruction fits their lines to the player's sex, and RandomData then draws from the bag that
 * suits the player's situation. The caller picks the answer from the drawn row by affection.
 * Small-talk rows are owned by their bag, while voodoo lines are pointers into the content table,
 * so that table must outlive them.
 */
#include "game/characters/partner_talk.h"

#include <algorithm>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/manager.h"
#include "game/day/time_flow.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/touch/cursor.h"

namespace Partner {

namespace {

// The bound is exclusive, so the result can index a list of n entries directly. Callers make sure
// that n is above zero.
int RandomBelow(int n) {
  if (eng::Engine::HasCurrent()) return eng::Engine::Current().GetRandom().Range(0, n);
  static eng::Random fallback;
  return fallback.Range(0, n);
}

// The player, read directly; without one, a man player with full affection.
bool PlayerIsMan() {
  const Player::Manager* player = Player::Manager::Instance();
  return !player || player->isMan;
}

int PlayerAffection() {
  const Player::Manager* player = Player::Manager::Instance();
  return player ? player->m_heart.m_affection : 100;
}

// Without an engine no time passes, so the heart's bob stands still.
float FrameTime() {
  return eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
}

std::string Code(std::string_view key) {
  return TextData::Manager::Instance().Code(key);
}

}  // namespace

// ---- hearts ----------------------------------------------------------------------------------

void Heart::Connect(eng::Node& figure) {
  // Dropping the old pointers first lets the gauge be connected again to another figure.
  m_images.clear();
  m_black = nullptr;
  m_gameObject = figure.Child(0);
  // At least one heart and the black one are needed. Otherwise the gauge stays empty, and
  // Affection still passes the level on to the dummy.
  if (!m_gameObject || m_gameObject->ChildCount() < 2) {
    eng::Log::Write("[partner] the figure has no heart gauge: " + figure.Path());
    m_gameObject = nullptr;
    return;
  }
  // With six children, 0 to 4 become the hearts and 5 the black heart.
  int last = m_gameObject->ChildCount() - 1;
  for (int i = 0; i < last; ++i) {
    eng::Node* heart = m_gameObject->Child(i);
    heart->SetActive(false);
    m_images.push_back(heart);
  }
  m_black = m_gameObject->Child(last);
  m_gameObject->SetActive(true);
}

void Heart::Affection(int level) {
  // Level 2 lights hearts 0, 1 and 2. At level 0 the loop still lights heart 0, so the next line
  // puts it out before the black heart shows.
  for (size_t i = 0; i < m_images.size(); ++i) m_images[i]->SetActive(static_cast<int>(i) <= level);
  if (level == 0 && !m_images.empty()) m_images[0]->SetActive(false);
  if (m_black) m_black->SetActive(level == 0);
  if (Manager* m = Manager::Instance())
    if (Dummy* dummy = m->m_location.m_current) dummy->HeartOpen(level);
}

namespace Talk {

// ---- one row ---------------------------------------------------------------------------------

namespace Normal {

Data::Data(const TextData::Partner::Elem& elem)
    : player(elem.m_player),
      _0(elem.m_affection100),
      _1(elem.m_affection70),
      _2(elem.m_affection40),
      _3(elem.m_affection10) {}

void Data::Connect(const TextData::Partner::Elem& elem) {
  player = Line(elem.m_player);
  _0 = Line(elem.m_affection100);
  _1 = Line(elem.m_affection70);
  _2 = Line(elem.m_affection40);
  _3 = elem.m_affection10;
}

// The last answer is a plain string with no gendered forms, so it isn't rebuilt.
void Data::Reconstruction(bool playerIsMan) {
  player.Reconstruction(playerIsMan);
  _0.Reconstruction(!playerIsMan);
  _1.Reconstruction(!playerIsMan);
  _2.Reconstruction(!playerIsMan);
}

const std::string& Data::AnswerByAffection() const {
  return AnswerFor(PlayerAffection());
}

// The order of the tests sets the bands: 71 gives _0, 70 and 41 give _1, 40 and 11 fall through to
// _2, and 10 gives _3. The reference points into this row and is valid only while the row exists.
const std::string& Data::AnswerFor(int a) const {
  if (a > 70) return _0.GetText();
  if (a >= 41) return _1.GetText();
  if (a <= 10) return _3;
  return _2.GetText();
}

// ---- the shuffle bag -------------------------------------------------------------------------

void Container::Add(const TextData::Partner::Elem& elem) {
  // Each row has its own allocation, so the pointers in the two lists stay valid when m_rows
  // grows.
  m_rows.push_back(std::make_unique<Data>(elem));
  m_0.push_back(m_rows.back().get());
}

// Moves a random row from the drawing list to the used list, and swaps the lists when the first
// runs out. With rows A and B, drawing both empties the list and the swap makes both available
// again, so B may come twice in a row across a refill. With no rows, both lists are empty and the
// result is null.
const Data* Container::Pop() {
  if (m_select->empty()) std::swap(m_select, m_dummy);
  if (m_select->empty()) return nullptr;
  int i = RandomBelow(static_cast<int>(m_select->size()));
  Data* row = (*m_select)[i];
  m_select->erase(m_select->begin() + i);
  m_dummy->push_back(row);
  if (m_select->empty()) std::swap(m_select, m_dummy);
  return row;
}

void Container::Reconstruction(bool playerIsMan) {
  for (auto& row : m_rows) row->Reconstruction(playerIsMan);
}

void Container::Clear() {
  m_0.clear();
  m_1.clear();
  m_rows.clear();
  // Pop may have left the two pointers swapped, while Add always fills m_0, so they are reset for
  // the new rows to be drawn first. They point into this same object, so a moved container would
  // still refer to the old one's lists.
  m_select = &m_0;
  m_dummy = &m_1;
}

}  // namespace Normal

// ---- the tables ------------------------------------------------------------------------------

void Manager::LoadCsv() {
  // Clearing first keeps a second load from doubling the rows, but it also destroys any row
  // RandomData handed out earlier.
  for (Normal::Container* c : {&m_morning, &m_evening, &m_datehome, &m_dataout}) c->Clear();
  const auto& table = TextData::Manager::Instance().m_partner;
  if (!table) return;
  // The table already gives a row without its own group code the group of the row before.
  for (const auto& elem : table->m_list) {
    switch (elem.m_group) {
      case 2:
        m_evening.Add(elem);
        break;
      case 3:
        m_datehome.Add(elem);
        break;
      case 4:
        m_dataout.Add(elem);
        break;
      // Group 1 and any unlisted code go to the morning bag, so no row is dropped.
      default:
        m_morning.Add(elem);
        break;
    }
  }
}

void Manager::LoadXml() {
  // The reset also empties m_out, whose indices refer to the old list of lines.
  m_voodoodoll = {};
  const auto& table = TextData::Manager::Instance().m_partnerAnswer;
  if (!table) return;
  for (const auto& t : table->m_list) m_voodoodoll.m_datas.push_back(&t);
  m_voodoodoll.m_burn = &table->m_burn;
}

const Normal::Data* Manager::RandomData() {
  Player::Manager* player = Player::Manager::Instance();
  if (!player) return nullptr;
  switch (player->GetSituation()) {
    case Player::Situation::State::DateIn:
      return m_datehome.Pop();
    case Player::Situation::State::DateOut:
      return m_dataout.Pop();
    case Player::Situation::State::AloneOut: {
      TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
      // Without a time flow it counts as morning.
      bool morning = !flow || flow->m_situation.IsMoring();
      return morning ? m_morning.Pop() : m_evening.Pop();
    }
    default:
      return nullptr;
  }
}

void Manager::Reconstruction() {
  bool isMan = PlayerIsMan();
  // Covers all four bags, not just the one in use, because the situation can change without
  // another rebuild.
  for (Normal::Container* c : {&m_morning, &m_evening, &m_datehome, &m_dataout})
    c->Reconstruction(isMan);
}

namespace VooDooDoll {
const TextData::Translate* Container::Draw() {
  if (m_datas.empty()) return nullptr;
  // The bag holds indices and is refilled at the draw that finds it empty.
  if (m_out.empty())
    for (size_t i = 0; i < m_datas.size(); ++i) m_out.push_back(i);
  size_t pick = static_cast<size_t>(RandomBelow(static_cast<int>(m_out.size())));
  size_t line = m_out[pick];
  m_out.erase(m_out.begin() + static_cast<long>(pick));
  return m_datas[line];
}
}  // namespace VooDooDoll

std::string Manager::GetVoodoodoll() {
  const TextData::Translate* line = m_voodoodoll.Draw();
  return line ? line->GetText() : "";
}

std::string Manager::GetVoodooBurn() const {
  return m_voodoodoll.m_burn ? m_voodoodoll.m_burn->GetText() : "";
}

}  // namespace Talk

// ---- scene scripts ---------------------------------------------------------------------------

void s_partner::Describe(eng::ScriptDesc<s_partner>&) {}
ENG_SCRIPT(s_partner);

// The checks run in order and the first that applies gives the only refusal: a waiting queue, then
// midnight, then a date. A missing manager just skips its check.
void s_partner::OnPress() {
  Action::Manager* queue = Action::Manager::Instance();
  TimeFlow::Manager* flow = TimeFlow::Manager::Instance();
  Player::Manager* player = Player::Manager::Instance();
  Cursor* cursor = Cursor::Instance();
  auto refuse = [cursor](std::string_view key) {
    if (cursor) cursor->X(Code(key));
  };
  if (queue && queue->isWait()) return refuse("touch_wait");
  if (flow && flow->m_situation.IsMidNight()) return refuse("touch_midnight");
  if (player && player->m_situation.IsDate()) return refuse("touch_date");
  Action::Scene::Think(Thought());
}

std::string s_partner::Thought() {
  Player::Manager* player = Player::Manager::Instance();
  const TextData::Translate* afterFight = player ? player->m_selfThink.m_after_fight : nullptr;
  // The after-fight thought needs both a fight today and a loaded line; otherwise the general one
  // is used.
  if (player && player->m_situation.IsFightToday() && afterFight) return afterFight->GetText();
  return Code("touch_speak_nothing");
}

void s_partner_flickering::Describe(eng::ScriptDesc<s_partner_flickering>& d) {
  d.field("m_on", &s_partner_flickering::m_on);
  d.field("m_off", &s_partner_flickering::m_off);
}
ENG_SCRIPT(s_partner_flickering);

void s_partner_flickering::OnEnable() {
  m_sprite = GetNode().Get<eng::Sprite>();
  StartRoutine(Blink());
}

// Leaves the sprite shown, so the next activation starts from the shown half.
void s_partner_flickering::OnDisable() {
  if (m_sprite) m_sprite->SetEnabled(true);
}

// Runs without end, giving up control at each wait. The durations are read anew each time, so a
// changed m_on or m_off counts from the next wait; the defaults give a 0.7 s cycle.
eng::Routine s_partner_flickering::Blink() {
  for (;;) {
    if (m_sprite) m_sprite->SetEnabled(true);
    co_await eng::Seconds{m_on};
    if (m_sprite) m_sprite->SetEnabled(false);
    co_await eng::Seconds{m_off};
  }
}

void s_partner_heart2::Describe(eng::ScriptDesc<s_partner_heart2>& d) {
  d.field("max", &s_partner_heart2::max);
}
ENG_SCRIPT(s_partner_heart2);

// The bob is kept apart from the height, so that whoever places the object (the dummies place
// their copies of the gauge) can move it at any time.
void s_partner_heart2::OnEnable() {
  eng::Vec3 p = GetNode().LocalPosition();
  // Takes out any bob left from the last activation: at height 1.15 with an offset of 0.15 the
  // base is 1.0 again, so repeated activations don't push the object upwards.
  m_ori = p.y - m_offset;
  m_offset = 0;
  m_direction = 1;
  GetNode().SetLocalPosition({p.x, m_ori, p.z});
}

void s_partner_heart2::Update() {
  eng::Vec3 p = GetNode().LocalPosition();
  // The base is worked out from the present height each frame, so a shift made by others since the
  // last frame is kept.
  m_ori = p.y - m_offset;
  // At 0.3 units a second the default rise of 0.2 takes about 0.67 s, and the way down as long.
  m_offset += FrameTime() * m_direction * 0.3f;
  if (m_offset >= max) {
    // Setting the offset exactly to the limit keeps a long frame from carrying the object beyond
    // its range; the lower end does the same at 0.
    m_offset = max;
    m_direction = -1;
  } else if (m_offset <= 0) {
    m_offset = 0;
    m_direction = 1;
  }
  GetNode().SetLocalPosition({p.x, m_ori + m_offset, p.z});
}

}  // namespace Partner
