// Serialises a value graph to MS-NRBF bytes in the reference formatter's layout: the root first,
// referenced objects after it in the order they were first referenced, metadata reused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/nrbf/model.h"

namespace Save::Nrbf {

struct WriteResult {
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// The same graph always gives the same bytes. Fails (with a message) on a graph that does not
// fit its own layouts: a member count or a primitive type that does not match, and the like.
WriteResult Write(const Object& root);

}  // namespace Save::Nrbf
