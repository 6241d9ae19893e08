/*
 * Turns the bytes of a stream into a document: a graph of objects, the libraries it names and its
 * root. Read hands the bytes to a Parser, whose Run does three passes that must keep their order.
 * Parse reads the records, descending into nested ones, and sets references aside in m_refs;
 * Resolve turns those ids into pointers once every object is known; CheckGraph then walks the
 * finished pointers to refuse cycles and excessive depth. Each step returns false on failure, and
 * the first message and its offset become the error in the result.
 */
#include "game/persistence/nrbf/reader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/persistence/nrbf/bytes.h"

namespace Save::Nrbf {
namespace {

std::string Hex(uint8_t v) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[v >> 4] + digits[v & 15];
}

// Code 4 is a gap in PrimitiveType. 17 and 18 (Null and String) pass here, but Primitive() refuses
// them when a value of that type has to be read.
bool IsPrimitiveCode(uint8_t v) {
  return v >= 1 && v <= 18 && v != 4;
}

// Holds the state of one read. The record, value and object counts are totals for the whole
// stream, so Run is meant to be called once per Parser.
class Parser {
 public:
  Parser(std::span<const uint8_t> bytes, const Limits& limits) : m_in(bytes), m_limits(limits) {}

  ReadResult Run(size_t size) {
    ReadResult result;
    if (size > m_limits.maxBytes) {
      result.error = "offset 0: input of " + std::to_string(size) + " bytes is over the limit of " +
                     std::to_string(m_limits.maxBytes);
      return result;
    }
    // The order matters: references hold null pointers until Resolve has run, and CheckGraph
    // follows those pointers. A failing pass stops the ones after it.
    if (Parse() && Resolve() && CheckGraph()) {
      // Moving the graph moves its list of owning pointers, not the objects, so the root and the
      // links between objects stay valid.
      result.document = std::move(m_doc);
    } else {
      result.error = "offset " + std::to_string(m_errorOffset) + ": " + m_error;
    }
    return result;
  }

 private:
  // Remembers a slot by owner and index. The owner's address is stable because the graph keeps
  // each object on the heap.
  struct PendingRef {
    Object* owner;
    size_t index;  // into owner->values; SIZE_MAX for the root
    int32_t id;
    size_t offset;
  };

  bool Fail(std::string message) { return FailAt(m_in.Offset(), std::move(message)); }
  bool FailAt(size_t offset, std::string message) {
    // The first error wins: it lies closest to the cause, and callers that merely pass a failure
    // on cannot overwrite it.
    if (m_error.empty()) {
      m_error = std::move(message);
      m_errorOffset = offset;
    }
    return false;
  }
  bool Truncated() { return Fail("input ends inside a record"); }

  bool U8(uint8_t& v) { return m_in.U8(v) || Truncated(); }
  bool I32(int32_t& v) { return m_in.I32(v) || Truncated(); }

  // A length-prefixed string; names must be valid UTF-8, values are mended.
  bool Text(std::string& out, bool name) {
    // Errors about the string point at its length prefix, not at the place where reading stopped.
    size_t at = m_in.Offset();
    uint32_t length;
    const char* bad;
    // `bad` tells the two failures apart: set for a malformed length, null when the input simply
    // ended.
    if (!m_in.Length7(length, bad)) return bad ? FailAt(at, bad) : Truncated();
    // Both checks come before the copy, so a false length cannot cause a large allocation. They
    // also mean the Bytes call below cannot fail.
    if (length > m_in.Remaining())
      return FailAt(at, "string of " + std::to_string(length) + " bytes runs past the input");
    if (length > m_limits.maxStringBytes)
      return FailAt(at, "string of " + std::to_string(length) + " bytes is over the limit");
    m_in.Bytes(length, out);
    if (IsValidUtf8(out)) return true;
    if (name) return FailAt(at, "name is not valid UTF-8");
    out = SanitizeUtf8(out);
    return true;
  }

  // Counts top-level and nested records alike, including libraries, nulls and the end record; the
  // header is not counted.
  bool CountRecord() {
    if (++m_records > m_limits.maxRecords) return Fail("more records than the limit");
    return true;
  }

