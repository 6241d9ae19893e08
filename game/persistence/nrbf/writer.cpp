/*
 * Turns a graph of objects into one byte stream, breadth first. Write makes a fresh Serializer,
 * whose Run puts out the header and then takes objects off a queue until it is empty or an error
 * is noted. Writing an object's values can queue further objects, with only a reference going out
 * at that point, while strings and value types are written in place. Objects and libraries draw
 * their ids from one counter, so the order of writing decides the ids. The first error sticks and
 * leaves the result without bytes.
 */
#include "game/persistence/nrbf/writer.h"

#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "game/persistence/nrbf/bytes.h"

namespace Save::Nrbf {
namespace {

// The byte that opens a record. Primitive members and primitive array items go out bare, without
// one, because the metadata before them already gives their type.
enum RecordType : uint8_t {
  kHeader = 0x00,
  kClassWithId = 0x01,
  kSystemClassWithMembersAndTypes = 0x04,
  kClassWithMembersAndTypes = 0x05,
  kBinaryObjectString = 0x06,
  kBinaryArray = 0x07,
  kMemberPrimitiveTyped = 0x08,
  kMemberReference = 0x09,
  kObjectNull = 0x0A,
  kMessageEnd = 0x0B,
  kBinaryLibrary = 0x0C,
  kObjectNullMultiple256 = 0x0D,
  kObjectNullMultiple = 0x0E,
  kArraySinglePrimitive = 0x0F,
  kArraySingleObject = 0x10,
  kArraySingleString = 0x11,
};

// Inline value types nest only as deep as a value type holds another one.
constexpr int kMaxInlineDepth = 64;
// Far above any record of ours; stops a graph that shares value types from multiplying.
constexpr size_t kMaxOutput = 64u << 20;

// Holds the state of a single run. The maps and the queue keep plain pointers into the graph, so
// it must stay alive and unchanged until Run returns.
class Serializer {
 public:
  WriteResult Run(const Object& root) {
    m_out.U8(kHeader);
    m_out.I32(1);   // root id
    m_out.I32(-1);  // header id
    m_out.I32(1);   // major version
    m_out.I32(0);   // minor version
    // The counter starts at 1, so the root gets the id the header has just named. Taking another
    // id before this line would break that link.
    m_ids[&root] = m_nextId++;
    m_pending.push_back(&root);
    while (m_error.empty() && !m_pending.empty()) {
      const Object* next = m_pending.front();
      m_pending.pop_front();
      // The id was assigned when the object was queued. Depth restarts at 0 because it counts
      // value types inside value types, not references.
      WriteObject(*next, m_ids[next], 0);
    }
    m_out.U8(kMessageEnd);
    WriteResult result;
    result.error = std::move(m_error);
    if (result.error.empty()) result.bytes = m_out.Take();
    return result;
  }

 private:
  bool Fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    return false;
  }

  // Writes the library's record the first time its name is seen. The record lands wherever the
  // output stands, so callers must ask for a library before they start a record that mentions it;
  // a later call only looks the id up.
  int32_t Library(const std::string& name) {
    auto it = m_libraries.find(name);
    if (it != m_libraries.end()) return it->second;
    int32_t id = m_nextId++;
    m_libraries.emplace(name, id);
    m_out.U8(kBinaryLibrary);
    m_out.I32(id);
    m_out.LengthPrefixed(name);
    return id;
  }

  bool WriteObject(const Object& o, int32_t id, int depth) {
    switch (o.kind) {
      case ObjectKind::String:
        m_out.U8(kBinaryObjectString);
        m_out.I32(id);
        m_out.LengthPrefixed(o.text);
        return true;
      case ObjectKind::Class:
        return WriteClass(o, id, depth);
      case ObjectKind::Array:
        return WriteArray(o, id, depth);
    }
    return Fail("unknown object kind");
  }

  // The zero byte keeps the two parts apart: library "ab" with class "c" and library "a" with
  // class "bc" give different keys.
  static std::string MetadataKey(const ClassLayout& l) {
    return (l.system ? std::string("\x01") : l.library) + '\0' + l.name;
  }

