// Binding members by name onto C++ records: present, missing, null, of another kind, or out of
// range, and the collection shapes other producers write.
#include <gtest/gtest.h>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

using namespace Save::Nrbf;

// Reads back what was written; the document keeps the objects alive.
Document Reread(const Object& root) {
  // Sending the graph through the writer and the reader means the tests bind what a stored stream
  // yields, not the objects built in memory.
  WriteResult w = Write(root);
  EXPECT_TRUE(w.ok()) << w.error;
  ReadResult r = Read(w.bytes);
  EXPECT_TRUE(r.ok()) << r.error;
  return std::move(*r.document);
}

// How a record type of the game binds: defaults stay where the stream has nothing.
struct Elem {
  std::string m_name = "unset";
  int32_t state = -1;
};

// Fetches and checks both members before it assigns either, so a refusal leaves out as it was. A
// missing member is accepted and keeps the default through Or; any other failed status refuses the
// whole record.
bool BindElem(Record r, Elem& out) {
  if (!r.Is("Save.StringElem")) return false;
  auto name = r.String("m_name");
  auto state = r.Int32("state");
  if (!name.ok() && !name.missing()) return false;
  if (!state.ok() && !state.missing()) return false;
  out.m_name = name.Or(out.m_name);
  out.state = state.Or(out.state);
  return true;
}

TEST(NrbfBind, MembersByNameWithMissingAndWrongKinds) {
  Graph g;
  // The record's type name matches but its members don't line up with Elem: state is 64 bits wide,
  // extra has no counterpart and is simply never asked for, and m_name is absent.
  Object& o = ClassBuilder(g, "Save.StringElem", kGameLibrary)
                  .Int64("state", 12)  // another integer width than the record's own
                  .Member("extra", MemberType::Object(), Value::Null())
                  .Build();
  Document doc = Reread(o);
  Elem e;
  ASSERT_TRUE(BindElem(Record(doc.root), e));
  EXPECT_EQ(e.m_name, "unset");  // missing: the default stays
  EXPECT_EQ(e.state, 12);

  // Here the members exist but can't be used. 1 << 40 is 1099511627776, far above the int32 limit
  // of 2147483647, so Int32 reports OutOfRange while Int64 reads the same member in full. An
  // integer is not turned into a string, a bool or a list.
  Graph h;
  Object& wrong = ClassBuilder(h, "Save.StringElem", kGameLibrary)
                      .Int32("m_name", 3)
                      .Int64("state", int64_t(1) << 40)
                      .Build();
  Document bad = Reread(wrong);
  Record r(bad.root);
  EXPECT_EQ(r.String("m_name").status, Status::WrongType);
  EXPECT_EQ(r.Int32("state").status, Status::OutOfRange);
  EXPECT_EQ(r.Int64("state").value, int64_t(1) << 40);
  EXPECT_EQ(r.Bool("m_name").status, Status::WrongType);
  EXPECT_EQ(r.List("m_name").status, Status::WrongType);
  EXPECT_EQ(r.Int32("nothing").status, Status::Missing);
  // BindElem refuses this record at m_name, which is present with the wrong kind; had it been
  // missing, the default would have been kept and the refusal would have come from state.
  Elem untouched;
  EXPECT_FALSE(BindElem(r, untouched));
}

TEST(NrbfBind, RootOfAnotherTypeIsReportedNotBound) {
  Graph g;
  Document doc = Reread(ClassBuilder(g, "System.Object", {}).Build());
  EXPECT_EQ(RootRecord(doc, "Save.GameData").status, Status::WrongType);
  EXPECT_EQ(RootRecord(doc, "System.Object").status, Status::Ok);

  // A stream's root may be a bare string, which has no class name to compare, so it gets the same
  // WrongType as a class with another name.
  Document str = Reread(g.NewString("hello"));
  EXPECT_EQ(RootRecord(str, "Save.GameData").status, Status::WrongType);

  // Nesting written with '+' matches a name written with '.'.
  Document nested = Reread(MakeEnum(g, "Player.Situation+State", kGameLibrary, 2));
  EXPECT_TRUE(RootRecord(nested, "Player.Situation.State").ok());
}

