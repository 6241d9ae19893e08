// Write, read, bind and write again: every shape survives, and the bytes do not move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

using namespace Save::Nrbf;
using nrbf_test::Bytes;
using nrbf_test::Hex;

// root reads from the objects that doc holds, so the two are kept and passed on together; bytes is
// the stream they came from.
struct Loaded {
  Bytes bytes;
  Document doc;
  Record root;
};

Loaded RoundTrip(const Object& root) {
  WriteResult w = Write(root);
  EXPECT_TRUE(w.ok()) << w.error;
  ReadResult r = Read(w.bytes);
  EXPECT_TRUE(r.ok()) << r.error;
  // root starts empty and is bound after the move, to the document that out now owns rather than
  // to the one left behind in r.
  Loaded out{w.bytes, std::move(*r.document), {}};
  out.root = Record(out.doc.root);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(Hex(Write(*out.doc.root).bytes), Hex(w.bytes));
  return out;
}

TEST(NrbfRoundTrip, SampleRecordBindsEveryShape) {
  Graph g;
  Loaded l = RoundTrip(nrbf_test::BuildSample(g));
  nrbf_test::ExpectSampleValues(l.root);
}

TEST(NrbfRoundTrip, SameValueGivesSameBytes) {
  // BuildSample runs twice on graph a, the second time after a Write, so the bytes must not depend
  // on what the graph already holds or on ids given out before. Graph b shows the same for a fresh
  // start.
  Graph a, b;
  Bytes first = Write(nrbf_test::BuildSample(a)).bytes;
  Bytes again = Write(nrbf_test::BuildSample(a)).bytes;  // the same graph twice
  Bytes other = Write(nrbf_test::BuildSample(b)).bytes;  // an equal graph built anew
  EXPECT_EQ(Hex(first), Hex(again));
  EXPECT_EQ(Hex(first), Hex(other));
}

// The order the reference formatter uses: the root, then objects in the order first referenced,
// metadata written once per class and reused by id.
TEST(NrbfRoundTrip, ReferencedObjectsFollowTheRootInOrder) {
  Graph g;
  MemberType elemType = MemberType::Class("Save.StringElem", kGameLibrary);
  auto elem = [&](const char* n) {
    return Value::Of(ClassBuilder(g, "Save.StringElem", kGameLibrary)
                         .String("m_name", n)
                         .Int32("state", 0)
                         .Build());
  };
  Object& root = ClassBuilder(g, "Save.Two", kGameLibrary)
                     .Member("a", ListType(elemType), Value::Of(MakeList(g, elemType, {elem("x")})))
                     .Member("b", ListType(elemType), Value::Of(MakeList(g, elemType, {elem("y")})))
                     .Build();
  Loaded l = RoundTrip(root);
  // ids: root 1, library 2, lists 3 and 4, their arrays 5 and 6, elements 7 and 8.
  std::vector<std::pair<int32_t, std::string>> order;
  // Strings have ids of their own but are left out, which leaves seven objects: the root, two
  // lists, two arrays and two elements.
  for (size_t i = 0; i < l.doc.graph.Size(); ++i) {
    const Object& o = l.doc.graph.At(i);
    if (o.kind != ObjectKind::String) order.emplace_back(o.id, o.TypeName());
  }
  ASSERT_EQ(order.size(), 7u);
  // The numbering goes level by level: list b gets 4 before the array of list a gets 5. Id 2 is
  // missing here because the library took it.
  EXPECT_EQ(order[0].first, 1);
  EXPECT_EQ(order[1].first, 3);
  EXPECT_EQ(order[2].first, 4);
  EXPECT_EQ(order[3].first, 5);
  EXPECT_EQ(order[4].first, 6);
  EXPECT_EQ(order[5].first, 7);
  EXPECT_EQ(order[6].first, 8);
  // The second list and the second element reuse their class's metadata.
  auto contains = [&](Bytes seq) {
    return std::search(l.bytes.begin(), l.bytes.end(), seq.begin(), seq.end()) != l.bytes.end();
  };
  // The bytes sought are 01 04 00 00 00 03 00 00 00: a ClassWithId record, the object's id, then
  // the id of the object whose metadata it borrows, both little-endian.
  EXPECT_TRUE(contains(nrbf_test::B()({0x01}).I32(4).I32(3).bytes()));  // list 4, metadata 3
  EXPECT_TRUE(contains(nrbf_test::B()({0x01}).I32(8).I32(7).bytes()));  // element 8, metadata 7
}

