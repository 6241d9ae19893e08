// Builds value graphs in the shapes the reference formatter gives our classes, enums and the
// generic collections (List`1, Queue`1, Dictionary`2, KeyValuePair`2).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/persistence/nrbf/model.h"

namespace Save::Nrbf {

// One class record, member by member, in declaration order.
class ClassBuilder {
 public:
  // An empty `library` makes a system class (mscorlib).
  ClassBuilder(Graph& graph, std::string name, std::string_view library);

  ClassBuilder& Bool(std::string member, bool v);
  ClassBuilder& Int32(std::string member, int32_t v);
  ClassBuilder& Int64(std::string member, int64_t v);
  ClassBuilder& Single(std::string member, float v);
  ClassBuilder& Double(std::string member, double v);
  ClassBuilder& Date(std::string member, DateTime v);
  // A new string object each time (the reference formatter shares only the same instance).
  ClassBuilder& String(std::string member, std::string v);
  // Any value under a declared type: a shared string, an object, null.
  ClassBuilder& Member(std::string member, MemberType type, Value v);
  // An enum member: an inline record with one `value__`.
  ClassBuilder& Enum(std::string member, std::string enumType, std::string_view library, int32_t v);

  // The finished record. `valueType` records are written inline where they are used.
  Object& Build(bool valueType = false);

 private:
  Graph& m_graph;
  ClassLayout m_layout;
  std::vector<Value> m_values;
};

// The name of a generic collection closed over its element types.
std::string ListName(const MemberType& element);
std::string QueueName(const MemberType& element);
std::string DictionaryName(const MemberType& key, const MemberType& value);
std::string KeyValuePairName(const MemberType& key, const MemberType& value);

// Member types of fields holding these collections.
MemberType ListType(const MemberType& element);
MemberType QueueType(const MemberType& element);  // a class of the System library
MemberType DictionaryType(const MemberType& key, const MemberType& value);

// The array record the runtime uses for T[] (primitive, string, object or typed BinaryArray).
Object& MakeArray(Graph& graph, const MemberType& element, std::vector<Value> items);

// List`1: `_items` (capacity = max(size, capacity), the tail null), `_size`, `_version` = size.
Object& MakeList(Graph& graph, const MemberType& element, std::vector<Value> items,
                 size_t capacity = 0);
// Queue`1 in its compact form: `_array` = the items, `_head` = `_tail` = 0, `_size`, `_version`.
Object& MakeQueue(Graph& graph, const MemberType& element, std::vector<Value> items);
// Dictionary`2 with pairs in insertion order: `Version`, `Comparer`, `HashSize` and, once it
// holds anything, `KeyValuePairs` (inline KeyValuePair`2 records).
Object& MakeDictionary(Graph& graph, const MemberType& key, const MemberType& value,
                       std::vector<std::pair<Value, Value>> pairs);
// An enum value: an inline record with one Int32 `value__`.
Object& MakeEnum(Graph& graph, std::string enumType, std::string_view library, int32_t v);

// The bucket count a runtime dictionary reaches after `count` insertions (0 when empty).
int32_t DictionaryHashSize(size_t count);

}  // namespace Save::Nrbf
