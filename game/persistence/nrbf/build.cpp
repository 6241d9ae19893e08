/*
 * Builds the object graphs that stand for .NET class records, enums and collections, with the
 * private fields the runtime keeps in them. ClassBuilder gathers a layout and its values side by
 * side, then hands both to the Graph. The Make functions create the inner objects first, such as
 * the backing array, and wrap them in a class record that refers to them. Names and member types
 * are derived from the element type by paired functions, so that a member's declared type agrees
 * with the object stored in it.
 */
#include "game/persistence/nrbf/build.h"

#include <algorithm>

namespace Save::Nrbf {
namespace {

constexpr std::string_view kGeneric = "System.Collections.Generic.";

// The runtime's table of bucket counts, in its growth order.
constexpr int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Meant for large candidates: 1 would pass as prime, but GetPrime serves small numbers from its
// table. `d` is 64 bits wide so that its square cannot overflow near the int32 limit.
bool IsPrime(int64_t n) {
  if (n % 2 == 0) return n == 2;
  for (int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// Gives the first table entry not below `min`, for example 7 for 6 and 17 for 14. Past the last
// entry it searches upward.
int64_t GetPrime(int64_t min) {
  for (int32_t p : kPrimes)
    if (p >= min) return p;
  // Setting the lowest bit starts the search on an odd number, and steps of two keep it odd.
  // Primes that are one more than a multiple of 101 are passed over.
  for (int64_t n = min | 1; n < INT32_MAX; n += 2)
    if (IsPrime(n) && (n - 1) % 101 != 0) return n;
  // Reached only when no candidate is left below the int32 limit; `min` then comes back as it was.
  return min;
}

// A system class is named without a library, which suits generics of the runtime's core library.
MemberType Generic(const std::string& name) {
  return MemberType::SystemClass(name);
}

}  // namespace

ClassBuilder::ClassBuilder(Graph& graph, std::string name, std::string_view library)
    : m_graph(graph) {
  m_layout.name = std::move(name);
  m_layout.library = std::string(library);
  // An empty library name is what marks a class as a system class.
  m_layout.system = library.empty();
}

ClassBuilder& ClassBuilder::Member(std::string member, MemberType type, Value v) {
  // Layout and values grow together, so a member's index is also its value's index; lookups by
  // name depend on this. Members keep the order of the calls.
  m_layout.members.push_back({std::move(member), std::move(type)});
  m_values.push_back(v);
  return *this;
}

ClassBuilder& ClassBuilder::Bool(std::string member, bool v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::Boolean), Value::Bool(v));
}
ClassBuilder& ClassBuilder::Int32(std::string member, int32_t v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::Int32), Value::Int32(v));
}
ClassBuilder& ClassBuilder::Int64(std::string member, int64_t v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::Int64), Value::Int64(v));
}
ClassBuilder& ClassBuilder::Single(std::string member, float v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::Single), Value::Single(v));
}
ClassBuilder& ClassBuilder::Double(std::string member, double v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::Double), Value::Double(v));
}
ClassBuilder& ClassBuilder::Date(std::string member, DateTime v) {
  return Member(std::move(member), MemberType::Primitive(PrimitiveType::DateTime), Value::Date(v));
}
ClassBuilder& ClassBuilder::String(std::string member, std::string v) {
  // Unlike the primitives, a string goes through the graph, because it is an object there.
  return Member(std::move(member), MemberType::String(), m_graph.String(std::move(v)));
}
ClassBuilder& ClassBuilder::Enum(std::string member, std::string enumType, std::string_view library,
                                 int32_t v) {
  // The type has to be made first: the next statement moves `enumType` away.
  MemberType type = MemberType::Class(enumType, library);
  return Member(std::move(member), std::move(type),
                Value::Of(MakeEnum(m_graph, std::move(enumType), library, v)));
}

Object& ClassBuilder::Build(bool valueType) {
  // The layout is copied into a new shared one at each call, so the builder remains usable and
  // objects built earlier do not change with it.
  return m_graph.NewClass(std::make_shared<const ClassLayout>(m_layout), m_values, valueType);
}

std::string ListName(const MemberType& element) {
  return GenericName(std::string(kGeneric) + "List`1", {element});
}
std::string QueueName(const MemberType& element) {
  return GenericName(std::string(kGeneric) + "Queue`1", {element});
}
std::string DictionaryName(const MemberType& key, const MemberType& value) {
  return GenericName(std::string(kGeneric) + "Dictionary`2", {key, value});
}
std::string KeyValuePairName(const MemberType& key, const MemberType& value) {
  return GenericName(std::string(kGeneric) + "KeyValuePair`2", {key, value});
}

MemberType ListType(const MemberType& element) {
  return Generic(ListName(element));
}
MemberType QueueType(const MemberType& element) {
  // Queue`1 lives outside the core library, so its type names a library, unlike List`1 and
  // Dictionary`2. MakeQueue must pass the same one.
  return MemberType::Class(QueueName(element), kSystemLibrary);
}
MemberType DictionaryType(const MemberType& key, const MemberType& value) {
  return Generic(DictionaryName(key, value));
}

