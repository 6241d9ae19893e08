#include "game/persistence/record_file.h"

#include "engine/core/log.h"

namespace Save {

void LogFileError(const std::string& name, const std::string& why) {
  eng::Log::Write("file Error: \"" + name + "\": " + why);
}

RecordFile::RecordFile(eng::Storage& storage, std::string name, Check isGood)
    : m_storage(storage), m_name(std::move(name)), m_isGood(std::move(isGood)) {}

bool RecordFile::Write(std::span<const uint8_t> bytes) {
  // The copy being replaced is kept only when it is a good record: a damaged file must never
  // push out the last good one.
  if (std::optional<std::vector<uint8_t>> current = ReadMain();
      current && !current->empty() && (!m_isGood || m_isGood(*current))) {
    if (!m_storage.Write(BackupName(), *current))
      LogFileError(BackupName(), "the backup copy could not be written");
  }
  if (!m_storage.Write(m_name, bytes)) {
    LogFileError(m_name, "write failed, the previous file is kept");
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> RecordFile::ReadMain() {
  return m_storage.Read(m_name);
}

std::optional<std::vector<uint8_t>> RecordFile::ReadBackup() {
  return m_storage.Read(BackupName());
}

void RecordFile::CreateIfMissing() {
  if (!m_storage.Exists(m_name) && !m_storage.Write(m_name, {}))
    LogFileError(m_name, "could not be created");
}

std::optional<eng::DateTime> RecordFile::LastWrite() {
  return m_storage.LastWrite(m_name);
}

}  // namespace Save
