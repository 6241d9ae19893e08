// Typed access to a read graph for binding members by name onto known C++ records: every
// accessor says whether the member was there, null, of another kind or out of range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/persistence/nrbf/model.h"
#include "game/persistence/nrbf/reader.h"

namespace Save::Nrbf {

enum class Status : uint8_t {
  Ok,
  Missing,     // no member of that name: the caller keeps its default
  Null,        // present, null
  WrongType,   // present, of a kind that does not convert
  OutOfRange,  // an integer that does not fit, a collection whose counts do not add up
};

std::string_view StatusName(Status s);

template <class T>
struct Field {
  Status status = Status::Missing;
  T value{};

  bool ok() const { return status == Status::Ok; }
  bool missing() const { return status == Status::Missing; }
  // The value when present and usable, `fallback` otherwise.
  T Or(T fallback) const { return ok() ? value : std::move(fallback); }
};

// Conversions of one value (a member, or an item of a collection).
Field<bool> AsBool(const Value& v);
Field<int32_t> AsInt32(const Value& v);  // any integer primitive that fits
Field<int64_t> AsInt64(const Value& v);
Field<float> AsSingle(const Value& v);  // Single, or Double narrowed
Field<double> AsDouble(const Value& v);
Field<DateTime> AsDateTime(const Value& v);
Field<std::string> AsString(const Value& v);
Field<int32_t> AsEnum(const Value& v);  // an inline {value__} record or a bare integer

class Record;
Field<Record> AsRecord(const Value& v);
// The live items of a List`1 (`_items[0, _size)`).
Field<std::vector<Value>> AsList(const Value& v);
// The items of a Queue`1 in dequeue order (`_array` from `_head`, wrapping); a List`1 passes.
Field<std::vector<Value>> AsQueue(const Value& v);
// The pairs of a Dictionary`2 in stream order; absent `KeyValuePairs` is empty.
Field<std::vector<std::pair<Value, Value>>> AsDictionary(const Value& v);
// The items of any array.
Field<std::vector<Value>> AsArray(const Value& v);

// A class record seen through its member names. Empty (false) when it stands for nothing.
class Record {
 public:
  Record() = default;
  explicit Record(const Object* o) : m_object(o && o->kind == ObjectKind::Class ? o : nullptr) {}

  explicit operator bool() const { return m_object != nullptr; }
  const Object* object() const { return m_object; }
  const std::string& TypeName() const;
  // Compares the full class name; '+' and '.' count as the same.
  bool Is(std::string_view typeName) const;

  // The member's value, or null when there is no member of that name.
  const Value* Find(std::string_view member) const;
  bool Has(std::string_view member) const { return Find(member) != nullptr; }

  Field<bool> Bool(std::string_view member) const { return Get(member, AsBool); }
  Field<int32_t> Int32(std::string_view member) const { return Get(member, AsInt32); }
  Field<int64_t> Int64(std::string_view member) const { return Get(member, AsInt64); }
  Field<float> Single(std::string_view member) const { return Get(member, AsSingle); }
  Field<double> Double(std::string_view member) const { return Get(member, AsDouble); }
  Field<DateTime> Date(std::string_view member) const { return Get(member, AsDateTime); }
  Field<std::string> String(std::string_view member) const { return Get(member, AsString); }
  Field<int32_t> Enum(std::string_view member) const { return Get(member, AsEnum); }
  Field<Record> Class(std::string_view member) const;
  Field<std::vector<Value>> List(std::string_view member) const { return Get(member, AsList); }
  Field<std::vector<Value>> Queue(std::string_view member) const { return Get(member, AsQueue); }
  Field<std::vector<Value>> Array(std::string_view member) const { return Get(member, AsArray); }
  Field<std::vector<std::pair<Value, Value>>> Dictionary(std::string_view member) const {
    return Get(member, AsDictionary);
  }
  // A List`1 whose items are class records (null items stay empty Records).
  Field<std::vector<Record>> RecordList(std::string_view member) const;

 private:
  template <class F>
  auto Get(std::string_view member, F convert) const -> decltype(convert(Value{})) {
    if (const Value* v = Find(member)) return convert(*v);
    return {};
  }

  const Object* m_object = nullptr;
};

// The root record when it is a class of `typeName`; WrongType for anything else (another
// class, a string, an array), so a file holding another record is reported, not bound.
Field<Record> RootRecord(const Document& doc, std::string_view typeName);

}  // namespace Save::Nrbf
