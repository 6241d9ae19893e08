// Damaged and hostile streams: each is refused with a message, never a crash, a hang or a
// large allocation.
#include <gtest/gtest.h>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/reader.h"
#include "game/persistence/nrbf/writer.h"
#include "tests/persistence/nrbf_test_util.h"

namespace {

using namespace Save::Nrbf;
using nrbf_test::B;
using nrbf_test::Bytes;

// A system class "N" with one member "x" of the given type; the member's value follows.
B OneMemberClass(uint8_t kind, std::initializer_list<int> info = {}) {
  // With info left empty the last call appends nothing, which suits a kind without extra type
  // data; kind 0x00 passes its primitive type there, and kind 0x03 has the caller append the class
  // name. The caller also adds the final 0x0B.
  return B().Header()({0x04}).I32(1).Str("N").I32(1).Str("x")({kind})(info);
}

Bytes SmallStream() {
  Graph g;
  return Write(ClassBuilder(g, "Save.StringElem", kGameLibrary)
                   .String("m_name", "charger")
                   .Int32("state", 13)
                   .Build())
      .bytes;
}

TEST(NrbfMalformed, TableOfDamagedStreamsIsRefused) {
  // INT32_MAX is positive, so a test for negative counts alone would let it through; it has to be
  // refused before room for that many members or elements is set aside.
  const int32_t huge = 0x7FFFFFFF;
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;  // a fragment of the error
  } cases[] = {
      {"empty input", {}, "ends inside"},
      {"one byte", {0x00}, "ends inside"},
      {"header only", B().Header().bytes(), "end-of-message"},
      {"no header", B()({0x0B}).bytes(), "no header"},
      {"version 2.0", B()({0x00}).I32(1).I32(-1).I32(2).I32(0)({0x0B}).bytes(), "version"},
      {"unknown record type", B().Header()({0x12, 0x0B}).bytes(), "0x12"},
      {"class without member types", B().Header()({0x03}).I32(1).Str("N").I32(0).bytes(), "0x03"},
      {"system class without member types", B().Header()({0x02}).I32(1).bytes(), "0x02"},
      {"method call", B().Header()({0x15}).bytes(), "0x15"},
      {"null at top level", B().Header()({0x0A, 0x0B}).bytes(), "0x0A"},
      {"root not in stream", B().Header()({0x06}).I32(2).Str("s")({0x0B}).bytes(), "root"},
      {"string length past the input",
       B().Header()({0x06}).I32(1)({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).bytes(), "past the input"},
      {"string length over 31 bits",
       B().Header()({0x06}).I32(1)({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).bytes(), "31 bits"},
      {"huge member count", B().Header()({0x04}).I32(1).Str("N").I32(huge).bytes(), "member count"},
      {"negative member count", B().Header()({0x04}).I32(1).Str("N").I32(-1).bytes(),
       "member count"},
      {"huge array", B().Header()({0x10}).I32(1).I32(huge)({0x0B}).bytes(), "array length"},
      {"negative array", B().Header()({0x11}).I32(1).I32(-1)({0x0B}).bytes(), "array length"},
      {"primitive array past the input",
       B().Header()({0x0F}).I32(1).I32(1000)({0x08}).I32(0).bytes(), "past the input"},
      {"decimal array", B().Header()({0x0F}).I32(1).I32(1)({0x05, 0x01, 0x31, 0x0B}).bytes(),
       "variable-size"},
      {"unknown primitive", B().Header()({0x0F}).I32(1).I32(0)({0x04, 0x0B}).bytes(), "primitive"},
      {"jagged array", B().Header()({0x07}).I32(1)({0x01}).I32(1).I32(0)({0x02, 0x0B}).bytes(),
       "array kind"},
      {"rank 2 array",
       B().Header()({0x07}).I32(1)({0x00}).I32(2).I32(1).I32(1)({0x02, 0x0B}).bytes(), "rank"},
      {"reference to nothing", OneMemberClass(0x02)({0x09}).I32(99)({0x0B}).bytes(),
       "missing object id 99"},
      {"class id to unknown metadata", B().Header()({0x01}).I32(1).I32(5)({0x0B}).bytes(),
       "metadata"},
      {"class id to a string",
       B().Header()({0x06}).I32(1).Str("s")({0x01}).I32(2).I32(1)({0x0B}).bytes(), "metadata"},
      {"duplicate id", B().Header()({0x06}).I32(1).Str("a")({0x06}).I32(1).Str("b")({0x0B}).bytes(),
       "used twice"},
      {"object id 0", B().Header()({0x06}).I32(0).Str("a")({0x0B}).bytes(), "id 0"},
      {"duplicate library",
       B().Header()({0x0C}).I32(2).Str("L")({0x0C}).I32(2).Str("L")({0x0B}).bytes(),
       "library id 2"},
      {"null run past the array", B().Header()({0x10}).I32(1).I32(2)({0x0D, 0x03, 0x0B}).bytes(),
       "past the end"},
      {"empty null run", B().Header()({0x10}).I32(1).I32(2)({0x0D, 0x00, 0x0B}).bytes(),
       "empty null run"},
      {"null run as a member", OneMemberClass(0x02)({0x0D, 0x02, 0x0B}).bytes(),
       "outside an array"},
      {"unknown member type", OneMemberClass(0x09)({0x0B}).bytes(), "member type"},
      {"class name not UTF-8",
       B().Header()({0x04}).I32(1)({0x02, 0xC3, 0x28}).I32(0)({0x0B}).bytes(), "UTF-8"},
      {"self reference", OneMemberClass(0x02)({0x09}).I32(1)({0x0B}).bytes(), "refers to itself"},
      {"decimal member", OneMemberClass(0x00, {0x05})({0x01, 0x31, 0x0B}).bytes(), "not supported"},
  };
  // Matching a fragment of the message matters as much as the failure: a stream refused early for
  // some other reason would otherwise pass.
  for (const Case& c : cases) {
    ReadResult r = Read(c.bytes);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
  }
}

// Prefix lengths run from 0 to size - 1. The longest prefix of the 150-byte small stream is 149
// bytes and lacks just the closing 0x0B, so a graph that is complete but has no end mark must
// still be refused.
TEST(NrbfMalformed, EveryTruncationIsRefused) {
  for (const Bytes& whole : {SmallStream(), nrbf_test::SampleBytes()}) {
    ASSERT_TRUE(Read(whole).ok());
    for (size_t n = 0; n < whole.size(); ++n) {
      ReadResult r = Read(std::span(whole.data(), n));
      EXPECT_FALSE(r.ok()) << "prefix " << n;
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(NrbfMalformed, EverySingleByteChangeIsSurvived) {
  // No verdict required: only that nothing crashes or runs away (the sanitiser builds check).
  // Every change of the small record; one change per byte of the large one (the fuzzer does more).
  auto survive = [](Bytes damaged) {
    ReadResult r = Read(damaged);
    // Refusal is a fine outcome here. A damaged stream that still reads goes on through the writer
    // and the binders, which may then face values that no longer match the expected shape.
    if (!r.ok()) return;
    (void)Write(*r.document->root);
    Record root(r.document->root);
    (void)root.RecordList("m_evidence");
    (void)root.Dictionary("m_EndingData");
    (void)root.Queue("m_history");
  };
  Bytes small = SmallStream();
  // Four variants per byte: all bits flipped, zero, 0xFF and one more. For 0x0C that gives 0xF3,
  // 0x00, 0xFF and 0x0D; the addition wraps 0xFF to 0x00 through the uint8_t cast.
  for (size_t i = 0; i < small.size(); ++i)
    for (uint8_t v :
         {uint8_t(small[i] ^ 0xFF), uint8_t(0x00), uint8_t(0xFF), uint8_t(small[i] + 1)}) {
      Bytes damaged = small;
      damaged[i] = v;
      survive(damaged);
    }
  Bytes large = nrbf_test::SampleBytes();
  for (size_t i = 0; i < large.size(); ++i) {
    Bytes damaged = large;
    damaged[i] ^= 0xFF;
    survive(damaged);
  }
}

TEST(NrbfMalformed, BytesAfterTheEndAreIgnored) {
  Bytes stream = SmallStream();
  Bytes withTail = stream;
  Bytes stale = nrbf_test::SampleBytes();  // the tail of a longer record written before
  // The new stream takes the first stream.size() bytes and the old record keeps the rest. The
  // sample must be longer than the small stream, or the start iterator would lie past the end.
  withTail.insert(withTail.end(), stale.begin() + long(stream.size()), stale.end());
  ReadResult r = Read(withTail);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(Record(r.document->root).String("m_name").value, "charger");
}

TEST(NrbfMalformed, DeepInlineNestingStopsAtTheLimit) {
  // 100,000 records each inside the previous one: refused without exhausting the stack.
  B b =
      OneMemberClass(0x03).Str("N");  // member x: SystemClass N, so each value is another inline N
  // Each step adds a ClassWithId record that is the x of the one before: ids go from -2 down to
  // -100001, so none repeats, and metadata id 1 names class N.
  for (int i = 0; i < 100000; ++i) b({0x01}).I32(-2 - i).I32(1);
  // The innermost x is null, then the message ends; the stream is well formed, which leaves depth
  // as the reason for refusal.
  b({0x0A, 0x0B});
  ReadResult r = Read(b.bytes());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error;

  B shallow = OneMemberClass(0x03).Str("N");
  for (int i = 0; i < 10; ++i) shallow({0x01}).I32(-2 - i).I32(1);
  shallow({0x0A, 0x0B});
  EXPECT_TRUE(Read(shallow.bytes()).ok());
}

TEST(NrbfMalformed, LongReferenceChainsAndCyclesFollowTheLimits) {
  Graph g;
  auto layout = std::make_shared<ClassLayout>();
  layout->name = "Link";
  layout->system = true;
  layout->members = {{"next", MemberType::SystemClass("Link")}};
  std::vector<Object*> links;
  // All links are made with null first, since a link can point to its successor only once that
  // exists. The kept pointers need the graph to leave objects in place as it grows.
  for (int i = 0; i < 100; ++i) links.push_back(&g.NewClass(layout, {Value::Null()}));
  for (int i = 0; i + 1 < 100; ++i) links[size_t(i)]->values[0] = Value::Of(*links[size_t(i) + 1]);
  Bytes chain = Write(*links[0]).bytes;
  ReadResult deep = Read(chain);
  ASSERT_FALSE(deep.ok());
  EXPECT_NE(deep.error.find("deeper than 64"), std::string::npos) << deep.error;
  Limits roomy;
  roomy.maxDepth = 128;
  EXPECT_TRUE(Read(chain, roomy).ok());

  // Link 99 now leads back to link 50, so writing from 50 covers links 50 to 99. That is 50
  // objects, below the maxDepth of 128, which leaves the cycle as the reason for refusal.
  links[99]->values[0] = Value::Of(*links[50]);  // close a loop
  Bytes loop = Write(*links[50]).bytes;
  EXPECT_FALSE(Read(loop, roomy).ok());
  roomy.refuseCycles = false;
  ReadResult tolerated = Read(loop, roomy);
  ASSERT_TRUE(tolerated.ok()) << tolerated.error;
  // Each link in the loop is stored once, and links 0 to 49 are out of reach from the root, hence
  // 50.
  EXPECT_EQ(tolerated.document->graph.Size(), 50u);
}

TEST(NrbfMalformed, LimitsBoundSizeCountsAndStrings) {
  Bytes sample = nrbf_test::SampleBytes();
  auto refusedWith = [&](Limits l, const char* fragment) {
    ReadResult r = Read(sample, l);
    return !r.ok() && r.error.find(fragment) != std::string::npos;
  };
  Limits l;
  l.maxBytes = sample.size() - 1;
  EXPECT_TRUE(refusedWith(l, "over the limit"));
  // Starting again from the defaults isolates one limit per check. The string limit below needs
  // this, as its message shares the fragment "over the limit" with the byte limit.
  l = {};
  l.maxRecords = 20;
  EXPECT_TRUE(refusedWith(l, "more records"));
  l = {};
  l.maxObjects = 10;
  EXPECT_TRUE(refusedWith(l, "more objects"));
  l = {};
  l.maxValues = 10;
  EXPECT_TRUE(refusedWith(l, "more values"));
  l = {};
  l.maxStringBytes = 16;
  EXPECT_TRUE(refusedWith(l, "over the limit"));
  l = {};
  l.maxMembers = 4;
  EXPECT_TRUE(refusedWith(l, "member count"));
  // A long null run costs bytes of the value budget, not of the input.
  Bytes nulls = B().Header()({0x10}).I32(1).I32(1 << 20)({0x0E}).I32(1 << 20)({0x0B}).bytes();
  // The stream is 32 bytes long yet stands for 1,048,576 null elements, which the default budget
  // admits and a budget of 1000 does not.
  EXPECT_TRUE(Read(nulls).ok());
  l = {};
  l.maxValues = 1000;
  EXPECT_FALSE(Read(nulls, l).ok());
}

TEST(NrbfMalformed, InvalidUtf8InAValueIsMended) {
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that 'b' cannot continue. Each
  // bad byte becomes one U+FFFD while 'b' is kept, so 4 bytes turn into 8. A class name with bad
  // bytes is refused instead, as the table above shows.
  Bytes b = B().Header()({0x06}).I32(1)({0x04, 'a', 0xFF, 0xC3, 'b'})({0x0B}).bytes();
  ReadResult r = Read(b);
  ASSERT_TRUE(r.ok()) << r.error;
  // The literal is split because a hex escape takes all the hex digits that follow, and b is one.
  EXPECT_EQ(r.document->root->text,
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

}  // namespace
