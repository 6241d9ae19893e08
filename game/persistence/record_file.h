// One record file in the "Data" folder with the previous good copy kept beside it as "NAME.bak":
// a write that fails leaves the old file, a file that cannot be read falls back to the copy. A
// damaged file about to be replaced is kept once as "NAME.damaged", for a person to look at.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/services.h"
#include "game/persistence/records/decoded.h"

namespace Save {

class RecordFile {
 public:
  // What bytes hold for this file's kind: Ok is a good record (a copy worth keeping), Unreadable
  // a damaged file; a record of another type or no bytes are neither.
  using Check = std::function<ReadStatus(std::span<const uint8_t>)>;

  RecordFile(eng::Storage& storage, std::string name, Check check);

  const std::string& Name() const { return m_name; }
  std::string BackupName() const { return m_name + ".bak"; }
  std::string DamagedName() const { return m_name + ".damaged"; }

  // Replaces the file; the copy it replaces becomes the backup when it was good, and is kept as
  // the damaged copy (logged) when it was unreadable and no damaged copy is kept yet. False (and
  // logged) when the storage refused: the old file is still there.
  bool Write(std::span<const uint8_t> bytes);
  // The file's bytes (none when absent).
  std::optional<std::vector<uint8_t>> ReadMain();
  std::optional<std::vector<uint8_t>> ReadBackup();
  // An empty file when there is none, so a first start leaves every file in place.
  void CreateIfMissing();
  std::optional<eng::DateTime> LastWrite();

 private:
  void KeepDamaged(std::span<const uint8_t> bytes);

  eng::Storage& m_storage;
  std::string m_name;
  Check m_check;
};

// Logs one line about a file that could not be read or written.
void LogFileError(const std::string& name, const std::string& why);

// Decodes a record file: the main copy, else the backup (logged), else the main copy's failure.
// `decode(bytes)` gives a Decoded<T>.
template <class DecodeFn>
auto ReadWithFallback(RecordFile& file, DecodeFn decode, bool* usedBackup = nullptr) {
  std::optional<std::vector<uint8_t>> main = file.ReadMain();
  auto result = decode(main ? std::span<const uint8_t>(*main) : std::span<const uint8_t>());
  if (usedBackup) *usedBackup = false;
  if (result.ok()) return result;
  if (main && !main->empty()) LogFileError(file.Name(), result.error);
  std::optional<std::vector<uint8_t>> backup = file.ReadBackup();
  if (!backup || backup->empty()) return result;
  auto fallback = decode(std::span<const uint8_t>(*backup));
  if (!fallback.ok()) {
    LogFileError(file.BackupName(), fallback.error);
    return result;
  }
  LogFileError(file.Name(), "read from " + file.BackupName() + " instead");
  if (usedBackup) *usedBackup = true;
  return fallback;
}

}  // namespace Save
