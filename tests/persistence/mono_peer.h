// A C# peer built with Mono's compiler and run on Mono, for the interoperability tests of the save
// format. A suite derives from MonoPeer<Suite> and names its peer source; without Mono it skips.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace mono_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

// `Suite` provides `static const char* PeerSource()`, a file in tests/persistence/mono/.
template <class Suite>
class MonoPeer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("mcs") || !OnPath("mono")) return;
    fs::path source = fs::path(__FILE__).parent_path() / "mono" / Suite::PeerSource();
    if (!fs::exists(source)) return;
    s_dir = fs::temp_directory_path() /
            (fs::path(Suite::PeerSource()).stem().string() + "_" + std::to_string(getpid()));
    fs::create_directories(s_dir);
    // The peer must be GameLogic.exe: its assembly name is the library name of our classes.
    std::string build = "mcs -nologo -out:" + (s_dir / "GameLogic.exe").string() + " " +
                        source.string() + " >" + (s_dir / "mcs.log").string() + " 2>&1";
    if (std::system(build.c_str()) != 0) {
      s_failure = "mcs failed: " + ReadText(s_dir / "mcs.log");
      return;
    }
    if (!Peer("write " + s_dir.string(), s_dir / "write.log")) {
      s_failure = "peer write failed: " + ReadText(s_dir / "write.log");
      return;
    }
    s_ready = true;
  }

  static void TearDownTestSuite() {
    if (!s_dir.empty()) fs::remove_all(s_dir);
  }

  void SetUp() override {
    if (!s_failure.empty()) FAIL() << s_failure;
    if (!s_ready) GTEST_SKIP() << "Mono (mcs, mono) is not installed";
  }

  // Local times stay as they are only when the peer's zone is UTC.
  static bool Peer(const std::string& args, const fs::path& out) {
    std::string cmd = "TZ=UTC mono " + (s_dir / "GameLogic.exe").string() + " " + args + " >" +
                      out.string() + " 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  static inline fs::path s_dir;
  static inline bool s_ready = false;
  static inline std::string s_failure;
};

}  // namespace mono_test
