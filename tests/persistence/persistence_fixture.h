// A fresh game world with a real storage folder and a settable clock, for the save managers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "game/core/world.h"

namespace persistence_test {

class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::temp_directory_path() /
            ("eighteen_saves_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
             info->name()) /
            "Data";
    std::filesystem::remove_all(m_dir.parent_path());
    m_storage = std::make_unique<eng::FileStorage>(m_dir.string());
    m_world = std::make_unique<game::World>();
    eng::Log::Clear();
    eng::Log::SetEcho(false);
  }
  void TearDown() override {
    m_world.reset();
    eng::Log::SetEcho(true);
    std::filesystem::remove_all(m_dir.parent_path());
  }
  // A new process on the same device: the managers start again from the files.
  void Restart() {
    m_world.reset();
    m_world = std::make_unique<game::World>();
  }
  // Overwrites a file's bytes in place, as a damaged disk would leave it.
  void Damage(const std::string& name, size_t from = 30) {
    auto bytes = m_storage->Read(name);
    ASSERT_TRUE(bytes && bytes->size() > from) << name;
    for (size_t i = from; i < bytes->size(); ++i) (*bytes)[i] = 0xEE;
    ASSERT_TRUE(m_storage->Write(name, *bytes));
  }
  bool SetClock(const char* iso) { return m_clock.SetIso(iso); }

  std::filesystem::path m_dir;
  std::unique_ptr<eng::FileStorage> m_storage;
  eng::ManualClock m_clock;
  std::unique_ptr<game::World> m_world;
};

}  // namespace persistence_test