// Enum takes either a class holding value__ or a plain integer of another width, and narrows the
// result to 32 bits. A class without value__ and the text "4" are both WrongType: no text is
// parsed. The value 1 << 33, 8589934592, has the right shape but doesn't fit, hence OutOfRange.
TEST(NrbfBind, EnumsInlineOrBare) {
  Graph g;
  Object& o = ClassBuilder(g, "E", kGameLibrary)
                  .Enum("inline", "Player.Situation+State", kGameLibrary, 4)
                  .Int32("bare", 2)
                  .Member("byteWide", MemberType::Primitive(PrimitiveType::Byte), Value::Byte(1))
                  .Member("huge", MemberType::Class("K", kGameLibrary),
                          Value::Of(ClassBuilder(g, "K", kGameLibrary)
                                        .Int64("value__", int64_t(1) << 33)
                                        .Build(true)))
                  .Member("notEnum", MemberType::Class("Q", kGameLibrary),
                          Value::Of(ClassBuilder(g, "Q", kGameLibrary).Int32("x", 1).Build(true)))
                  .String("text", "4")
                  .Build();
  Document doc = Reread(o);
  Record r(doc.root);
  EXPECT_EQ(r.Enum("inline").value, 4);
  EXPECT_EQ(r.Enum("bare").value, 2);
  EXPECT_EQ(r.Enum("byteWide").value, 1);
  EXPECT_EQ(r.Enum("huge").status, Status::OutOfRange);
  EXPECT_EQ(r.Enum("notEnum").status, Status::WrongType);
  EXPECT_EQ(r.Enum("text").status, Status::WrongType);
  // Integers convert between widths, but a float member is not filled from an integer, even one as
  // small as 2.
  EXPECT_EQ(r.Single("bare").status, Status::WrongType);
}

// Collections as the reference runtime leaves them after use, built by hand.
struct Foreign {
  Graph g;
  MemberType elem = MemberType::Class("Save.HistoryInfo", kGameLibrary);
  // The day identifies an item in the expectations below; m_v stays 0 because no test here reads
  // it.
  Value Info(int day) {
    return Value::Of(ClassBuilder(g, "Save.HistoryInfo", kGameLibrary)
                         .Int32("m_day", day)
                         .Int32("m_v", 0)
                         .Build());
  }
  Object& Array(std::vector<Value> items) { return MakeArray(g, elem, std::move(items)); }
  // Head, tail and size are taken as given and not derived from the array, so a test can build a
  // queue whose counters contradict its contents.
  Object& Queue(Value array, int head, int tail, int size) {
    return ClassBuilder(g, QueueName(elem), kSystemLibrary)
        .Member("_array", ArrayOf(elem), array)
        .Int32("_head", head)
        .Int32("_tail", tail)
        .Int32("_size", size)
        .Int32("_version", 9)
        .Build();
  }
  // The size is separate from the array's length, as in a .NET list, where the array is the
  // capacity and _size is how much of it is in use.
  Object& List(Value items, int size) {
    return ClassBuilder(g, ListName(elem), {})
        .Member("_items", ArrayOf(elem), items)
        .Int32("_size", size)
        .Int32("_version", 3)
        .Build();
  }
};

// Reduces items to their days so that order and count compare in one step. An item without a
// readable m_day becomes -1. The field's own status is dropped, so refused collections are checked
// through status instead.
std::vector<int> Days(const Field<std::vector<Value>>& items) {
  std::vector<int> out;
  for (const Value& v : items.value) out.push_back(AsRecord(v).value.Int32("m_day").Or(-1));
  return out;
}

TEST(NrbfBind, QueueHonoursItsHeadAndWraps) {
  Foreign f;
  // After one dequeue: [null, x, null, null] with head 1.
  Value a1 = Value::Of(f.Array({Value::Null(), f.Info(5), Value::Null(), Value::Null()}));
  // Wrapped: head 2 of 3, items at 2 then 0.
  Value a2 = Value::Of(f.Array({f.Info(8), Value::Null(), f.Info(7)}));
  Value shared = Value::Of(f.Array({}));  // one empty array behind several collections
  // The array a2 has three slots and serves four members, which differ only in their counters or
  // in the collection's shape. Each outcome therefore comes from those, not from the items.
  Object& root =
      ClassBuilder(f.g, "Q", kGameLibrary)
          .Member("dequeued", QueueType(f.elem), Value::Of(f.Queue(a1, 1, 2, 1)))
          .Member("wrapped", QueueType(f.elem), Value::Of(f.Queue(a2, 2, 1, 2)))
          .Member("e1", QueueType(f.elem), Value::Of(f.Queue(shared, 0, 0, 0)))
          .Member("e2", QueueType(f.elem), Value::Of(f.Queue(shared, 0, 0, 0)))
          .Member("listShaped", QueueType(f.elem), Value::Of(f.List(a2, 1)))
          .Member("headPast", QueueType(f.elem), Value::Of(f.Queue(a2, 3, 0, 1)))
          .Member("sizePast", QueueType(f.elem), Value::Of(f.Queue(a2, 0, 0, 4)))
          .Member("emptyHead", QueueType(f.elem), Value::Of(f.Queue(shared, 1, 0, 0)))
          .Member("nullArray", QueueType(f.elem), Value::Of(f.Queue(Value::Null(), 0, 0, 0)))
          .Build();
  Document doc = Reread(root);
  Record r(doc.root);
  // Reading starts at the head and takes _size items, going back to slot 0 after the last one. For
  // "dequeued" that is slot 1 alone, day 5, with the nulls around it skipped. For "wrapped" it is
  // slot 2 and then slot 0, so day 7 comes before day 8.
  EXPECT_EQ(Days(r.Queue("dequeued")), std::vector<int>{5});
  EXPECT_EQ(Days(r.Queue("wrapped")), (std::vector<int>{7, 8}));
  EXPECT_TRUE(r.Queue("e1").ok());
  EXPECT_TRUE(r.Queue("e2").value.empty());
  // A member declared as a queue may hold an object with a list's fields. It is read from slot 0
  // for _size items, here just day 8.
  EXPECT_EQ(Days(r.Queue("listShaped")), std::vector<int>{8});
  // With three slots the last valid head is 2 and the largest size is 3, so a head of 3 and a size
  // of 4 are both refused. An empty array accepts head 0, as e1 shows, but not head 1, even though
  // the size is 0 and nothing would be read.
  EXPECT_EQ(r.Queue("headPast").status, Status::OutOfRange);
  EXPECT_EQ(r.Queue("sizePast").status, Status::OutOfRange);
  EXPECT_EQ(r.Queue("emptyHead").status, Status::OutOfRange);
  EXPECT_TRUE(r.Queue("nullArray").ok());
}