Object& MakeArray(Graph& graph, const MemberType& element, std::vector<Value> items) {
  // The element kind selects the array's form. Kinds not listed become a plain object array, and
  // the element type given is replaced by Object.
  switch (element.kind) {
    case BinaryType::Primitive:
      return graph.NewArray(ArrayShape::SinglePrimitive, element, std::move(items));
    case BinaryType::String:
      return graph.NewArray(ArrayShape::SingleString, element, std::move(items));
    case BinaryType::SystemClass:
    case BinaryType::Class:
      return graph.NewArray(ArrayShape::Binary, element, std::move(items));
    default:
      return graph.NewArray(ArrayShape::SingleObject, MemberType::Object(), std::move(items));
  }
}

// What a List`1 or Queue`1 pads its unused slots with.
static Value EmptySlot(const MemberType& element) {
  // Primitive arrays cannot hold nulls, so their spare slots are zeros of the element's own type.
  if (element.kind == BinaryType::Primitive) return Value::Prim(element.primitive, 0);
  return Value::Null();
}

Object& MakeList(Graph& graph, const MemberType& element, std::vector<Value> items,
                 size_t capacity) {
  // Counted before padding and before the items are moved away. Three items with a capacity of 4
  // give a four-slot array and a `_size` of 3.
  auto size = int32_t(items.size());
  // Taking the larger of the two means a capacity below the item count never cuts items off.
  items.resize(std::max(items.size(), capacity), EmptySlot(element));
  Object& array = MakeArray(graph, element, std::move(items));
  return ClassBuilder(graph, ListName(element), {})
      .Member("_items", ArrayOf(element), Value::Of(array))
      .Int32("_size", size)
      .Int32("_version", size)
      .Build();
}

Object& MakeQueue(Graph& graph, const MemberType& element, std::vector<Value> items) {
  auto size = int32_t(items.size());
  Object& array = MakeArray(graph, element, std::move(items));
  // The array has exactly as many slots as items, so the queue is full and its tail has wrapped
  // round to the head: both are 0. An empty queue has the same two zeros, and `_size` tells them
  // apart.
  return ClassBuilder(graph, QueueName(element), kSystemLibrary)
      .Member("_array", ArrayOf(element), Value::Of(array))
      .Int32("_head", 0)
      .Int32("_tail", 0)
      .Int32("_size", size)
      .Int32("_version", size)
      .Build();
}

// Follows the growth of a dictionary filled one pair at a time, from 3 through the prime at or
// above each doubling. Four pairs give 7 and eight give 17, although 11 would have been enough for
// eight.
int32_t DictionaryHashSize(size_t count) {
  // An empty dictionary has no buckets yet; without this it would report 3.
  if (count == 0) return 0;
  int64_t size = GetPrime(0);
  while (size_t(size) < count) size = GetPrime(2 * size);
  return int32_t(size);
}

Object& MakeDictionary(Graph& graph, const MemberType& key, const MemberType& value,
                       std::vector<std::pair<Value, Value>> pairs) {
  std::string comparerName =
      GenericName(std::string(kGeneric) + "GenericEqualityComparer`1", {key});
  // The comparer is a class record without members: its type name, which includes the key type, is
  // all it carries.
  Object& comparer = ClassBuilder(graph, comparerName, {}).Build();
  ClassBuilder dict(graph, DictionaryName(key, value), {});
  dict.Int32("Version", int32_t(pairs.size()))
      .Member("Comparer", Generic(comparerName), Value::Of(comparer))
      .Int32("HashSize", DictionaryHashSize(pairs.size()));
  // An empty dictionary gets no KeyValuePairs member at all, and AsDictionary reads that as no
  // pairs.
  if (!pairs.empty()) {
    MemberType pairType = Generic(KeyValuePairName(key, value));
    std::vector<Value> items;
    items.reserve(pairs.size());
    // Each pair is built as a value type, since KeyValuePair`2 is a struct. Pairs keep the order
    // given, and repeated keys are not looked for.
    for (auto& [k, v] : pairs)
      items.push_back(Value::Of(ClassBuilder(graph, pairType.className, {})
                                    .Member("key", key, k)
                                    .Member("value", value, v)
                                    .Build(true)));
    Object& array = MakeArray(graph, pairType, std::move(items));
    // Added after the three fixed members, so it comes last in the layout; Build has to wait until
    // it is in.
    dict.Member("KeyValuePairs", ArrayOf(pairType), Value::Of(array));
  }
  return dict.Build();
}

Object& MakeEnum(Graph& graph, std::string enumType, std::string_view library, int32_t v) {
  // This is the wrapped form that AsEnum opens again: a value type with the number as its single
  // member.
  return ClassBuilder(graph, std::move(enumType), library).Int32("value__", v).Build(true);
}

}  // namespace Save::Nrbf
