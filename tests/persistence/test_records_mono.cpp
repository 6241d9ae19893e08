// The save records against the runtime's own BinaryFormatter (Mono): it reads every record we
// write with the same values, and we bind the records it writes. Skipped without Mono.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"
#include "tests/persistence/mono_peer.h"
#include "tests/persistence/records_test_util.h"

namespace {

namespace fs = std::filesystem;
using mono_test::ReadFile;
using mono_test::ReadText;
using mono_test::WriteFile;
using Bytes = std::vector<uint8_t>;

class RecordsMono : public mono_test::MonoPeer<RecordsMono> {
 public:
  static const char* PeerSource() { return "records_peer.cs"; }

 protected:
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