TEST(NrbfBind, ListCountsAreChecked) {
  Foreign f;
  // Four slots with two in use. The trailing nulls are spare capacity and must not turn up as
  // items.
  Value spare = Value::Of(f.Array({f.Info(1), f.Info(2), Value::Null(), Value::Null()}));
  Object& root = ClassBuilder(f.g, "L", kGameLibrary)
                     .Member("spare", ListType(f.elem), Value::Of(f.List(spare, 2)))
                     .Member("tooBig", ListType(f.elem), Value::Of(f.List(spare, 5)))
                     .Member("negative", ListType(f.elem), Value::Of(f.List(spare, -1)))
                     .Member("nullItems", ListType(f.elem), Value::Of(f.List(Value::Null(), 1)))
                     .Member("nullEmpty", ListType(f.elem), Value::Of(f.List(Value::Null(), 0)))
                     .Member("notAList", ListType(f.elem), f.Info(3))
                     .Build();
  Document doc = Reread(root);
  Record r(doc.root);
  EXPECT_EQ(Days(r.List("spare")), (std::vector<int>{1, 2}));
  // The size has to lie between 0 and the array's length, so 5 of 4 and -1 are refused. A null
  // array counts as length 0: it passes with size 0 and fails with size 1.
  EXPECT_EQ(r.List("tooBig").status, Status::OutOfRange);
  EXPECT_EQ(r.List("negative").status, Status::OutOfRange);
  EXPECT_EQ(r.List("nullItems").status, Status::OutOfRange);
  EXPECT_TRUE(r.List("nullEmpty").ok());
  // A HistoryInfo is a class record too, but it has none of a list's fields, so this is a wrong
  // type and not an empty list.
  EXPECT_EQ(r.List("notAList").status, Status::WrongType);
  auto records = r.RecordList("spare");
  ASSERT_TRUE(records.ok());
  EXPECT_EQ(records.value[1].Int32("m_day").value, 2);
}

TEST(NrbfBind, DictionaryPairsInStreamOrder) {
  Graph g;
  MemberType s = MemberType::String();
  MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  // The keys are deliberately out of alphabetical order, so a reader that sorted them would put
  // "a" first and fail the check on pair 0.
  Object& root = ClassBuilder(g, "D", kGameLibrary)
                     .Member("d", DictionaryType(s, i32),
                             Value::Of(MakeDictionary(g, s, i32,
                                                      {{g.String("b"), Value::Int32(2)},
                                                       {g.String("a"), Value::Int32(1)},
                                                       {g.String("c"), Value::Int32(3)},
                                                       {g.String("d"), Value::Int32(4)}})))
                     .Build();
  Document doc = Reread(root);
  Record r(doc.root);
  auto pairs = r.Dictionary("d");
  ASSERT_TRUE(pairs.ok());
  ASSERT_EQ(pairs.value.size(), 4u);
  EXPECT_EQ(AsString(pairs.value[0].first).value, "b");
  EXPECT_EQ(AsInt32(pairs.value[3].second).value, 4);
  // Reads the same member as a plain class record, to reach the bookkeeping fields that the list
  // of pairs leaves out.
  Record dict = r.Class("d").value;
  // The bucket count is a prime with room for the pairs: four don't fit in 3, and the next prime
  // in .NET's table is 7. Version equals the number of pairs, 4.
  EXPECT_EQ(dict.Int32("HashSize").value, 7);
  EXPECT_EQ(dict.Int32("Version").value, 4);
  EXPECT_TRUE(dict.Class("Comparer").ok());
}

}  // namespace
