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

// What is left to read in a damaged file ("NAME.damaged", kept by the game before it replaced
// the file): why it is damaged, its size, the record's members as far as the stream parses (or
// none), and every run of text in it (names of endings, the player's names).
std::string DamagedDumpJson(std::span<const uint8_t> bytes, const std::string& why);

// args exclude "eighteen save": "dump FILE". Exit status: 0 printed, 1 not a record (or
// unreadable file), 2 bad usage. A file named "*.damaged" that is no good record prints
// DamagedDumpJson instead, with status 0.
int SaveDumpMain(const std::vector<std::string>& args);

}  // namespace tool
