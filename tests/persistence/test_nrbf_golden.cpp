// Exact bytes of small streams, worked out record by record from the format's layout.
#include <gtest/gtest.h>

#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

using namespace Save::Nrbf;
using nrbf_test::B;
using nrbf_test::Bytes;
using nrbf_test::Hex;

Bytes Written(const Object& root) {
  WriteResult r = Write(root);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.bytes;
}

// Expected bytes must also read back and write again to themselves.
void ExpectStable(const Bytes& bytes) {
  ReadResult r = Read(bytes);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(Hex(Write(*r.document->root).bytes), Hex(bytes));
}

TEST(NrbfGolden, EmptySystemObject) {
  Graph g;
  // clang-format off
  Bytes expected = B()
      .Header()                  // 00, root 1, header -1, version 1.0
      ({0x04})                   // SystemClassWithMembersAndTypes
      .I32(1)                    // object id 1
      .Str("System.Object")      // 0D "System.Object"
      .I32(0)                    // no members, so no member type info
      ({0x0B})                   // MessageEnd
      .bytes();
  // clang-format on
  ASSERT_EQ(expected.size(), 41u);
  EXPECT_EQ(Hex(Written(ClassBuilder(g, "System.Object", {}).Build())), Hex(expected));
  ExpectStable(expected);
}

TEST(NrbfGolden, ClassWithAnIntAndAString) {
  Graph g;
  Object& elem = ClassBuilder(g, "Save.StringElem", kGameLibrary)
                     .String("m_name", "charger")
                     .Int32("state", 13)
                     .Build();
  // clang-format off
  Bytes expected = B()
      .Header()
      ({0x0C})                   // BinaryLibrary
      .I32(2)                    // library id 2 (the root took 1)
      .Str(kGameLibrary)         // 40 "GameLogic, Version=..."
      ({0x05})                   // ClassWithMembersAndTypes
      .I32(1)                    // object id 1
      .Str("Save.StringElem")    // class name
      .I32(2)                    // two members
      .Str("m_name")             // member names
      .Str("state")
      ({0x01, 0x00})             // member types: String, Primitive
      ({0x08})                   // the Primitive's type: Int32
      .I32(2)                    // library id
      ({0x06})                   // m_name: BinaryObjectString
      .I32(3)                    // string id 3
      .Str("charger")
      .I32(13)                   // state, raw
      ({0x0B})                   // MessageEnd
      .bytes();
  // clang-format on
  ASSERT_EQ(expected.size(), 150u);
  EXPECT_EQ(Hex(Written(elem)), Hex(expected));
  ExpectStable(expected);
}

TEST(NrbfGolden, ListOfInt) {
  Graph g;
  MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  Object& list = MakeList(g, i32, {Value::Int32(1), Value::Int32(-2)});
  // clang-format off
  Bytes expected = B()
      .Header()
      ({0x04})                   // SystemClassWithMembersAndTypes: no library
      .I32(1)
      .Str("System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
           "Culture=neutral, PublicKeyToken=b77a5c561934e089]]")
      .I32(3)                    // three members
      .Str("_items").Str("_size").Str("_version")
      ({0x07, 0x00, 0x00})       // PrimitiveArray, Primitive, Primitive
      ({0x08, 0x08, 0x08})       // each of Int32
      ({0x09}).I32(2)            // _items: MemberReference to id 2
      .I32(2)                    // _size
      .I32(2)                    // _version
      ({0x0F})                   // ArraySinglePrimitive
      .I32(2)                    // id 2
      .I32(2)                    // length 2
      ({0x08})                   // of Int32
      .I32(1).I32(-2)            // the items, raw
      ({0x0B})
      .bytes();
  // clang-format on
  EXPECT_EQ(Hex(Written(list)), Hex(expected));
  ExpectStable(expected);
}

TEST(NrbfGolden, NullRunsInAnArray) {
  Graph g;
  std::vector<Value> items{Value::Null(), g.String("a"), Value::Null(), Value::Null(),
                           g.String("b")};
  items.resize(items.size() + 256);  // a run too long for one byte
  Object& array = MakeArray(g, MemberType::String(), std::move(items));
  // clang-format off
  Bytes expected = B()
      .Header()
      ({0x11})                   // ArraySingleString
      .I32(1)                    // id 1
      .I32(261)                  // length
      ({0x0A})                   // ObjectNull: a single null
      ({0x06}).I32(2).Str("a")   // BinaryObjectString id 2
      ({0x0D, 0x02})             // ObjectNullMultiple256: 2 nulls
      ({0x06}).I32(3).Str("b")   // BinaryObjectString id 3
      ({0x0E}).I32(256)          // ObjectNullMultiple: 256 nulls
      ({0x0B})
      .bytes();
  // clang-format on
  EXPECT_EQ(Hex(Written(array)), Hex(expected));
  ExpectStable(expected);
}

