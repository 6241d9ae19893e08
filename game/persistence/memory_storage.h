// A storage folder kept in memory: what the save managers use when no engine runs (tools, tests
// that need no files), so that they never write outside the engine's own folder.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/services.h"

namespace Save {

class MemoryStorage : public eng::Storage {
 public:
  std::optional<eng::Bytes> Read(std::string_view name) override {
    auto it = m_files.find(name);
    if (it == m_files.end()) return std::nullopt;
    return it->second;
  }
  bool Write(std::string_view name, std::span<const uint8_t> data) override {
    m_files[std::string(name)] = eng::Bytes(data.begin(), data.end());
    return true;
  }
  bool Exists(std::string_view name) override { return m_files.count(name) != 0; }
  bool Remove(std::string_view name) override {
    auto it = m_files.find(name);
    if (it == m_files.end()) return false;
    m_files.erase(it);
    return true;
  }
  std::optional<eng::DateTime> LastWrite(std::string_view) override { return std::nullopt; }
  std::vector<std::string> List() override {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : m_files) out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, eng::Bytes, std::less<>> m_files;
};

}  // namespace Save
