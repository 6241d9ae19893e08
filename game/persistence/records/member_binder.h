// Binds the members of one read record onto a C++ record by name: an absent member leaves the
// field as it was, a member of the wrong kind fails the whole record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/persistence/nrbf/bind.h"

namespace Save {

class MemberBinder {
 public:
  explicit MemberBinder(const Nrbf::Record& record) : m_record(record) {}

  const Nrbf::Record& record() const { return m_record; }
  bool ok() const { return m_error.empty(); }
  const std::string& error() const { return m_error; }
  void Fail(std::string_view member, std::string_view why);

  // Each returns true when the member was there and taken.
  bool Bool(std::string_view member, bool& into) {
    return Take(member, m_record.Bool(member), into);
  }
  bool Int32(std::string_view member, int32_t& into) {
    return Take(member, m_record.Int32(member), into);
  }
  bool Int64(std::string_view member, int64_t& into) {
    return Take(member, m_record.Int64(member), into);
  }
  bool Single(std::string_view member, float& into) {
    return Take(member, m_record.Single(member), into);
  }
  bool Date(std::string_view member, Nrbf::DateTime& into) {
    return Take(member, m_record.Date(member), into);
  }
  // A null string reads as "".
  bool String(std::string_view member, std::string& into);
  // An enum value in [0, count).
  bool Enum(std::string_view member, int32_t count, int32_t& into);

 private:
  template <class T>
  bool Take(std::string_view member, const Nrbf::Field<T>& f, T& into) {
    if (f.missing()) return false;
    if (!f.ok()) {
      Fail(member, Nrbf::StatusName(f.status));
      return false;
    }
    into = f.value;
    return true;
  }

  Nrbf::Record m_record;
  std::string m_error;
};

}  // namespace Save
