// Interoperability with the runtime's own BinaryFormatter (Mono): it reads what we write with
// the same values, and we read what it writes. Skipped when Mono is not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/mono_peer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

namespace fs = std::filesystem;
using mono_test::ReadFile;
using mono_test::ReadText;
using mono_test::WriteFile;
using namespace Save::Nrbf;
using nrbf_test::Bytes;
using nrbf_test::Hex;

class NrbfMono : public mono_test::MonoPeer<NrbfMono> {
 public:
  static const char* PeerSource() { return "nrbf_peer.cs"; }

 protected:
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