  bool TakeValues(size_t n) {
    // m_values never exceeds maxValues, so the subtraction cannot wrap, whereas m_values + n
    // could. Callers ask before they allocate the values.
    if (n > m_limits.maxValues - m_values) return Fail("more values than the limit");
    m_values += n;
    return true;
  }

  // Makes the object findable by id, for references and for class records that reuse its metadata.
  // Id 0 and repeated ids are errors; negative ids are accepted.
  bool Register(Object& o, int32_t id, size_t at) {
    if (id == 0) return FailAt(at, "object id 0");
    if (m_objects.size() >= m_limits.maxObjects) return FailAt(at, "more objects than the limit");
    if (!m_objects.emplace(id, &o).second)
      return FailAt(at, "object id " + std::to_string(id) + " used twice");
    o.id = id;
    return true;
  }

  bool Parse() {
    uint8_t type;
    if (!U8(type)) return false;
    if (type != 0x00) return FailAt(0, "not a serialization stream (no header record)");
    // The header is 17 bytes: the type byte and four Int32 fields. headerId is read to move past
    // it and is not used.
    int32_t rootId, headerId, major, minor;
    if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0)
      return Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
    m_rootId = rootId;
    while (true) {
      size_t at = m_in.Offset();
      // Calls m_in directly rather than the U8 helper, to report a missing end record instead of a
      // truncated one.
      if (!m_in.U8(type)) return Fail("input ends before the end-of-message record");
      if (!CountRecord()) return false;
      switch (type) {
        case 0x0B:
          // The end record finishes the parse; bytes after it are not read.
          return true;
        case 0x0C:
          if (!Library()) return false;
          break;
        case 0x01:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x0F:
        case 0x10:
        case 0x11: {
          Object* o;
          // Depth starts at 0, and `false` marks the object as standing alone rather than written
          // inside another.
          if (!ObjectRecord(type, 0, false, at, o)) return false;
          break;
        }
        default:
          return FailAt(at, "record type " + Hex(type) + " not allowed at top level");
      }
    }
  }

  bool Library() {
    size_t at = m_in.Offset();
    int32_t id;
    std::string name;
    if (!I32(id) || !Text(name, false)) return false;
    // Libraries are kept by id, and class records that name the id later copy the library's name
    // into their layout.
    if (!m_doc.libraries.emplace(id, std::move(name)).second)
      return FailAt(at, "library id " + std::to_string(id) + " used twice");
    return true;
  }

  // An object record whose type byte was just read at `at`.
  bool ObjectRecord(uint8_t type, int depth, bool inlineRecord, size_t at, Object*& out) {
    // Bounds the recursion from here through ClassRecord or ArrayRecord to Nested and back, which
    // adds 1 per level. Without it, deeply nested input could exhaust the call stack.
    if (depth > m_limits.maxDepth) return FailAt(at, "records nested too deeply");
    switch (type) {
      case 0x01:
      case 0x04:
      case 0x05:
        return ClassRecord(type, depth, inlineRecord, out);
      case 0x06: {
        size_t idAt = m_in.Offset();
        int32_t id;
        std::string text;
        if (!I32(id) || !Text(text, false)) return false;
        out = &m_doc.graph.NewString(std::move(text));
        return Register(*out, id, idAt);
      }
      default:
        return ArrayRecord(type, depth, out);
    }
  }