TEST(NrbfRoundTrip, PrimitivesKeepTheirBits) {
  Graph g;
  float nan;
  // A quiet NaN with payload 0x1234. A NaN equals nothing, itself included, so the test compares
  // bits; memcpy moves them without a float conversion that might alter the payload.
  uint32_t nanBits = 0x7FC01234;
  std::memcpy(&nan, &nanBits, 4);
  Object& o = ClassBuilder(g, "P", kGameLibrary)
                  .Single("negZero", -0.0f)
                  .Single("denormal", 1e-45f)
                  .Single("nan", nan)
                  .Double("inf", INFINITY)
                  .Int64("min", INT64_MIN)
                  .Int32("max", INT32_MAX)
                  .Member("byte", MemberType::Primitive(PrimitiveType::Byte), Value::Byte(200))
                  .Member("u64", MemberType::Primitive(PrimitiveType::UInt64),
                          Value::Prim(PrimitiveType::UInt64, ~0ull))
                  .Member("i16", MemberType::Primitive(PrimitiveType::Int16),
                          Value::Prim(PrimitiveType::Int16, 0xFFFE))
                  .Member("span", MemberType::Primitive(PrimitiveType::TimeSpan),
                          Value::Prim(PrimitiveType::TimeSpan, 10'000'000))
                  .Member("boxed", MemberType::Object(), Value::Int32(9))
                  .Date("zero", DateTime{})
                  .Date("utcMax", DateTime::Make(3155378975999999999ull, DateTime::Utc))
                  .Date("ambiguous", DateTime::Make(5, 3))
                  .Build();
  Loaded l = RoundTrip(o);
  Record r = l.root;
  float negZero = r.Single("negZero").value;
  // -0.0 compares equal to 0, so the sign bit has to be checked as well.
  EXPECT_TRUE(negZero == 0 && std::signbit(negZero));
  EXPECT_EQ(r.Single("denormal").value, 1e-45f);
  float back = r.Single("nan").value;
  uint32_t backBits;
  std::memcpy(&backBits, &back, 4);
  EXPECT_EQ(backBits, nanBits);
  EXPECT_TRUE(std::isinf(r.Double("inf").value));
  EXPECT_EQ(r.Int64("min").value, INT64_MIN);
  EXPECT_EQ(r.Int32("max").value, INT32_MAX);
  // Int32 widens smaller integers by their own signedness: Byte 200 stays 200, and the Int16 bits
  // 0xFFFE below become -2.
  EXPECT_EQ(r.Int32("byte").value, 200);
  // All 64 bits set is 2^64 - 1, above INT64_MAX, and it is reported rather than wrapped to -1.
  EXPECT_EQ(r.Int64("u64").status, Status::OutOfRange);
  EXPECT_EQ(r.Int32("i16").value, -2);
  EXPECT_EQ(r.Int64("span").status, Status::WrongType);  // a TimeSpan is not an integer
  EXPECT_EQ(r.Int32("boxed").value, 9);
  EXPECT_EQ(r.Date("zero").value.raw, 0u);
  // The largest tick count a DateTime can hold is still below 2^62, so it does not touch the two
  // kind bits above it and both parts come back unchanged.
  EXPECT_EQ(r.Date("utcMax").value.Ticks(), 3155378975999999999ull);
  EXPECT_EQ(r.Date("utcMax").value.KindBits(), DateTime::Utc);
  // Kind 3 sets both top bits and is neither Utc nor Local; it must come back as it was, not be
  // folded into Local.
  EXPECT_EQ(r.Date("ambiguous").value.KindBits(), 3);
}

