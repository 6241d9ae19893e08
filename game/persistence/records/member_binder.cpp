/*
 * Keeps the first bind failure as the record's error, and adds the two cases that Take does not
 * settle itself: null strings and enum ranges.
 */
#include "game/persistence/records/member_binder.h"

namespace Save {

void MemberBinder::Fail(std::string_view member, std::string_view why) {
  if (!m_error.empty()) return;  // the first fault is the one worth reading
  m_error = m_record.TypeName() + "." + std::string(member) + ": " + std::string(why);
}

bool MemberBinder::String(std::string_view member, std::string& into) {
  Nrbf::Field<std::string> f = m_record.String(member);
  if (f.status == Nrbf::Status::Null) {
    into.clear();
    return true;
  }
  return Take(member, f, into);
}

bool MemberBinder::Enum(std::string_view member, int32_t count, int32_t& into) {
  Nrbf::Field<int32_t> f = m_record.Enum(member);
  // With a count of 3, values 0 to 2 pass and 3 fails, leaving `into` as it was.
  if (f.ok() && (f.value < 0 || f.value >= count)) {
    Fail(member, "enum value " + std::to_string(f.value) + " out of range");
    return false;
  }
  return Take(member, f, into);
}

}  // namespace Save
