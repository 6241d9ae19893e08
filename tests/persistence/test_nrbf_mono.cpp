// Interoperability with the runtime's own BinaryFormatter (Mono): it reads what we write with
// the same values, and we read what it writes. Skipped when Mono is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace Save::Nrbf;
using nrbf_test::Bytes;
using nrbf_test::Hex;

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

class NrbfMono : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("mcs") || !OnPath("mono")) return;
    fs::path source = fs::path(__FILE__).parent_path() / "mono" / "nrbf_peer.cs";
    if (!fs::exists(source)) return;
    s_dir = fs::temp_directory_path() / ("nrbf_mono_" + std::to_string(getpid()));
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

TEST_F(NrbfMono, ItsBytesAreOurBytesForPlainRecords) {
  Graph g;
  Bytes elem = Write(ClassBuilder(g, "Save.StringElem", kGameLibrary)
                         .String("m_name", "charger")
                         .Int32("state", 13)
                         .Build())
                   .bytes;
  EXPECT_EQ(Hex(ReadFile(s_dir / "stringelem.bin")), Hex(elem));
  Bytes local =
      Write(ClassBuilder(g, "BaseData.LocalData", kGameLibrary)
                .Bool("isSoundOn", false)
                .Date("m_advertising_date", DateTime::Make(638505760890000000ull, DateTime::Local))
                .Int32("m_advertising_count", 2)
                .Bool("m_isVisitLawyerOffice", true)
                .String("m_language", "japanese")
                .Build())
          .bytes;
  EXPECT_EQ(Hex(ReadFile(s_dir / "localdata.bin")), Hex(local));
}

TEST_F(NrbfMono, WeReadWhatItWrites) {
  // Its sample has lists grown by Add (spare capacity), a dequeued queue, a shared literal,
  // its own choice of member types for the queue array and late libraries.
  Bytes theirs = ReadFile(s_dir / "sample.bin");
  ReadResult r = Read(theirs);
  ASSERT_TRUE(r.ok()) << r.error;
  nrbf_test::ExpectSampleValues(Record(r.document->root));
  EXPECT_EQ(Hex(Write(*r.document->root).bytes), Hex(theirs));

  Bytes fresh = ReadFile(s_dir / "fresh.bin");  // its lists share one empty array
  ReadResult f = Read(fresh);
  ASSERT_TRUE(f.ok()) << f.error;
  Record root(f.document->root);
  for (const char* list : {"m_ints", "m_strings", "m_elems"}) {
    EXPECT_TRUE(root.List(list).ok()) << list;
    EXPECT_TRUE(root.List(list).value.empty()) << list;
  }
  EXPECT_TRUE(root.Queue("m_queue").ok());
  EXPECT_TRUE(root.Dictionary("m_dict").ok());
  EXPECT_TRUE(root.Dictionary("m_dict").value.empty());
  EXPECT_EQ(Hex(Write(*f.document->root).bytes), Hex(fresh));
}

TEST_F(NrbfMono, ItReadsWhatWeWrite) {
  WriteFile(s_dir / "ours.bin", nrbf_test::SampleBytes());
  ASSERT_TRUE(Peer("dump " + (s_dir / "ours.bin").string(), s_dir / "ours.txt"))
      << ReadText(s_dir / "ours.txt");
  ASSERT_TRUE(Peer("dump-sample", s_dir / "own.txt")) << ReadText(s_dir / "own.txt");
  std::string own = ReadText(s_dir / "own.txt");
  EXPECT_NE(own.find("root.m_EndingData[ending_b].playerName = \"Yuna\""), std::string::npos);
  EXPECT_EQ(ReadText(s_dir / "ours.txt"), own);

  Graph g;
  WriteFile(s_dir / "fresh.bin", Write(nrbf_test::BuildFresh(g)).bytes);
  ASSERT_TRUE(Peer("dump " + (s_dir / "fresh.bin").string(), s_dir / "fresh.txt"))
      << ReadText(s_dir / "fresh.txt");
  ASSERT_TRUE(Peer("dump-fresh", s_dir / "own_fresh.txt"));
  EXPECT_EQ(ReadText(s_dir / "fresh.txt"), ReadText(s_dir / "own_fresh.txt"));
}

}  // namespace
