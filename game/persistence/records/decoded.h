// What reading one record file gave: the record, or why there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/reader.h"

namespace Save {

enum class ReadStatus : uint8_t {
  Ok,
  Empty,       // no bytes (a fresh file)
  Unreadable,  // not a stream, or a member of the wrong kind or out of range
  OtherType,   // a readable record of another class
};

std::string_view ReadStatusName(ReadStatus s);

template <class T>
struct Decoded {
  ReadStatus status = ReadStatus::Empty;
  std::optional<T> value;
  std::string error;  // why, for the log

  bool ok() const { return status == ReadStatus::Ok; }
};

// Parses `bytes` and finds the root record of class `typeName`; the shared first half of every
// record's decoder. On failure `status` and `error` say why and the document is empty.
struct RootOf {
  ReadStatus status = ReadStatus::Empty;
  std::string error;
  std::optional<Nrbf::Document> document;
  Nrbf::Record root;
};
RootOf FindRoot(std::span<const uint8_t> bytes, std::string_view typeName);

}  // namespace Save
