// The generic MS-NRBF record parser: bytes to a value graph with references resolved, under hard
// limits. It never creates a type named in the stream and ignores library names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "game/persistence/nrbf/model.h"

namespace Save::Nrbf {

// Our records are a few kilobytes; the limits leave room while keeping hostile input cheap.
struct Limits {
  size_t maxBytes = 8u << 20;        // whole input
  size_t maxRecords = 1'000'000;     // records of any kind, nested ones included
  size_t maxObjects = 200'000;       // objects with an id
  size_t maxValues = 2'000'000;      // member values and array items, all objects together
  size_t maxStringBytes = 1u << 20;  // one string or name
  size_t maxArrayLength = 1u << 20;  // one array
  size_t maxMembers = 4096;          // one class
  int maxDepth = 64;                 // inline records in records, and chains of references
  bool refuseCycles = true;          // an object that reaches itself
};

// What a stream holds: the objects, the root, and the library names seen (informative only).
struct Document {
  Graph graph;
  const Object* root = nullptr;
  std::map<int32_t, std::string> libraries;
};

struct ReadResult {
  std::optional<Document> document;
  std::string error;  // "offset N: what" on failure
  bool ok() const { return document.has_value(); }
};

// Reads one stream. Bytes after its MessageEnd are ignored (a file may keep a stale tail).
ReadResult Read(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace Save::Nrbf