  // Writes full metadata, or only the id of an earlier object that carried the same metadata. If
  // object 1 wrote it, object 3 of an equal layout starts with the type byte, 3 and 1, and its
  // values follow directly.
  bool WriteClass(const Object& o, int32_t id, int depth) {
    if (!o.layout) return Fail("class object without a layout");
    const ClassLayout& layout = *o.layout;
    if (layout.members.size() != o.values.size())
      return Fail(layout.name + ": " + std::to_string(o.values.size()) + " values for " +
                  std::to_string(layout.members.size()) + " members");
    std::string key = MetadataKey(layout);
    auto known = m_metadata.find(key);
    // An equal name is not enough: a reader takes the member list from the earlier record, so the
    // whole layout has to match.
    if (known != m_metadata.end() && *known->second.second == layout) {
      m_out.U8(kClassWithId);
      m_out.I32(id);
      m_out.I32(known->second.first);
    } else {
      int32_t libraryId = 0;
      if (!layout.system) libraryId = Library(layout.library);
      // These records must be out before the type byte below, or they would land inside the class
      // record. WriteAdditionalInfo asks again later and gets the stored ids.
      for (const MemberInfo& m : layout.members)
        if (m.type.kind == BinaryType::Class) Library(m.type.library);
      m_out.U8(layout.system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      m_out.I32(id);
      m_out.LengthPrefixed(layout.name);
      m_out.I32(int32_t(layout.members.size()));
      for (const MemberInfo& m : layout.members) m_out.LengthPrefixed(m.name);
      for (const MemberInfo& m : layout.members) m_out.U8(uint8_t(m.type.kind));
      for (const MemberInfo& m : layout.members) WriteAdditionalInfo(m.type);
      if (!layout.system) m_out.I32(libraryId);
      // Only the first layout under a key is remembered; one that differs from it is written in
      // full each time.
      if (known == m_metadata.end()) m_metadata.emplace(key, std::make_pair(id, &layout));
    }
    for (size_t i = 0; i < layout.members.size(); ++i) {
      const MemberType& type = layout.members[i].type;
      const Value& v = o.values[i];
      if (type.kind == BinaryType::Primitive) {
        // The value carries no type of its own in the stream, so one of another type would be
        // misread and could shift everything after it.
        if (!v.IsPrimitive() || v.type != type.primitive)
          return Fail(layout.name + "." + layout.members[i].name + ": not a " +
                      std::string(PrimitiveTypeName(type.primitive)));
        if (!WritePrimitive(v)) return false;
      } else if (!WriteRecordValue(v, depth)) {
        return false;
      }
    }
    return true;
  }

  void WriteAdditionalInfo(const MemberType& t) {
    switch (t.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        m_out.U8(uint8_t(t.primitive));
        break;
      case BinaryType::SystemClass:
        m_out.LengthPrefixed(t.className);
        break;
      case BinaryType::Class:
        m_out.LengthPrefixed(t.className);
        m_out.I32(Library(t.library));
        break;
      default:
        break;
    }
  }

  bool WritePrimitive(const Value& v) {
    size_t size = PrimitiveSize(v.type);
    if (!size) return Fail("primitive type " + std::to_string(int(v.type)) + " is not written");
    m_out.Raw(v.bits, size);
    return true;
  }

  // A value where a record stands: null, a boxed primitive, a string, an inline value type or
  // a reference to an object written later.
  bool WriteRecordValue(const Value& v, int depth) {
    if (v.IsNull()) {
      m_out.U8(kObjectNull);
      return true;
    }
    if (v.IsPrimitive()) {
      m_out.U8(kMemberPrimitiveTyped);
      m_out.U8(uint8_t(v.type));
      return WritePrimitive(v);
    }
    const Object& o = *v.object;
    // Tested before the kind, so a string or queued object met again becomes a reference. Ids are
    // assigned before members are written, which is what ends a cycle.
    if (auto it = m_ids.find(&o); it != m_ids.end()) {
      m_out.U8(kMemberReference);
      m_out.I32(it->second);
      return true;
    }
    if (o.kind == ObjectKind::String) {
      // The string goes out here, and later uses of the same object refer back to it. Two objects
      // with equal text are written separately.
      int32_t id = m_nextId++;
      m_ids[&o] = id;
      return WriteObject(o, id, depth);
    }
    if (o.kind == ObjectKind::Class && o.valueType) {
      if (depth >= kMaxInlineDepth) return Fail("value types nested too deeply");
      if (m_out.Bytes().size() > kMaxOutput) return Fail("output over the size limit");
      // A value type is written out at each use, so its id stays out of m_ids. The id is negative
      // but still uses up the counter: with m_nextId at 5 this gives -5, and the next id is 6.
      int32_t id = -(m_nextId++);
      return WriteClass(o, id, depth + 1);
    }
    int32_t id = m_nextId++;
    m_ids[&o] = id;
    m_pending.push_back(&o);
    m_out.U8(kMemberReference);
    m_out.I32(id);
    return true;
  }

  bool WriteArray(const Object& a, int32_t id, int depth) {
    const auto length = int32_t(a.values.size());
    switch (a.shape) {
      case ArrayShape::SinglePrimitive: {
        if (!PrimitiveSize(a.element.primitive)) return Fail("primitive array of a variable type");
        m_out.U8(kArraySinglePrimitive);
        m_out.I32(id);
        m_out.I32(length);
        m_out.U8(uint8_t(a.element.primitive));
        for (const Value& v : a.values) {
          if (!v.IsPrimitive() || v.type != a.element.primitive)
            return Fail("primitive array item of another type");
          WritePrimitive(v);
        }
        return true;
      }
      case ArrayShape::SingleObject:
      case ArrayShape::SingleString:
        m_out.U8(a.shape == ArrayShape::SingleObject ? kArraySingleObject : kArraySingleString);
        m_out.I32(id);
        m_out.I32(length);
        return WriteItems(a, depth);
      case ArrayShape::Binary: {
        const MemberType& e = a.element;
        // As in WriteClass, the library record has to come before the array record begins.
        if (e.kind == BinaryType::Class) Library(e.library);
        m_out.U8(kBinaryArray);
        m_out.I32(id);
        m_out.U8(0);   // single
        m_out.I32(1);  // rank
        m_out.I32(length);
        m_out.U8(uint8_t(e.kind));
        WriteAdditionalInfo(e);
        if (e.kind == BinaryType::Primitive) {
          for (const Value& v : a.values) {
            if (!v.IsPrimitive() || v.type != e.primitive)
              return Fail("primitive array item of another type");
            WritePrimitive(v);
          }
          return true;
        }
        return WriteItems(a, depth);
      }
    }
    return Fail("unknown array shape");
  }

  // Items as records, with runs of nulls folded into one record.
  bool WriteItems(const Object& a, int depth) {
    // Nulls are only counted until another item comes. Three nulls, a string and 300 nulls give a
    // short record with 3, the string, and a long record with 300.
    size_t nulls = 0;
    auto flush = [&] {
      if (nulls == 1) {
        m_out.U8(kObjectNull);
      } else if (nulls > 1 && nulls < 256) {
        m_out.U8(kObjectNullMultiple256);
        m_out.U8(uint8_t(nulls));
      } else if (nulls >= 256) {
        m_out.U8(kObjectNullMultiple);
        m_out.I32(int32_t(nulls));
      }
      nulls = 0;
    };
    for (const Value& v : a.values) {
      if (v.IsNull()) {
        ++nulls;
        continue;
      }
      flush();
      if (!WriteRecordValue(v, depth)) return false;
    }
    // A run at the end has no later item to flush it; without this call the array would hold fewer
    // items than its declared length.
    flush();
    return true;
  }

  ByteWriter m_out;
  std::string m_error;
  int32_t m_nextId = 1;
  // Only looked up by address, never walked, so hash order cannot affect the bytes.
  std::unordered_map<const Object*, int32_t> m_ids;
  std::map<std::string, int32_t> m_libraries;
  // The id is that of the object whose record carried the metadata; it is negative when that was
  // an inline value type.
  std::map<std::string, std::pair<int32_t, const ClassLayout*>> m_metadata;
  std::deque<const Object*> m_pending;
};

}  // namespace

WriteResult Write(const Object& root) {
  return Serializer().Run(root);
}

}  // namespace Save::Nrbf
