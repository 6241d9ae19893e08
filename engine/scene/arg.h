// The argument a message by name may carry.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Node;

using Arg = std::variant<std::monostate, bool, int, float, std::string, std::vector<std::string>,
                         Vec3, Color, Node*>;

// Index of each alternative, for type checks of handlers.
enum class ArgType { None = 0, Bool, Int, Float, String, StringList, Vector, Colour, Object };

// There is no general body, so only the exact types specialised below have an answer; a double or
// a const char* must be turned into float or std::string first.
template <class A>
constexpr ArgType ArgTypeOf();
template <>
constexpr ArgType ArgTypeOf<bool>() {
  return ArgType::Bool;
}
template <>
constexpr ArgType ArgTypeOf<int>() {
  return ArgType::Int;
}
template <>
constexpr ArgType ArgTypeOf<float>() {
  return ArgType::Float;
}
template <>
constexpr ArgType ArgTypeOf<std::string>() {
  return ArgType::String;
}
template <>
constexpr ArgType ArgTypeOf<std::vector<std::string>>() {
  return ArgType::StringList;
}
template <>
constexpr ArgType ArgTypeOf<Vec3>() {
  return ArgType::Vector;
}
template <>
constexpr ArgType ArgTypeOf<Color>() {
  return ArgType::Colour;
}
template <>
constexpr ArgType ArgTypeOf<Node*>() {
  return ArgType::Object;
}

// The cast relies on ArgType listing its values in the order of Arg's alternatives: an int sits at
// index 2 and Int is 2. Change both lists together, or the types after the change are misreported.
inline ArgType TypeOf(const Arg& a) {
  return static_cast<ArgType>(a.index());
}
const char* ArgTypeName(ArgType t);

}  // namespace eng