TEST(NrbfRoundTrip, CollectionsEmptyAndWithSpareCapacity) {
  Graph g;
  MemberType s = MemberType::String();
  MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  MemberType e = MemberType::Class("BaseData.EndingData", kGameLibrary);
  Object& o =
      ClassBuilder(g, "C", kGameLibrary)
          .Member("emptyList", ListType(s), Value::Of(MakeList(g, s, {})))
          .Member("spare", ListType(i32), Value::Of(MakeList(g, i32, {Value::Int32(1)}, 4)))
          .Member("spareStrings", ListType(s), Value::Of(MakeList(g, s, {g.String("x")}, 8)))
          .Member("emptyQueue", QueueType(e), Value::Of(MakeQueue(g, e, {})))
          .Member("emptyDict", DictionaryType(s, e), Value::Of(MakeDictionary(g, s, e, {})))
          .Member("nullList", ListType(s), Value::Null())
          .Build();
  Loaded l = RoundTrip(o);
  Record r = l.root;
  EXPECT_TRUE(r.List("emptyList").ok());
  EXPECT_TRUE(r.List("emptyList").value.empty());
  // List stops at _size, which is 1, while the backing _items array checked below keeps its full
  // capacity of 4.
  ASSERT_EQ(r.List("spare").value.size(), 1u);
  EXPECT_EQ(r.Array("spare").status, Status::WrongType);  // the list, not its array
  EXPECT_EQ(AsArray(*Record(r.Find("spare")->object).Find("_items")).value.size(), 4u);
  EXPECT_EQ(r.List("spareStrings").value.size(), 1u);
  EXPECT_TRUE(r.Queue("emptyQueue").ok());
  EXPECT_TRUE(r.Dictionary("emptyDict").ok());
  EXPECT_TRUE(r.Dictionary("emptyDict").value.empty());
  // An empty dictionary has no pairs member and no bucket count.
  Record dict = r.Class("emptyDict").value;
  EXPECT_FALSE(dict.Has("KeyValuePairs"));
  EXPECT_EQ(dict.Int32("HashSize").value, 0);
  EXPECT_EQ(r.List("nullList").status, Status::Null);
}

TEST(NrbfRoundTrip, DictionaryBucketCountsFollowTheRuntimesGrowth) {
  // The counts follow from doubling a full table and taking the next prime of a fixed series: 3,
  // 7, 17, 37, 89, 197, 431. So 8 entries overflow 7 buckets and get 17, not 11, and 40 overflow
  // 37 and get 89. An empty dictionary has no buckets at all.
  EXPECT_EQ(DictionaryHashSize(0), 0);
  EXPECT_EQ(DictionaryHashSize(1), 3);
  EXPECT_EQ(DictionaryHashSize(3), 3);
  EXPECT_EQ(DictionaryHashSize(4), 7);
  EXPECT_EQ(DictionaryHashSize(8), 17);
  EXPECT_EQ(DictionaryHashSize(40), 89);
  EXPECT_EQ(DictionaryHashSize(200), 431);
}

TEST(NrbfRoundTrip, ArrayOfRecordsWithNullSlots) {
  // The shape of the all-slots carrier: a list of four records, some of them empty.
  Graph g;
  MemberType t = MemberType::Class("Save.GameData", kGameLibrary);
  auto data = [&](int day) {
    return Value::Of(ClassBuilder(g, "Save.GameData", kGameLibrary).Int32("m_day", day).Build());
  };
  Object& all =
      ClassBuilder(g, "Save.AllData", kGameLibrary)
          .Member("m_datas", ListType(t),
                  Value::Of(MakeList(g, t, {Value::Null(), data(3), Value::Null(), Value::Null()})))
          .Build();
  Loaded l = RoundTrip(all);
  auto slots = l.root.RecordList("m_datas");
  ASSERT_TRUE(slots.ok());
  ASSERT_EQ(slots.value.size(), 4u);
  // A null slot stays in the result as a record that tests false, so the index still names the
  // slot: the record with day 3 is at 1.
  EXPECT_FALSE(slots.value[0]);
  EXPECT_EQ(slots.value[1].Int32("m_day").value, 3);
  EXPECT_FALSE(slots.value[3]);
}

TEST(NrbfRoundTrip, WriterRefusesAGraphThatDoesNotFitItsLayout) {
  Graph g;
  // NewClass takes layout and values separately and so lets them disagree; it is Write that has to
  // notice.
  auto layout = std::make_shared<ClassLayout>();
  layout->name = "Bad";
  layout->library = std::string(kGameLibrary);
  layout->members = {{"n", MemberType::Primitive(PrimitiveType::Int32)}};
  EXPECT_FALSE(Write(g.NewClass(layout, {})).ok());                   // too few values
  EXPECT_FALSE(Write(g.NewClass(layout, {Value::Bool(true)})).ok());  // wrong primitive
  EXPECT_FALSE(Write(g.NewClass(layout, {g.String("x")})).ok());      // not a primitive
  // The same layout with one fitting value is written, so the three refusals above come from the
  // values.
  EXPECT_TRUE(Write(g.NewClass(layout, {Value::Int32(1)})).ok());
}

}  // namespace
