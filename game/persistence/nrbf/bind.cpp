/*
 * Turns the loosely typed values of a read graph into C++ values, and reports the outcome of each
 * conversion as a status instead of throwing. The free converters look at one value. Record finds
 * a member by name and hands its value to one of them, so a missing member is told apart from a
 * null one before any conversion runs. Collections have no kind of their own in the graph: they
 * are class records, unpacked here through the private fields the .NET runtime stores. A Record
 * keeps only a bare pointer, so the graph has to outlive it.
 */
#include "game/persistence/nrbf/bind.h"

#include <cstring>
#include <limits>

namespace Save::Nrbf {
namespace {

// The value of an integer primitive, widened.
Status Integer(const Value& v, int64_t& out) {
  if (v.IsNull()) return Status::Null;
  if (!v.IsPrimitive()) return Status::WrongType;
  switch (v.type) {
    case PrimitiveType::Byte:
      out = uint8_t(v.bits);
      return Status::Ok;
    // The cast to the exact width comes before widening, so the sign is right: bits 0xFF give -1
    // here and 255 as a Byte.
    case PrimitiveType::SByte:
      out = int8_t(v.bits);
      return Status::Ok;
    case PrimitiveType::Int16:
      out = int16_t(v.bits);
      return Status::Ok;
    case PrimitiveType::UInt16:
      out = uint16_t(v.bits);
      return Status::Ok;
    case PrimitiveType::Int32:
      out = int32_t(uint32_t(v.bits));
      return Status::Ok;
    case PrimitiveType::UInt32:
      out = uint32_t(v.bits);
      return Status::Ok;
    case PrimitiveType::Int64:
      out = int64_t(v.bits);
      return Status::Ok;
    case PrimitiveType::UInt64:
      // A value above the signed maximum is refused, since the cast would turn it negative.
      if (v.bits > uint64_t(std::numeric_limits<int64_t>::max())) return Status::OutOfRange;
      out = int64_t(v.bits);
      return Status::Ok;
    default:
      // Boolean, Single, Double and DateTime end here: they are primitives, but are not taken as
      // integers.
      return Status::WrongType;
  }
}

// The value stays default-constructed, so a failed Field looks like zero or empty to a caller that
// skips the status.
template <class T>
Field<T> Fail(Status s) {
  Field<T> f;
  f.status = s;
  return f;
}

template <class T>
Field<T> Ok(T value) {
  Field<T> f;
  f.status = Status::Ok;
  f.value = std::move(value);
  return f;
}

// A class record behind a value, or the status saying why there is none.
Status ClassOf(const Value& v, const Object*& out) {
  // `out` is written only on Ok; on the other paths it keeps what the caller put there.
  if (v.IsNull()) return Status::Null;
  if (!v.IsObject() || v.object->kind != ObjectKind::Class) return Status::WrongType;
  out = v.object;
  return Status::Ok;
}

}  // namespace

std::string_view StatusName(Status s) {
  switch (s) {
    case Status::Ok:
      return "ok";
    case Status::Missing:
      return "missing";
    case Status::Null:
      return "null";
    case Status::WrongType:
      return "wrong type";
    case Status::OutOfRange:
      return "out of range";
  }
  // Reached only by a number cast to Status that matches no enumerator.
  return "?";
}

Field<bool> AsBool(const Value& v) {
  if (v.IsNull()) return Fail<bool>(Status::Null);
  // No truthiness: an Int32 of 1 is WrongType, not true.
  if (!v.IsPrimitive() || v.type != PrimitiveType::Boolean) return Fail<bool>(Status::WrongType);
  return Ok(v.bits != 0);
}

Field<int64_t> AsInt64(const Value& v) {
  int64_t n = 0;
  Status s = Integer(v, n);
  return s == Status::Ok ? Ok(n) : Fail<int64_t>(s);
}

Field<int32_t> AsInt32(const Value& v) {
  int64_t n = 0;
  Status s = Integer(v, n);
  if (s != Status::Ok) return Fail<int32_t>(s);
  // The comparison is made in 64 bits, before narrowing. An Int64 holding 5 passes, while a UInt32
  // of 4294967295 is OutOfRange instead of becoming -1.
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    return Fail<int32_t>(Status::OutOfRange);
  return Ok(int32_t(n));
}

Field<double> AsDouble(const Value& v) {
  if (v.IsNull()) return Fail<double>(Status::Null);
  if (v.IsPrimitive() && v.type == PrimitiveType::Double) {
    double d;
    // `bits` holds the floating-point pattern, so it is copied byte for byte; a numeric cast would
    // convert the pattern as if it were an integer.
    std::memcpy(&d, &v.bits, 8);
    return Ok(d);
  }
  if (v.IsPrimitive() && v.type == PrimitiveType::Single) {
    // Cut to 32 bits first, so that the four bytes copied are the low half whatever the machine's
    // byte order.
    auto bits = uint32_t(v.bits);
    float f;
    std::memcpy(&f, &bits, 4);
    return Ok(double(f));
  }
  return Fail<double>(Status::WrongType);
}

Field<float> AsSingle(const Value& v) {
  if (v.IsPrimitive() && v.type == PrimitiveType::Single) {
    auto bits = uint32_t(v.bits);
    float f;
    std::memcpy(&f, &bits, 4);  // bit for bit, NaN payloads included
    return Ok(f);
  }
  // Doubles are rounded to float here. Nulls and other kinds also take this path, and AsDouble's
  // status is passed on unchanged.
  Field<double> d = AsDouble(v);
  return d.ok() ? Ok(float(d.value)) : Fail<float>(d.status);
}

Field<DateTime> AsDateTime(const Value& v) {
  if (v.IsNull()) return Fail<DateTime>(Status::Null);
  if (!v.IsPrimitive() || v.type != PrimitiveType::DateTime)
    return Fail<DateTime>(Status::WrongType);
  // The raw 64 bits are carried over undecoded.
  return Ok(DateTime{v.bits});
}

Field<std::string> AsString(const Value& v) {
  if (v.IsNull()) return Fail<std::string>(Status::Null);
  if (!v.IsObject() || v.object->kind != ObjectKind::String)
    return Fail<std::string>(Status::WrongType);
  return Ok(v.object->text);
}

Field<int32_t> AsEnum(const Value& v) {
  if (v.IsPrimitive()) return AsInt32(v);
  const Object* o = nullptr;
  if (Status s = ClassOf(v, o); s != Status::Ok) return Fail<int32_t>(s);
  int i = o->layout->IndexOf("value__");
  // Checks that the values match the layout one for one before the index is used on them.
  if (i < 0 || o->values.size() != o->layout->members.size())
    return Fail<int32_t>(Status::WrongType);
  Field<int32_t> n = AsInt32(o->values[size_t(i)]);
  // Null is kept for the enum member itself being null; a null inside the wrapper means the record
  // is malformed.
  if (n.status == Status::Null) n.status = Status::WrongType;
  return n;
}

Field<Record> AsRecord(const Value& v) {
  const Object* o = nullptr;
  if (Status s = ClassOf(v, o); s != Status::Ok) return Fail<Record>(s);
  return Ok(Record(o));
}

Field<std::vector<Value>> AsArray(const Value& v) {
  if (v.IsNull()) return Fail<std::vector<Value>>(Status::Null);
  if (!v.IsObject() || v.object->kind != ObjectKind::Array)
    return Fail<std::vector<Value>>(Status::WrongType);
  // The vector is copied, but its items still refer to the same objects of the graph.
  return Ok(v.object->values);
}

Field<std::vector<Value>> AsList(const Value& v) {
  using Items = std::vector<Value>;
  Field<Record> r = AsRecord(v);
  if (!r.ok()) return Fail<Items>(r.status);
  const Value* items = r.value.Find("_items");
  Field<int32_t> size = r.value.Int32("_size");
  if (!items || !size.ok()) return Fail<Items>(Status::WrongType);
  // Negative counts must go before the cast to size_t below, which would make them huge.
  if (size.value < 0) return Fail<Items>(Status::OutOfRange);
  // Without a backing array the only believable count is zero.
  if (items->IsNull()) return size.value == 0 ? Ok(Items{}) : Fail<Items>(Status::OutOfRange);
  if (!items->IsObject() || items->object->kind != ObjectKind::Array)
    return Fail<Items>(Status::WrongType);
  const Items& all = items->object->values;
  if (size_t(size.value) > all.size()) return Fail<Items>(Status::OutOfRange);
  // Slots from `_size` on are spare capacity, not items: four slots with a `_size` of 2 give the
  // first two.
  return Ok(Items(all.begin(), all.begin() + size.value));
}

Field<std::vector<Value>> AsQueue(const Value& v) {
  using Items = std::vector<Value>;
  Field<Record> r = AsRecord(v);
  if (!r.ok()) return Fail<Items>(r.status);
  // A member stored as a list is recognised by its field name, not by its type name.
  if (r.value.Has("_items")) return AsList(v);
  const Value* array = r.value.Find("_array");
  Field<int32_t> head = r.value.Int32("_head");
  Field<int32_t> size = r.value.Int32("_size");
  if (!array || !head.ok() || !size.ok()) return Fail<Items>(Status::WrongType);
  size_t length = 0;
  const Items* all = nullptr;
  if (!array->IsNull()) {
    if (!array->IsObject() || array->object->kind != ObjectKind::Array)
      return Fail<Items>(Status::WrongType);
    all = &array->object->values;
    length = all->size();
  }
  if (size.value < 0 || size_t(size.value) > length) return Fail<Items>(Status::OutOfRange);
  // The head must be a slot of the array; an array without slots allows only 0. With the size
  // check above, this keeps every index of the copy loop in range.
  if (head.value < 0 || (length ? size_t(head.value) >= length : head.value != 0))
    return Fail<Items>(Status::OutOfRange);
  Items out;
  out.reserve(size_t(size.value));
  // With 4 slots, a head of 3 and a size of 3, the slots read are 3, 0 and 1. When the length is 0
  // the size is 0 too, so neither the null `all` nor the modulo by zero is reached.
  for (size_t i = 0; i < size_t(size.value); ++i)
    out.push_back((*all)[(size_t(head.value) + i) % length]);
  return Ok(std::move(out));
}

Field<std::vector<std::pair<Value, Value>>> AsDictionary(const Value& v) {
  using Pairs = std::vector<std::pair<Value, Value>>;
  Field<Record> r = AsRecord(v);
  if (!r.ok()) return Fail<Pairs>(r.status);
  const Value* pairs = r.value.Find("KeyValuePairs");
  // An empty dictionary is stored without its pairs, so their absence is a normal result and not
  // an error.
  if (!pairs || pairs->IsNull()) return Ok(Pairs{});
  Field<std::vector<Value>> items = AsArray(*pairs);
  if (!items.ok()) return Fail<Pairs>(Status::WrongType);
  Pairs out;
  out.reserve(items.value.size());
  for (const Value& item : items.value) {
    Field<Record> pair = AsRecord(item);
    if (!pair.ok()) return Fail<Pairs>(Status::WrongType);
    const Value* key = pair.value.Find("key");
    const Value* value = pair.value.Find("value");
    // Only a missing member fails; a null key or value is handed on. Repeated keys are kept as
    // well, and resolving them is left to the caller.
    if (!key || !value) return Fail<Pairs>(Status::WrongType);
    out.emplace_back(*key, *value);
  }
  return Ok(std::move(out));
}

const std::string& Record::TypeName() const {
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::string kNone;
  return m_object ? m_object->TypeName() : kNone;
}

bool Record::Is(std::string_view typeName) const {
  return m_object && SameTypeName(TypeName(), typeName);
}

const Value* Record::Find(std::string_view member) const {
  if (!m_object || !m_object->layout) return nullptr;
  int i = m_object->layout->IndexOf(member);
  // The values may be fewer than the layout's members; a member without a value counts as absent.
  // The pointer returned leads into the object's own values.
  if (i < 0 || size_t(i) >= m_object->values.size()) return nullptr;
  return &m_object->values[size_t(i)];
}

Field<Record> Record::Class(std::string_view member) const {
  return Get(member, AsRecord);
}

Field<std::vector<Record>> Record::RecordList(std::string_view member) const {
  Field<std::vector<Value>> items = List(member);
  if (!items.ok()) return Fail<std::vector<Record>>(items.status);
  std::vector<Record> out;
  out.reserve(items.value.size());
  for (const Value& item : items.value) {
    if (item.IsNull()) {
      // An empty Record holds the place, so later items keep their index.
      out.emplace_back();
      continue;
    }
    Field<Record> r = AsRecord(item);
    // One item of another kind fails the whole list; no shortened list is returned.
    if (!r.ok()) return Fail<std::vector<Record>>(Status::WrongType);
    out.push_back(r.value);
  }
  return Ok(std::move(out));
}

Field<Record> RootRecord(const Document& doc, std::string_view typeName) {
  if (!doc.root) return Fail<Record>(Status::Missing);
  Record r(doc.root);
  // Record's constructor drops anything that is not a class, so a root that is a string or an
  // array fails the first test.
  if (!r || !r.Is(typeName)) return Fail<Record>(Status::WrongType);
  return Ok(r);
}

}  // namespace Save::Nrbf