TEST(NrbfGolden, EnumsInlineWithNegativeIdsAndClassWithId) {
  Graph g;
  Object& o = ClassBuilder(g, "T.E", kGameLibrary)
                  .Enum("a", "T.K", kGameLibrary, 5)
                  .Enum("b", "T.K", kGameLibrary, 7)
                  .Build();
  // clang-format off
  Bytes expected = B()
      .Header()
      ({0x0C}).I32(2).Str(kGameLibrary)
      ({0x05}).I32(1).Str("T.E")
      .I32(2).Str("a").Str("b")
      ({0x04, 0x04})             // both Class
      .Str("T.K").I32(2)         // ClassTypeInfo: name, library
      .Str("T.K").I32(2)
      .I32(2)                    // library of T.E
      ({0x05}).I32(-3).Str("T.K")  // a: an inline record, id -3
      .I32(1).Str("value__")({0x00, 0x08}).I32(2)
      .I32(5)
      ({0x01}).I32(-4).I32(-3)   // b: ClassWithId, the metadata of -3
      .I32(7)
      ({0x0B})
      .bytes();
  // clang-format on
  EXPECT_EQ(Hex(Written(o)), Hex(expected));
  ExpectStable(expected);
}

// A device record with a local DateTime: the raw 64 bits carry the kind in the top two.
TEST(NrbfGolden, DeviceRecordWithDateTime) {
  Graph g;
  Object& local =
      ClassBuilder(g, "BaseData.LocalData", kGameLibrary)
          .Bool("isSoundOn", false)
          .Date("m_advertising_date", DateTime::Make(638505760890000000ull, DateTime::Local))
          .Int32("m_advertising_count", 2)
          .Bool("m_isVisitLawyerOffice", true)
          .String("m_language", "japanese")
          .Build();
  Bytes expected = nrbf_test::FromHex(
      "0001000000ffffffff01000000000000000c020000004047616d654c6f6769632c2056657273696f6e3d312e"
      "302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c6c05"
      "010000001242617365446174612e4c6f63616c4461746105000000096973536f756e644f6e126d5f61647665"
      "72746973696e675f64617465136d5f6164766572746973696e675f636f756e74156d5f697356697369744c61"
      "777965724f66666963650a6d5f6c616e67756167650000000001010d080102000000008092e3489b6ddc8802"
      "000000010603000000086a6170616e6573650b");
  ASSERT_EQ(expected.size(), 239u);
  EXPECT_EQ(Hex(Written(local)), Hex(expected));
  ExpectStable(expected);
}

TEST(NrbfGolden, LengthPrefixUsesSevenBitGroups) {
  struct Case {
    uint32_t length;
    Bytes bytes;
  } cases[] = {{0, {0x00}},
               {1, {0x01}},
               {127, {0x7F}},
               {128, {0x80, 0x01}},
               {16383, {0xFF, 0x7F}},
               {16384, {0x80, 0x80, 0x01}},
               {1u << 21, {0x80, 0x80, 0x80, 0x01}},
               {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}};
  for (const Case& c : cases) {
    Bytes out;
    AppendLength7(out, c.length);
    EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.length;
    ByteReader in(c.bytes);
    uint32_t back = 0;
    const char* error;
    ASSERT_TRUE(in.Length7(back, error)) << c.length;
    EXPECT_EQ(back, c.length);
  }
  // Non-minimal is accepted; a sixth byte or a fifth above 7 is not.
  const char* error = nullptr;
  uint32_t n;
  Bytes nonMinimal{0x80, 0x00};
  EXPECT_TRUE(ByteReader(nonMinimal).Length7(n, error));
  EXPECT_EQ(n, 0u);
  Bytes sixth{0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0x01};
  EXPECT_FALSE(ByteReader(sixth).Length7(n, error));
  EXPECT_NE(error, nullptr);
  Bytes fifthTooBig{0xFF, 0xFF, 0xFF, 0xFF, 0x08};
  EXPECT_FALSE(ByteReader(fifthTooBig).Length7(n, error));
  EXPECT_NE(error, nullptr);
}

}  // namespace
