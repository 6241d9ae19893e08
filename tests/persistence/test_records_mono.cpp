// The save records against the runtime's own BinaryFormatter (Mono): it reads every record we
// write with the same values, and we bind the records it writes. Skipped without Mono.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"
#include "tests/persistence/records_test_util.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

class RecordsMono : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("mcs") || !OnPath("mono")) return;
    fs::path source = fs::path(__FILE__).parent_path() / "mono" / "records_peer.cs";
    s_dir = fs::temp_directory_path() / ("records_mono_" + std::to_string(getpid()));
    fs::create_directories(s_dir);
    // GameLogic.exe: its assembly name is the library name our records are written under.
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
  // The peer's reading of our bytes, and its own record of the same values, printed alike.
  static void ExpectPeerReads(const std::string& name, const Bytes& ours) {
    WriteFile(s_dir / ("ours_" + name + ".bin"), ours);
    ASSERT_TRUE(Peer("dump " + (s_dir / ("ours_" + name + ".bin")).string(),
                     s_dir / ("ours_" + name + ".txt")))
        << ReadText(s_dir / ("ours_" + name + ".txt"));
    ASSERT_TRUE(Peer("dump-" + name, s_dir / ("own_" + name + ".txt")));
    std::string own = ReadText(s_dir / ("own_" + name + ".txt"));
    EXPECT_GT(own.size(), 100u);
    EXPECT_EQ(ReadText(s_dir / ("ours_" + name + ".txt")), own) << name;
  }

  static inline fs::path s_dir;
  static inline bool s_ready = false;
  static inline std::string s_failure;
};

TEST_F(RecordsMono, ItReadsEveryRecordWeWrite) {
  ExpectPeerReads("gamedata", Save::Codec::ToBytes(records_test::FilledGameData()));
  Save::AllData all;
  all.m_datas = {std::nullopt, records_test::FilledGameData(), std::nullopt, Save::GameData{}};
  ExpectPeerReads("alldata", Save::Codec::ToBytes(all));
  ExpectPeerReads("cloud", BaseData::Codec::ToBytes(records_test::FilledCloud()));
  BaseData::LocalData local;
  local.isSoundOn = false;
  local.m_advertising_date = Save::Nrbf::DateTime::Make(638505760890000000ull, 2);
  local.m_advertising_count = 2;
  local.m_isVisitLawyerOffice = true;
  local.m_language = "japanese";
  ExpectPeerReads("localdata", BaseData::Codec::ToBytes(local));
}

TEST_F(RecordsMono, WeBindEveryRecordItWrites) {
  // Its lists keep spare capacity, its queues were dequeued, its literals are shared.
  auto game = Save::Codec::DecodeGameData(ReadFile(s_dir / "gamedata.bin"));
  ASSERT_TRUE(game.ok()) << game.error;
  EXPECT_EQ(*game.value, records_test::FilledGameData());

  auto all = Save::Codec::DecodeAllData(ReadFile(s_dir / "alldata.bin"));
  ASSERT_TRUE(all.ok()) << all.error;
  ASSERT_EQ(all.value->m_datas.size(), 4u);
  EXPECT_FALSE(all.value->m_datas[0] || all.value->m_datas[2]);
  EXPECT_EQ(*all.value->m_datas[1], records_test::FilledGameData());
  EXPECT_EQ(*all.value->m_datas[3], Save::GameData{});

  auto cloud = BaseData::Codec::DecodeCloud(ReadFile(s_dir / "cloud.bin"));
  ASSERT_TRUE(cloud.ok()) << cloud.error;
  EXPECT_EQ(*cloud.value, records_test::FilledCloud());

  auto local = BaseData::Codec::DecodeLocalData(ReadFile(s_dir / "localdata.bin"));
  ASSERT_TRUE(local.ok()) << local.error;
  EXPECT_EQ(local.value->m_language, "japanese");
  EXPECT_EQ(local.value->m_advertising_count, 2);
  EXPECT_EQ(local.value->m_advertising_date.Ticks(), 638505760890000000ull);
}

}  // namespace
