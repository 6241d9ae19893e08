// `eighteen save dump`: every record as JSON with its type, and a clear refusal for the rest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"
#include "tests/persistence/records_test_util.h"
#include "tools/eighteen/save_dump.h"

namespace {

// Checks that save bytes become readable JSON, first through SaveDumpJson and then through the
// command that takes a file path. Dump turns a refusal into a test failure and hands back a null
// JSON value, so the remaining checks still run. The command tests write their files into a
// temporary directory named after the process id, capture both output streams around the calls and
// remove the directory at the end. The file's name matters as well as its bytes: a ".damaged" name
// gets a partial dump where another name is refused.
nlohmann::json Dump(const std::vector<uint8_t>& bytes) {
  std::string error;
  std::optional<std::string> text = tool::SaveDumpJson(bytes, error);
  EXPECT_TRUE(text) << error;
  return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

TEST(SaveDump, EveryRecordWithItsTypeAndMembers) {
  nlohmann::json game = Dump(Save::Codec::ToBytes(records_test::FilledGameData()));
  EXPECT_EQ(game["type"], "Save.GameData");
  EXPECT_EQ(game["members"]["m_partnername"], "지수");
  // Situations are dumped as names, although the record holds them as numbers.
  EXPECT_EQ(game["members"]["m_player_situation"], "AloneOut");
  EXPECT_EQ(game["members"]["m_place"][1]["m_touch"][3]["m_isShow"], 3);
  EXPECT_EQ(game["members"]["m_history"][6][0]["m_v"], -15);

  Save::AllData all;
  // Empty slots have to stay in the array as nulls, so that an index in the dump is still the slot
  // number.
  all.m_datas = {std::nullopt, Save::GameData{}, std::nullopt, std::nullopt};
  nlohmann::json a = Dump(Save::Codec::ToBytes(all));
  EXPECT_EQ(a["type"], "Save.AllData");
  EXPECT_TRUE(a["members"]["m_datas"][0].is_null());
  EXPECT_EQ(a["members"]["m_datas"][1]["m_timeflow_situation"], "evening");

  nlohmann::json cloud = Dump(BaseData::Codec::ToBytes(records_test::FilledCloud()));
  EXPECT_EQ(cloud["type"], "BaseData.Cloud");
  EXPECT_EQ(cloud["members"]["m_EndingData"]["ending_alone"]["playerIsMan"], false);
  EXPECT_EQ(cloud["members"]["m_oneday_crystal"]["kind"], "local");

  nlohmann::json local = Dump(BaseData::Codec::ToBytes(BaseData::LocalData{}));
  EXPECT_EQ(local["type"], "BaseData.LocalData");
  // Nothing was set on this record, so 5 is what a fresh LocalData starts with.
  EXPECT_EQ(local["members"]["m_advertising_count"], 5);
}

TEST(SaveDump, FilesThatAreNoRecordAreRefusedWithAReason) {
  using namespace Save::Nrbf;
  Graph g;
  // A well-formed stream with a root class that is no save record: it parses, so the refusal has
  // to name the class instead of calling the bytes unreadable.
  std::vector<uint8_t> object = Write(ClassBuilder(g, "System.Object", {}).Build()).bytes;
  std::vector<uint8_t> damaged = Save::Codec::ToBytes(Save::GameData{});
  // Half a genuine record keeps a valid beginning, so the refusal must come from parsing further
  // in.
  damaged.resize(damaged.size() / 2);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* says;
  };
  for (const Case& c : {Case{{}, "empty"}, Case{{'h', 'i'}, "not a record file"},
                        Case{object, "System.Object"}, Case{damaged, "not a record file"}}) {
    std::string error;
    EXPECT_FALSE(tool::SaveDumpJson(c.bytes, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }

  // The command itself: printed, refused (1) or misused (2).
  auto dir = std::filesystem::temp_directory_path() / ("eighteen_dump_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the path reaches the command.
  auto write = [&](const char* name, const std::vector<uint8_t>& b) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return (dir / name).string();
  };
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(tool::SaveDumpMain({"dump", write("auto", Save::Codec::ToBytes(Save::GameData{}))}), 0);
  EXPECT_EQ(tool::SaveDumpMain({"dump", write("1", object)}), 1);
  // A path that cannot be read counts as refused, while leaving the path out is misuse.
  EXPECT_EQ(tool::SaveDumpMain({"dump", (dir / "missing").string()}), 1);
  EXPECT_EQ(tool::SaveDumpMain({"dump"}), 2);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("\"Save.GameData\""), std::string::npos);
  // Reasons go to stderr, which keeps them out of the JSON on stdout.
  EXPECT_NE(err.find("none of the game's records"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A damaged copy ("cloud.damaged") is read as far as it goes: the command prints why it is
// damaged, the members while the stream still parses, and the texts left in the bytes.
TEST(SaveDump, DamagedCopiesShowWhatIsLeft) {
  using namespace Save::Nrbf;
  std::vector<uint8_t> cut = BaseData::Codec::ToBytes(records_test::FilledCloud());
  cut.resize(cut.size() - 16);  // the stream ends early
  Graph g;
  // The stream itself is intact, but m_day is text where the record holds a number. Members
  // therefore have to be printed as the stream has them, without binding them to GameData.
  std::vector<uint8_t> badMember =
      Write(ClassBuilder(g, "Save.GameData", std::string(kGameLibrary))
                .String("m_day", "7")
                .Int32("m_money", 420)
                .Build())
          .bytes;

  auto dir = std::filesystem::temp_directory_path() / ("eighteen_damaged_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto run = [&](const char* name, const std::vector<uint8_t>& b, int* status) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    *status = tool::SaveDumpMain({"dump", (dir / name).string()});
    // The text is dropped, but it must be fetched: gtest allows one capture per stream at a time,
    // and the next run starts a new one.
    testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
  };
  int status = -1;
  nlohmann::json cloud = nlohmann::json::parse(run("cloud.damaged", cut, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cloud["damaged"], true);
  EXPECT_NE(cloud["error"].get<std::string>().find("offset"), std::string::npos) << cloud["error"];
  EXPECT_EQ(cloud["bytes"], cut.size());
  // The cut stream yields no members at all, so the texts found in the raw bytes are what is left
  // to show.
  EXPECT_TRUE(cloud["members"].is_null());
  // dump() leaves UTF-8 unescaped by default, so the Korean name can be searched for as it stands.
  std::string texts = cloud["strings"].dump();
  for (const char* t : {"ending_divorce", "지수", "ending_alone"})
    EXPECT_NE(texts.find(t), std::string::npos) << t << " not in " << texts;

  nlohmann::json slot = nlohmann::json::parse(run("1.damaged", badMember, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slot["type"], "Save.GameData");
  EXPECT_EQ(slot["members"]["m_day"], "7");
  EXPECT_EQ(slot["members"]["m_money"], 420);

  // Named otherwise, the same bytes are refused as before; a good record prints as a record.
  run("cloud", cut, &status);
  EXPECT_EQ(status, 1);
  std::string good = run("config.damaged", BaseData::Codec::ToBytes(BaseData::LocalData{}), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nlohmann::json::parse(good)["type"], "BaseData.LocalData");
  std::filesystem::remove_all(dir);
}

}  // namespace
