// Helpers for engine tests: a throwaway assets folder with files written by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/app/harness.h"
#include "engine/core/log.h"

namespace testutil {

class TempAssets {
 public:
  TempAssets() {
    std::random_device rd;
    m_dir = std::filesystem::temp_directory_path() /
            ("eighteen-assets-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  void Write(const std::string& rel, const std::string& text) const {
    auto p = m_dir / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Dir() const { return m_dir.string(); }

 private:
  std::filesystem::path m_dir;
};

// A harness over a scene written inline; manifests as given (empty: none).
inline eng::HarnessOptions Options(const TempAssets& a, const std::string& scene) {
  a.Write("test.scene.xml", scene);
  eng::HarnessOptions o;
  o.assets_dir = a.Dir();
  o.scene = "test.scene.xml";
  return o;
}

// Keeps the log quiet and empty for one test.
struct QuietLog {
  QuietLog() {
    eng::Log::Clear();
    eng::Log::SetEcho(false);
  }
  ~QuietLog() { eng::Log::SetEcho(true); }
};

}  // namespace testutil
