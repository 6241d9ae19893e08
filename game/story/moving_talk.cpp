/*
 * Turns the table rows of the walking talks into exchanges and plays them one at a time through
 * the talk bubble. LoadCsv groups the rows by place, InitInfo words them for the player's sex and
 * builds the play order, and Begin picks an exchange and shows its first line. After that, each
 * NextTalk call shows one more line or ends the exchange. m_dic and m_current point into the
 * vectors of m_extra_dic, so InitInfo has to run after LoadCsv, and those vectors must not grow
 * afterwards.
 */
#include "game/story/moving_talk.h"

#include <array>
#include <utility>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/characters/partner.h"
#include "game/content/manager.h"

namespace GameData::MovingTalk {

namespace {

// Gives an index from 0 to n - 1, so n must be at least 1. The fallback generator is static so
// that successive draws continue one sequence.
int RandomBelow(int n) {
  if (eng::Engine::HasCurrent()) return eng::Engine::Current().GetRandom().Range(0, n);
  static eng::Random fallback;
  return fallback.Range(0, n);
}

void Say(const Partner::Talk::Line& line, eng::Vec3 pos, bool isPlayer) {
  if (auto& say = Hooks::Get().say) say(line.GetText(), pos, isPlayer);
}

eng::Vec3 PlayerBubble() {
  Player::Manager* p = Player::Manager::Instance();
  return p ? p->BubblePos() : eng::Vec3{};
}

eng::Vec3 PartnerBubble() {
  Partner::Manager* p = Partner::Manager::Instance();
  return p ? p->BubblePos() : eng::Vec3{};
}

// The speaking order: player and partner of talk1 … talk3, then the player of talk4.
constexpr int kLines = 7;

}  // namespace

// ---- one exchange ----------------------------------------------------------------------------

bool Data::Add(const TextData::MovingTalk::Elem& row) {
  player.clear();
  partner.clear();
  for (const auto& key : TextData::MovingTalk::kTalkKeys) {
    const TextData::MovingTalk::Talk* talk = row.m_talk.Find(key);
    if (!talk) {
      eng::Log::Write("[movingtalk] line " + std::to_string(row.m_line) + " has no <" +
                      std::string(key) + ">");
      player.clear();
      partner.clear();
      return false;
    }
    player.emplace_back(talk->m_player);
    // The partner's part of the last talk is never spoken.
    if (key != TextData::MovingTalk::kTalkKeys.back()) partner.emplace_back(talk->m_partner);
  }
  return true;
}

void Data::Reconstruction(bool playerIsMan) {
  for (auto& line : player) line.Reconstruction(playerIsMan);
  // The partner is treated as being of the other sex, hence the negated flag.
  for (auto& line : partner) line.Reconstruction(!playerIsMan);
}

void Data::Start() {
  count = 0;
  isPartner = true;
}

// Even counts are the player's and odd ones the partner's, and count / 2 is the index for both: 0
// is player[0], 1 is partner[0], 5 is partner[2], 6 is player[3]. The eighth call returns false.
// count goes up after the line is shown, because both talk methods take their index from it.
bool Data::NextTalk() {
  if (count >= kLines) return false;
  if (count % 2 == 0)
    PlayerTalk();
  else
    PartnerTalk();
  ++count;
  return true;
}

void Data::PlayerTalk() {
  isPartner = false;
  size_t i = static_cast<size_t>(count / 2);
  if (i < player.size()) Say(player[i], PlayerBubble(), true);
}

void Data::PartnerTalk() {
  isPartner = true;
  size_t i = static_cast<size_t>(count / 2);
  if (i < partner.size()) Say(partner[i], PartnerBubble(), false);
}

// ---- the manager -----------------------------------------------------------------------------

std::string Manager::KeyOf(std::string_view place) {
  static const std::array<std::pair<std::string_view, const char*>, 4> kKeys{{
      {"집", "home"},
      {"공원", "park"},
      {"카페", "cafe"},
      {"레스토랑", "restaurant"},
  }};
  for (const auto& [word, key] : kKeys)
    if (word == place) return key;
  return "";
}

std::string Manager::PlaceOf(Player::Situation::OutDate state) {
  switch (state) {
    case Player::Situation::OutDate::Park:
      return "park";
    case Player::Situation::OutDate::Cafe:
      return "cafe";
    case Player::Situation::OutDate::Res:
      return "restaurant";
    case Player::Situation::OutDate::nothing:
      break;
  }
  return "home";
}

bool Manager::LoadCsv() {
  m_extra_dic.clear();
  m_dic.clear();
  // Clearing m_extra_dic destroys the exchanges, so a pointer kept here would dangle.
  m_current = nullptr;
  IsTalking = false;
  const auto& table = TextData::Manager::Instance().m_movingTalk;
  if (!table) return false;
  bool ok = true;
  for (const auto& row : table->m_list) {
    std::string key = KeyOf(row.m_place);
    if (key.empty()) {
      eng::Log::Write("[movingtalk] line " + std::to_string(row.m_line) + ": unknown place \"" +
                      row.m_place + "\"");
      // A bad row is left out and loading goes on, so one run logs the faults of all the rows.
      ok = false;
      continue;
    }
    Data data;
    if (!data.Add(row)) {
      ok = false;
      continue;
    }
    m_extra_dic[key].push_back(std::move(data));
  }
  for (const std::string* key : {&m_string_home, &m_string_park, &m_string_cafe, &m_string_res}) {
    // The lookup adds an empty list for a place that has none. InitInfo carries it over, and Begin
    // tests for it.
    if (m_extra_dic[*key].empty()) {
      eng::Log::Write("[movingtalk] no exchange for " + *key);
      ok = false;
    }
  }
  return ok;
}

void Manager::InitInfo() {
  Player::Manager* p = Player::Manager::Instance();
  bool isMan = !p || p->isMan;
  m_dic.clear();
  for (auto& [key, exchanges] : m_extra_dic) {
    std::vector<Data*>& order = m_dic[key];
    for (Data& d : exchanges) {
      d.Reconstruction(isMan);
      order.push_back(&d);
    }
    if (order.empty()) continue;
    // One random exchange goes to the end, where the first draw cannot reach it, so games begin
    // differently. With A, B, C and a draw of 0 the order becomes B, C, A.
    int last = RandomBelow(static_cast<int>(order.size()));
    Data* moved = order[last];
    order.erase(order.begin() + last);
    order.push_back(moved);
  }
  m_current = nullptr;
  IsTalking = false;
}

// Never the exchange used last: that one sits at the end and the draw stops short of it.
Data* Manager::getData(std::vector<Data*>& list) {
  // The list must not be empty; Begin checks that. From B, C, A the draw is between B and C;
  // taking B leaves C, A, B. A place with a single exchange has to repeat it.
  int n = static_cast<int>(list.size());
  int i = n > 1 ? RandomBelow(n - 1) : 0;
  Data* d = list[i];
  list.erase(list.begin() + i);
  list.push_back(d);
  return d;
}

void Manager::Begin(const std::string& place) {
  // Without a bubble nobody would ask for the next line, and the walk would hold for good.
  if (!Hooks::Get().say) {
    eng::Log::Write("[movingtalk] no talk bubble: the walking talk is skipped");
    return;
  }
  auto it = m_dic.find(place);
  if (it == m_dic.end() || it->second.empty()) {
    eng::Log::Write("[movingtalk] no exchange for " + place);
    return;
  }
  m_current = getData(it->second);
  m_current->Start();
  if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.BubbleMoving();
  // Must be set before NextTalk, which returns at once when no talk is running.
  IsTalking = true;
  NextTalk();
}

void Manager::DateIn() {
  Begin(m_string_home);
}

void Manager::DateOut(Player::Situation::OutDate state) {
  Begin(PlaceOf(state));
}

void Manager::NextTalk() {
  if (!IsTalking || !m_current) return;
  // m_current stays set after the end; IsTalking is what stops further calls.
  if (m_current->NextTalk()) return;
  if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.BubbleOff();
  if (auto& off = Hooks::Get().off) off();
  IsTalking = false;
}

void Manager::Reposition() {
  // isPartner tells whose line is showing, so a line of the player's stays where it is.
  if (!IsTalking || !m_current || !m_current->isPartner) return;
  if (auto& moveTo = Hooks::Get().moveTo) moveTo(PartnerBubble());
}

}  // namespace GameData::MovingTalk