  // Reads the extra data that follows a type code: a primitive code, a class name, or a class name
  // and library id. The remaining kinds have none.
  bool MemberTypeInfo(BinaryType kind, MemberType& t) {
    t.kind = kind;
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t p;
        if (!U8(p)) return false;
        if (!IsPrimitiveCode(p)) return Fail("unknown primitive type " + std::to_string(p));
        t.primitive = PrimitiveType(p);
        return true;
      }
      case BinaryType::SystemClass:
        return Text(t.className, true);
      case BinaryType::Class: {
        int32_t library;
        if (!Text(t.className, true) || !I32(library)) return false;
        // An id with no library record so far leaves the library name empty and does not stop the
        // read.
        if (auto it = m_doc.libraries.find(library); it != m_doc.libraries.end())
          t.library = it->second;
        return true;
      }
      default:
        return true;
    }
  }

  bool ClassRecord(uint8_t type, int depth, bool inlineRecord, Object*& out) {
    size_t idAt = m_in.Offset();
    int32_t id;
    if (!I32(id)) return false;
    std::shared_ptr<const ClassLayout> layout;
    // This form carries no names or types and borrows the layout of an earlier class record. If
    // object 5 was written in full, a record with metadata id 5 has the same members.
    if (type == 0x01) {
      int32_t metadataId;
      if (!I32(metadataId)) return false;
      auto it = m_objects.find(metadataId);
      if (it == m_objects.end() || it->second->kind != ObjectKind::Class)
        return Fail("class metadata id " + std::to_string(metadataId) + " names no class record");
      layout = it->second->layout;
    } else {
      auto made = std::make_shared<ClassLayout>();
      made->system = type == 0x04;
      int32_t count;
      if (!Text(made->name, true) || !I32(count)) return false;
      // Each member takes at least one byte for its name, so a count above the bytes left cannot
      // be true. Checking it first keeps the resize below small.
      if (count < 0 || size_t(count) > m_limits.maxMembers || size_t(count) > m_in.Remaining())
        return Fail("member count " + std::to_string(count) + " out of range");
      made->members.resize(size_t(count));
      for (MemberInfo& m : made->members)
        if (!Text(m.name, true)) return false;
      // The stream lists every type code first and the extra data for all members after that,
      // hence two loops.
      std::vector<uint8_t> kinds(made->members.size());
      for (uint8_t& k : kinds) {
        if (!U8(k)) return false;
        if (k > 7) return Fail("unknown member type " + std::to_string(k));
      }
      for (size_t i = 0; i < kinds.size(); ++i)
        if (!MemberTypeInfo(BinaryType(kinds[i]), made->members[i].type)) return false;
      if (type == 0x05) {
        int32_t library;
        if (!I32(library)) return false;
        if (auto it = m_doc.libraries.find(library); it != m_doc.libraries.end())
          made->library = it->second;
      }
      layout = std::move(made);
    }
    size_t count = layout->members.size();
    if (!TakeValues(count)) return false;
    // The value vector gets its final size here and is filled in place, so the indexes stored in
    // m_refs stay correct.
    Object& o = m_doc.graph.NewClass(layout, std::vector<Value>(count), inlineRecord);
    // Registering before the members are read lets a nested record of the same class, such as the
    // next node of a list, name this id for its metadata.
    if (!Register(o, id, idAt)) return false;
    out = &o;
    for (size_t i = 0; i < count; ++i) {
      const MemberType& t = layout->members[i].type;
      // Members declared primitive are bare bytes with no record header; the other kinds come as a
      // record, read by Nested.
      if (t.kind == BinaryType::Primitive) {
        if (!Primitive(t.primitive, o.values[i])) return false;
      } else {
        uint32_t run = 0;
        if (!Nested(o, i, depth, false, run)) return false;
      }
    }
    return true;
  }

  bool Primitive(PrimitiveType type, Value& out) {
    if (size_t size = PrimitiveSize(type)) {
      uint64_t bits;
      if (!m_in.Raw(size, bits)) return Truncated();
      // Bits are stored zero-extended: Int32 -1 becomes 0xFFFFFFFF, the same form Value::Int32
      // produces.
      out = Value::Prim(type, bits);
      return true;
    }
    if (type == PrimitiveType::Char) {
      uint8_t lead;
      if (!U8(lead)) return false;
      // A Char is UTF-8, and its lead byte gives the length. E2 means 3 bytes, so E2 82 AC is read
      // whole and decodes to 0x20AC. Bytes that do not decode become U+FFFD.
      size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
      std::string bytes(1, char(lead)), rest;
      if (!m_in.Bytes(n - 1, rest)) return Truncated();
      bytes += rest;
      char32_t cp;
      if (DecodeUtf8(bytes, cp) != n) cp = 0xFFFD;
      out = Value::Prim(type, cp);
      return true;
    }
    return Fail("primitive type " + std::to_string(int(type)) + " is not supported");
  }

  // The record standing for owner->values[index]. In arrays a null run sets `run` instead.
  bool Nested(Object& owner, size_t index, int depth, bool inArray, uint32_t& run) {
    while (true) {
      size_t at = m_in.Offset();
      uint8_t type;
      if (!U8(type)) return false;
      if (!CountRecord()) return false;
      switch (type) {
        case 0x0C:
          if (!Library()) return false;
          // A library record may come just before the class that needs it. It fills no slot, so
          // the loop goes on to the next record.
          continue;
        case 0x0A:
          owner.values[index] = Value::Null();
          return true;
        case 0x0D:
        case 0x0E: {
          if (!inArray) return FailAt(at, "null run outside an array");
          if (type == 0x0D) {
            uint8_t n;
            if (!U8(n)) return false;
            run = n;
          } else {
            int32_t n;
            if (!I32(n)) return false;
            if (n < 0) return FailAt(at, "negative null run");
            run = uint32_t(n);
          }
          // A run of 0 must fail, since ArrayRecord takes run == 0 to mean that one item was
          // stored.
          if (run == 0) return FailAt(at, "empty null run");
          return true;
        }
        case 0x09: {
          int32_t id;
          if (!I32(id)) return false;
          // The target may come later in the stream, so the slot gets an object value with a null
          // pointer until Resolve fills it in.
          owner.values[index] = Value{Value::Kind::Object, PrimitiveType::Null, 0, nullptr};
          m_refs.push_back({&owner, index, id, at});
          return true;
        }
        case 0x08: {
          uint8_t p;
          if (!U8(p)) return false;
          if (!IsPrimitiveCode(p)) return FailAt(at, "unknown primitive type " + std::to_string(p));
          return Primitive(PrimitiveType(p), owner.values[index]);
        }
        case 0x01:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x0F:
        case 0x10:
        case 0x11: {
          Object* o;
          // `true` marks a class record as a value type written in place. Resolve clears the mark
          // if something else refers to the object by id.
          if (!ObjectRecord(type, depth + 1, true, at, o)) return false;
          owner.values[index] = Value::Of(*o);
          return true;
        }
        default:
          return FailAt(at, "record type " + Hex(type) + " not allowed here");
      }
    }
  }

  bool ArrayRecord(uint8_t type, int depth, Object*& out) {
    size_t idAt = m_in.Offset();
    int32_t id, length;
    if (!I32(id)) return false;
    ArrayShape shape;
    MemberType element;
    if (type == 0x07) {
      uint8_t arrayType, kind;
      int32_t rank;
      if (!U8(arrayType) || !I32(rank)) return false;
      if (arrayType != 0) return Fail("array kind " + std::to_string(arrayType) + " not supported");
      // With a single-dimension array of rank 1 there is exactly one length to read and no lower
      // bounds.
      if (rank != 1) return Fail("array rank " + std::to_string(rank) + " not supported");
      if (!I32(length) || !U8(kind)) return false;
      if (kind > 7) return Fail("unknown element type " + std::to_string(kind));
      if (!MemberTypeInfo(BinaryType(kind), element)) return false;
      shape = ArrayShape::Binary;
    } else {
      if (!I32(length)) return false;
      if (type == 0x0F) {
        uint8_t p;
        if (!U8(p)) return false;
        if (!IsPrimitiveCode(p)) return Fail("unknown primitive type " + std::to_string(p));
        element = MemberType::Primitive(PrimitiveType(p));
        shape = ArrayShape::SinglePrimitive;
      } else if (type == 0x10) {
        element = MemberType::Object();
        shape = ArrayShape::SingleObject;
      } else if (type == 0x11) {
        element = MemberType::String();
        shape = ArrayShape::SingleString;
      } else {
        return Fail("record type " + Hex(type) + " not allowed here");
      }
    }
    if (length < 0 || size_t(length) > m_limits.maxArrayLength)
      return Fail("array length " + std::to_string(length) + " out of range");
    const auto n = size_t(length);
    bool rawItems = element.kind == BinaryType::Primitive;
    size_t itemSize = rawItems ? PrimitiveSize(element.primitive) : 0;
    if (rawItems && !itemSize) return Fail("array of a variable-size primitive");
    // Dividing avoids the overflow that n * itemSize could cause. With 100 bytes left and 8-byte
    // items, at most 12 items are accepted.
    if (rawItems && n > m_in.Remaining() / itemSize) return Fail("array runs past the input");
    if (!TakeValues(n)) return false;
    // `element` is moved away here, so the code below uses a.element. Items start as null, which
    // is why a null run only has to skip over them.
    Object& a = m_doc.graph.NewArray(shape, std::move(element), std::vector<Value>(n));
    if (!Register(a, id, idAt)) return false;
    out = &a;
    if (rawItems) {
      for (Value& v : a.values)
        if (!Primitive(a.element.primitive, v)) return false;
      return true;
    }
    for (size_t i = 0; i < n;) {
      uint32_t run = 0;
      size_t at = m_in.Offset();
      if (!Nested(a, i, depth, true, run)) return false;
      // For length 5 with one object followed by a run of 4, i is 1 and n - i is 4, so the run
      // fits and i becomes 5. A run of 5 would be refused.
      if (!run) {
        ++i;
      } else if (run > n - i) {
        return FailAt(at, "null run past the end of the array");
      } else {
        i += run;
      }
    }
    return true;
  }

  bool Resolve() {
    // Runs after the whole stream is read, so references to later objects resolve just like those
    // to earlier ones.
    for (const PendingRef& r : m_refs) {
      auto it = m_objects.find(r.id);
      if (it == m_objects.end())
        return FailAt(r.offset, "reference to missing object id " + std::to_string(r.id));
      // A record written inline but referenced again is kept as one shared object, so that
      // writing the graph again cannot copy it once per reference.
      it->second->valueType = false;
      r.owner->values[r.index] = Value::Of(*it->second);
    }
    auto root = m_objects.find(m_rootId);
    if (root == m_objects.end())
      return FailAt(1, "root object id " + std::to_string(m_rootId) + " not in the stream");
    m_doc.root = root->second;
    return true;
  }

  // Refuses cycles (when asked) and chains of objects deeper than the limit, without recursion.
  bool CheckGraph() {
    // Height is the number of objects on the longest chain down from an object, so a leaf has 1.
    // Finished heights are kept, and an object shared by many owners is walked once.
    std::unordered_map<const Object*, int> height;  // -1 while on the path
    struct Frame {
      const Object* object;
      size_t next;
      int tallest;
    };
    std::vector<Frame> path;
    // Starts from each object, not just the root, so that parts the root does not reach are
    // checked too.
    for (size_t i = 0; i < m_doc.graph.Size(); ++i) {
      const Object* start = &m_doc.graph.At(i);
      if (height.count(start)) continue;
      height[start] = -1;
      path.push_back({start, 0, 0});
      while (!path.empty()) {
        Frame& f = path.back();
        if (f.next < f.object->values.size()) {
          const Value& v = f.object->values[f.next++];
          if (!v.IsObject()) continue;
          auto [it, fresh] = height.emplace(v.object, -1);
          if (fresh) {
            // Stops a long chain while going down, before the path itself grows past the limit.
            if (int(path.size()) >= m_limits.maxDepth)
              return FailAt(0, "objects nested deeper than " + std::to_string(m_limits.maxDepth));
            // The push may reallocate `path` and leave `f` dangling, so `f` must not be used
            // between here and the `continue`.
            path.push_back({v.object, 0, 0});
          } else if (it->second < 0) {
            if (m_limits.refuseCycles)
              return FailAt(0, "object " + std::to_string(v.object->id) + " refers to itself");
          } else {
            f.tallest = std::max(f.tallest, it->second);
          }
          continue;
        }
        int h = f.tallest + 1;
        // Catches depth that the path length misses. With a limit of 3, if c -> d was already
        // walked (height 2), then a -> b -> c has a path of just 2 objects, but a gets height 4.
        if (h > m_limits.maxDepth)
          return FailAt(0, "objects nested deeper than " + std::to_string(m_limits.maxDepth));
        height[f.object] = h;
        path.pop_back();
        if (!path.empty()) path.back().tallest = std::max(path.back().tallest, h);
      }
    }
    return true;
  }

  ByteReader m_in;
  // A reference, so the caller's limits must outlive the parser; in Read both last for the whole
  // call.
  const Limits& m_limits;
  Document m_doc;
  std::string m_error;
  size_t m_errorOffset = 0;
  int32_t m_rootId = 0;
  size_t m_records = 0;
  size_t m_values = 0;
  std::unordered_map<int32_t, Object*> m_objects;
  std::vector<PendingRef> m_refs;
};

}  // namespace

ReadResult Read(std::span<const uint8_t> bytes, const Limits& limits) {
  return Parser(bytes, limits).Run(bytes.size());
}

}  // namespace Save::Nrbf
