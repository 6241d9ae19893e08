#include "game/persistence/record_file.h"

#include "engine/core/log.h"

namespace Save {

void LogFileError(const std::string& name, const std::string& why) {
  eng::Log::Write("file Error: \"" + name + "\": " + why);
}

RecordFile::RecordFile(eng::Storage& storage, std::string name, Check check)
    : m_storage(storage), m_name(std::move(name)), m_check(std::move(check)) {}

bool RecordFile::Write(std::span<const uint8_t> bytes) {
  // The copy being replaced is kept only when it is a good record: a damaged file must never
  // push out the last good one. A damaged one is kept apart, once: what it still holds (endings,
  // crystals, hints) is lost for the game but not for a person with `eighteen save dump`.
  if (std::optional<std::vector<uint8_t>> current = ReadMain(); current && !current->empty()) {
    ReadStatus status = m_check ? m_check(*current) : ReadStatus::Ok;
    if (status == ReadStatus::Ok) {
      if (!m_storage.Write(BackupName(), *current))
        LogFileError(BackupName(), "the backup copy could not be written");
    } else if (status == ReadStatus::Unreadable) {
      KeepDamaged(*current);
    }
  }
  if (!m_storage.Write(m_name, bytes)) {
    LogFileError(m_name, "write failed, the previous file is kept");
    return false;
  }
  return true;
}

void RecordFile::KeepDamaged(std::span<const uint8_t> bytes) {
  if (m_storage.Exists(DamagedName())) {
    LogFileError(m_name, "damaged and replaced; an earlier damaged copy stays in " + DamagedName());
  } else if (m_storage.Write(DamagedName(), bytes)) {
    LogFileError(m_name, "damaged and replaced; its bytes are kept in " + DamagedName());
  } else {
    LogFileError(DamagedName(), "the damaged copy could not be written");
  }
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
