// The value model of an MS-NRBF stream: class records, strings, arrays and primitives, owned by a
// Graph. The writer turns a graph into bytes; the reader turns bytes into a graph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Save::Nrbf {

// The library our own record classes are written under.
inline constexpr std::string_view kGameLibrary =
    "GameLogic, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
// Holds Queue`1; written as a BinaryLibrary like any user library.
inline constexpr std::string_view kSystemLibrary =
    "System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Never written as a BinaryLibrary: its classes are system classes. Appears in generic arguments.
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// Bytes a fixed-size primitive takes on the wire; 0 for Char, Decimal, Null and String.
size_t PrimitiveSize(PrimitiveType type);
// The runtime's name for a primitive ("System.Int32"); empty for Null and String.
std::string_view PrimitiveTypeName(PrimitiveType type);

// A DateTime as the runtime stores it: ticks in the low 62 bits, kind in the top 2.
struct DateTime {
  enum Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
  uint64_t raw = 0;

  static DateTime Make(uint64_t ticks, uint8_t kind) {
    return {(ticks & kTickMask) | (uint64_t(kind & 3) << 62)};
  }
  uint64_t Ticks() const { return raw & kTickMask; }
  uint8_t KindBits() const { return uint8_t(raw >> 62); }
  bool operator==(const DateTime&) const = default;

  static constexpr uint64_t kTickMask = (uint64_t(1) << 62) - 1;
};

// The declared type of a member, or of an array's elements. Class names carry their library;
// system classes live in mscorlib and carry none.
struct MemberType {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
  std::string className;                           // SystemClass and Class
  std::string library;                             // Class only

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
  static MemberType Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
  static MemberType SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
  }
  static MemberType Class(std::string name, std::string_view library) {
    return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::string(library)};
  }
  static MemberType ObjectArray() {
    return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}};
  }
  static MemberType StringArray() {
    return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}};
  }
  static MemberType PrimitiveArray(PrimitiveType p) {
    return {BinaryType::PrimitiveArray, p, {}, {}};
  }
  bool operator==(const MemberType&) const = default;
};

struct MemberInfo {
  std::string name;
  MemberType type;
  bool operator==(const MemberInfo&) const = default;
};

// A class's metadata: written in full with its first record, reused by ClassWithId after that.
struct ClassLayout {
  std::string name;
  std::string library;  // empty for a system class (mscorlib)
  bool system = false;
  std::vector<MemberInfo> members;

  int IndexOf(std::string_view member) const;
  bool operator==(const ClassLayout&) const = default;
};

struct Object;

// One member value or array item: null, a primitive (raw little-endian bits) or an object.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;
  uint64_t bits = 0;
  const Nrbf::Object* object = nullptr;  // not owned: the graph owns every object

  static Value Null() { return {}; }
  static Value Of(const Nrbf::Object& o) { return {Kind::Object, PrimitiveType::Null, 0, &o}; }
  static Value Prim(PrimitiveType t, uint64_t bits) { return {Kind::Primitive, t, bits, nullptr}; }
  static Value Bool(bool v) { return Prim(PrimitiveType::Boolean, v ? 1 : 0); }
  static Value Byte(uint8_t v) { return Prim(PrimitiveType::Byte, v); }
  static Value Int32(int32_t v) { return Prim(PrimitiveType::Int32, uint32_t(v)); }
  static Value Int64(int64_t v) { return Prim(PrimitiveType::Int64, uint64_t(v)); }
  static Value Single(float v);
  static Value Double(double v);
  static Value Date(DateTime v) { return Prim(PrimitiveType::DateTime, v.raw); }

  bool IsNull() const { return kind == Kind::Null; }
  bool IsPrimitive() const { return kind == Kind::Primitive; }
  bool IsObject() const { return kind == Kind::Object; }
};

enum class ObjectKind : uint8_t { Class, String, Array };

// How an array is laid out on the wire.
enum class ArrayShape : uint8_t {
  SingleObject,     // object[]
  SinglePrimitive,  // int[], bool[], ...
  SingleString,     // string[]
  Binary,           // T[] of a class or system class (BinaryArray, single, rank 1)
};

// A class instance, a string or an array.
struct Object {
  ObjectKind kind = ObjectKind::Class;
  int32_t id = 0;  // the id it had in the stream it was read from; the writer assigns its own

  // String
  std::string text;

  // Class. A value type (an enum, a KeyValuePair) is written inline where it is used.
  std::shared_ptr<const ClassLayout> layout;
  bool valueType = false;

  // Array: the element type (used by SinglePrimitive and Binary).
  ArrayShape shape = ArrayShape::SingleObject;
  MemberType element;

  // Class members in layout order, or array items.
  std::vector<Value> values;

  const std::string& TypeName() const;
};

// Owns the objects of one stream. Objects keep their address for the graph's lifetime.
class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) = default;
  Graph& operator=(Graph&&) = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  Object& NewString(std::string text);
  Object& NewClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values,
                   bool valueType = false);
  Object& NewArray(ArrayShape shape, MemberType element, std::vector<Value> items);

  // A value holding a new string object.
  Value String(std::string text) { return Value::Of(NewString(std::move(text))); }

  size_t Size() const { return m_objects.size(); }
  const Object& At(size_t i) const { return *m_objects[i]; }

 private:
  std::vector<std::unique_ptr<Object>> m_objects;
};

// Name of a type as it appears inside a generic argument: "Save.StringElem, GameLogic, ...",
// "System.Int32, mscorlib, ...". `element` is a Primitive, String, Object, SystemClass or Class.
std::string AssemblyQualifiedName(const MemberType& element);
// "System.Collections.Generic.List`1" + [[System.Int32, mscorlib, ...]].
std::string GenericName(std::string_view base, const std::vector<MemberType>& arguments);
// The member type of an array whose elements have type `element` (the `_items` of a List`1).
MemberType ArrayOf(const MemberType& element);
// Class names compare equal whether nesting is written with '+' or '.'.
bool SameTypeName(std::string_view a, std::string_view b);

}  // namespace Save::Nrbf
