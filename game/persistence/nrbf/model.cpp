/*
 * Builds the objects of a graph and the type names that describe them. The Graph methods each put
 * a new object on the heap, hand it to m_objects and return a reference, which other objects can
 * then point to through a Value. Floating-point values are kept as raw bits. Of the name
 * functions, GenericName wraps the result of AssemblyQualifiedName once per type argument.
 */
#include "game/persistence/nrbf/model.h"

#include <cstring>

namespace Save::Nrbf {

// The reader takes 0 to mean that a type has no fixed width: it then decodes Char on its own,
// refuses the rest, and refuses arrays of such types.
size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return "System.Boolean";
    case PrimitiveType::Byte:
      return "System.Byte";
    case PrimitiveType::Char:
      return "System.Char";
    case PrimitiveType::Decimal:
      return "System.Decimal";
    case PrimitiveType::Double:
      return "System.Double";
    case PrimitiveType::Int16:
      return "System.Int16";
    case PrimitiveType::Int32:
      return "System.Int32";
    case PrimitiveType::Int64:
      return "System.Int64";
    case PrimitiveType::SByte:
      return "System.SByte";
    case PrimitiveType::Single:
      return "System.Single";
    case PrimitiveType::TimeSpan:
      return "System.TimeSpan";
    case PrimitiveType::DateTime:
      return "System.DateTime";
    case PrimitiveType::UInt16:
      return "System.UInt16";
    case PrimitiveType::UInt32:
      return "System.UInt32";
    case PrimitiveType::UInt64:
      return "System.UInt64";
    default:
      return {};
  }
}

// Exact, case-sensitive match; the first of two equal names wins, and -1 means no such member.
int ClassLayout::IndexOf(std::string_view member) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].name == member) return int(i);
  return -1;
}

Value Value::Single(float v) {
  uint32_t bits;
  // memcpy copies the bit pattern without breaking aliasing rules; 1.0f becomes 0x3F800000, and
  // the upper 32 bits of the stored value stay 0.
  std::memcpy(&bits, &v, 4);
  return Prim(PrimitiveType::Single, bits);
}

Value Value::Double(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return Prim(PrimitiveType::Double, bits);
}

const std::string& Object::TypeName() const {
  // A static empty string keeps the returned reference valid for strings and arrays, which have no
  // layout.
  static const std::string kNone;
  return layout ? layout->name : kNone;
}

Object& Graph::NewString(std::string text) {
  auto o = std::make_unique<Object>();
  o->kind = ObjectKind::String;
  o->text = std::move(text);
  // When the vector grows it moves the owning pointers, not the objects, so references given out
  // earlier stay valid.
  m_objects.push_back(std::move(o));
  return *m_objects.back();
}

// `values` must follow the order of layout->members; the counts are not compared here. The layout
// is shared, so many records of one class can hold the same one.
Object& Graph::NewClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values,
                        bool valueType) {
  auto o = std::make_unique<Object>();
  o->kind = ObjectKind::Class;
  o->layout = std::move(layout);
  o->values = std::move(values);
  o->valueType = valueType;
  m_objects.push_back(std::move(o));
  return *m_objects.back();
}

Object& Graph::NewArray(ArrayShape shape, MemberType element, std::vector<Value> items) {
  auto o = std::make_unique<Object>();
  o->kind = ObjectKind::Array;
  o->shape = shape;
  o->element = std::move(element);
  o->values = std::move(items);
  m_objects.push_back(std::move(o));
  return *m_objects.back();
}

std::string AssemblyQualifiedName(const MemberType& element) {
  std::string name;
  std::string_view library = kMscorlib;
  switch (element.kind) {
    case BinaryType::Primitive:
      name = PrimitiveTypeName(element.primitive);
      break;
    case BinaryType::String:
      name = "System.String";
      break;
    case BinaryType::Object:
      name = "System.Object";
      break;
    case BinaryType::SystemClass:
      name = element.className;
      break;
    case BinaryType::Class:
      name = element.className;
      library = element.library;
      break;
    default:  // arrays: "T[]" of the element, which the caller names itself
      name = element.className;
      break;
  }
  return name + ", " + std::string(library);
}

std::string GenericName(std::string_view base, const std::vector<MemberType>& arguments) {
  std::string out(base);
  out += '[';
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ',';
    // Each argument gets its own brackets because its qualified name contains commas: two
    // arguments give base[[A, lib],[B, lib]].
    out += '[';
    out += AssemblyQualifiedName(arguments[i]);
    out += ']';
  }
  out += ']';
  return out;
}

MemberType ArrayOf(const MemberType& element) {
  switch (element.kind) {
    case BinaryType::Primitive:
      return MemberType::PrimitiveArray(element.primitive);
    case BinaryType::String:
      return MemberType::StringArray();
    case BinaryType::SystemClass:
      return MemberType::SystemClass(element.className + "[]");
    case BinaryType::Class:
      return MemberType::Class(element.className + "[]", element.library);
    // Object elements, and elements that are arrays themselves, are declared as object[].
    default:
      return MemberType::ObjectArray();
  }
}

// A '+' counts as '.' on both sides, so "Save.A+B" equals "Save.A.B". The swap keeps the length,
// which is why differing sizes can fail at once.
bool SameTypeName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] == '+' ? '.' : a[i];
    char y = b[i] == '+' ? '.' : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace Save::Nrbf
