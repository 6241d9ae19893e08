// Filled records for the save tests: every field away from its fresh value.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"
#include "tools/eighteen/save_dump.h"

// Failed comparisons print the records as the dump tool does.
namespace Save {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the same
// namespace as GameData. The record is encoded first and the dump is made from those bytes; when
// the dump gives no value, the error text is printed in its place.
inline void PrintTo(const GameData& d, std::ostream* os) {
  std::string error;
  *os << tool::SaveDumpJson(Codec::ToBytes(d), error).value_or(error);
}
}  // namespace Save
namespace BaseData {
inline void PrintTo(const Cloud& c, std::ostream* os) {
  std::string error;
  *os << tool::SaveDumpJson(Codec::ToBytes(c), error).value_or(error);
}
}  // namespace BaseData

namespace records_test {

inline Save::GameData FilledGameData() {
  Save::GameData d;
  d.time_now = Save::TimeNowOf(638505760890000000);
  d.m_player_x = -3.25f;
  d.m_player_y = 0.5f;
  d.m_player_sex = true;
  d.m_player_show = true;
  d.m_player_affection = 73;
  d.m_player_situation = 5;
  d.m_day = 7;
  d.m_money = -120;
  d.m_timeflow_situation = 2;
  d.m_partnername = "지수";
  d.m_partner_isShow = 4;
  d.m_partner_pos = 2.75f;
  d.m_fight_state = 1;
  d.m_fight_afternoon = true;
  // Two runs of states with a gap between them, 0 to 3 and 10 to 13. The state is also the name's
  // suffix, as in "evidence_13", so a swapped pair shows up.
  for (int s : {0, 1, 2, 3, 10, 11, 12, 13}) {
    Save::StringElem e("evidence_" + std::to_string(s));
    e.state = s;
    d.m_evidence.Add(e);
  }
  // Add returns a reference to the stored element, so a state set after the call lands in the
  // list.
  d.m_fight.Add(Save::StringElem("fight_phone")).state = 2;
  d.m_item.Add(Save::StringElem("tracker")).state = 3;
  d.m_item.Add(Save::StringElem("bad_potion")).state = 12;
  d.m_affirmation.Add(Save::StringElem("美咲")).state = 10000;
  d.m_affirmation.Add(Save::StringElem("recollect_2")).state = 1312;
  Save::PlaceElem street("street");
  street.m_pos = 12.5f;
  street.m_location = 2;
  street.m_location_wait = 1;
  street.m_touch.Add(Save::TouchElem("npc_merchant")).m_isShow = 1;
  Save::PlaceElem living("eveningliving");
  living.m_pos = -4;
  // Runs m_isShow through 0 to 3 while m_isTouch alternates, true for 1 and 3, so neither field
  // can stand in for the other.
  for (int show = 0; show < 4; ++show) {
    Save::TouchElem& t = living.m_touch.Add(Save::TouchElem("bed" + std::to_string(show)));
    t.m_isShow = show;
    t.m_isTouch = show % 2 == 1;
  }
  d.m_place.Add(street);
  d.m_place.Add(living);
  d.m_flow_count = 1;
  d.m_player_date = 3;
  d.m_player_anim = 1;
  d.m_game_speed = 11;
  // Only slots 0 and 6 are filled, and -15 puts a negative number among the entries.
  d.m_history[0] = {{1, 0}, {3, 0}};
  d.m_history[6] = {{2, -15}, {5, 30}};
  d.m_history_number = -1;
  d.m_player_mood = 2;
  return d;
}

inline BaseData::Cloud FilledCloud() {
  BaseData::Cloud c;
  c.SaveEnding("ending_divorce", "지수", true);
  c.SaveEnding("ending_alone", "없음", false);
  c.SaveEnding("ending_trip", "美咲", true);
  c.m_crystal = 1234;
  c.m_isHiredLawyer = true;
  c.m_lastEvidence = {0, 4, 9};
  // The second argument is 2 here and 1 for m_affidavit_date, so a codec that fixed it to one
  // value would change one of the two dates.
  c.m_oneday_crystal = Save::Nrbf::DateTime::Make(638505760890000000, 2);
  c.m_getLast = true;
  c.m_affidavit_partnerName = "지수";
  // Two spaces are what CheckAffidavit stores when nobody is signed in, so the name must come back
  // untrimmed and distinct from an empty one.
  c.m_affidavit_nickName = "  ";
  c.m_affidavit_date = Save::Nrbf::DateTime::Make(638505000000000000, 1);
  c.m_hint = {"ending_trip", "ending_alone"};
  return c;
}

}  // namespace records_test
