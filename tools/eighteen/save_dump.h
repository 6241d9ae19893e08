// `eighteen save dump FILE`: prints a save slot or record file as JSON, its type and members.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tool {

// The JSON text of one record file's bytes, or none with `error` saying why it is not a record.
std::optional<std::string> SaveDumpJson(std::span<const uint8_t> bytes, std::string& error);

// args exclude "eighteen save": "dump FILE". Exit status: 0 printed, 1 not a record (or
// unreadable file), 2 bad usage.
int SaveDumpMain(const std::vector<std::string>& args);

}  // namespace tool
