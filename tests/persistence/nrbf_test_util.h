// Helpers for the save codec tests: a byte builder for expected streams and a sample record
// graph that uses every shape the game's saves need.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/nrbf/bind.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/bytes.h"
#include "game/persistence/nrbf/model.h"
#include "game/persistence/nrbf/writer.h"

namespace nrbf_test {

using Bytes = std::vector<uint8_t>;

// Expected bytes, written group by group.
class B {
 public:
  // Takes ints so that callers can write plain literals. Each is cut to its low byte, so 0x1FF
  // would append FF.
  B& operator()(std::initializer_list<int> bytes) {
    for (int b : bytes) m_bytes.push_back(uint8_t(b));
    return *this;
  }
  // Little-endian, lowest byte first: 1 gives 01 00 00 00. The cast to unsigned makes the shift
  // work on the bit pattern, so -1 gives FF FF FF FF.
  B& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  // A length-prefixed string.
  B& Str(std::string_view s) {
    // The length counts UTF-8 bytes, not characters: a name of two Korean syllables has length 6.
    Save::Nrbf::AppendLength7(m_bytes, uint32_t(s.size()));
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
  }
  // The header every stream starts with: root id 1, header id -1, version 1.0.
  B& Header() { return (*this)({0x00}).I32(1).I32(-1).I32(1).I32(0); }
  // Returns a copy, so the builder can go on appending afterwards.
  Bytes bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

// Two lowercase digits per byte, high half first: 0x1F becomes "1f". FromHex turns the result back
// into the same bytes.
inline std::string Hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (uint8_t v : b) {
    out += d[v >> 4];
    out += d[v & 15];
  }
  return out;
}

inline Bytes FromHex(std::string_view hex) {
  Bytes out;
  // Digits sort before letters in ASCII, so one comparison separates them. Setting bit 0x20 folds
  // upper case to lower: 'B' (0x42) becomes 'b' (0x62), giving 11. The input must be hex digits
  // only, without spaces.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  // Testing i + 1 keeps the second digit of the pair in range; an odd last digit is ignored, and
  // empty input gives no bytes.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  return out;
}

// A record in the shape of a game-state save: primitives of each kind, enums (the second
// through ClassWithId), a shared string, lists of classes, ints and strings, an array of
// queues, a dictionary, a DateTime and a null.
inline Save::Nrbf::Object& BuildSample(Save::Nrbf::Graph& g) {
  using namespace Save::Nrbf;
  const std::string lib(kGameLibrary);
  // The objects are built in g and the values refer to them, so g must outlive whatever this
  // function returns.
  auto elem = [&](std::string name, int state) {
    return Value::Of(ClassBuilder(g, "Save.StringElem", lib)
                         .String("m_name", std::move(name))
                         .Int32("state", state)
                         .Build());
  };
  // The class name and library must match those that elem builds, since the lists declare this as
  // the type of their elements.
  MemberType elemType = MemberType::Class("Save.StringElem", lib);
  // The names mix ASCII and multi-byte text, so a length counted in characters would show up as a
  // wrong string.
  Object& evidence = MakeList(g, elemType, {elem("knife", 13), elem("민수", 1), elem("美咲", 0)});
  Object& fight = MakeList(g, elemType, {elem("first", 2)});
  Object& ints = MakeList(g, MemberType::Primitive(PrimitiveType::Int32),
                          {Value::Int32(4), Value::Int32(-1), Value::Int32(7)});
  // Null and the empty string sit side by side because a reader has to keep them apart: the first
  // binds with status Null, the second as "".
  Object& strings =
      MakeList(g, MemberType::String(), {g.String("hint_a"), Value::Null(), g.String("")});
  MemberType historyType = MemberType::Class("Save.HistoryInfo", lib);
  auto info = [&](int day, int v) {
    return Value::Of(
        ClassBuilder(g, "Save.HistoryInfo", lib).Int32("m_day", day).Int32("m_v", v).Build());
  };
  // The empty queue stands between two filled ones, so a reader that drops it would shift the
  // third out of place.
  std::vector<Value> queues;
  queues.push_back(Value::Of(MakeQueue(g, historyType, {info(1, 0), info(2, 5)})));
  queues.push_back(Value::Of(MakeQueue(g, historyType, {})));
  queues.push_back(Value::Of(MakeQueue(g, historyType, {info(3, -4)})));
  Object& history = MakeArray(g, QueueType(historyType), std::move(queues));
  MemberType endingType = MemberType::Class("BaseData.EndingData", lib);
  auto ending = [&](std::string partner, bool man) {
    return Value::Of(ClassBuilder(g, "BaseData.EndingData", lib)
                         .String("playerName", std::move(partner))
                         .Bool("playerIsMan", man)
                         .Build());
  };
  Object& endings = MakeDictionary(g, MemberType::String(), endingType,
                                   {{g.String("ending_a"), ending("없음", true)},
                                    {g.String("ending_b"), ending("Yuna", false)}});
  // Created once and used for both m_place and m_touch, so the two members hold the same object.
  // Two separate g.String calls would not express that sharing.
  Value shared = g.String("bed");
  // The time_now literal has its top bit set, so it becomes a negative int64 and exercises all 64
  // bits. -3.25 is exact in binary, and 0.1 is not but must keep its bits, so both can be compared
  // with plain equality.
  return ClassBuilder(g, "Save.Sample", lib)
      .Int64("time_now", int64_t(0x88DC6D9B48E39280ull))
      .Single("m_player_x", -3.25f)
      .Bool("m_player_show", true)
      .Enum("m_player_situation", "Player.Situation+State", lib, 3)
      .Int32("m_day", 7)
      .Enum("m_player_date", "Player.Situation+State", lib, 5)
      .String("m_partnername", "지수")
      .Member("m_place", MemberType::String(), shared)
      .Member("m_touch", MemberType::String(), shared)
      .Member("m_evidence", ListType(elemType), Value::Of(evidence))
      .Member("m_fight", ListType(elemType), Value::Of(fight))
      .Member("m_lastEvidence", ListType(MemberType::Primitive(PrimitiveType::Int32)),
              Value::Of(ints))
      .Member("m_hint", ListType(MemberType::String()), Value::Of(strings))
      .Member("m_history", ArrayOf(QueueType(historyType)), Value::Of(history))
      .Member("m_EndingData", DictionaryType(MemberType::String(), endingType), Value::Of(endings))
      .Date("m_affidavit_date", DateTime::Make(638505760890000000ull, DateTime::Local))
      .Member("m_nothing", MemberType::String(), Value::Null())
      .Double("m_ratio", 0.1)
      .Build();
}

// The values of BuildSample, as any reader of its bytes must bind them.
inline void ExpectSampleValues(const Save::Nrbf::Record& r) {
  using namespace Save::Nrbf;
  // ASSERT macros return from this function only, so a caller that must stop too has to check for
  // a fatal failure itself.
  ASSERT_TRUE(r.Is("Save.Sample"));
  EXPECT_EQ(r.Int64("time_now").value, int64_t(0x88DC6D9B48E39280ull));
  EXPECT_EQ(r.Single("m_player_x").value, -3.25f);
  EXPECT_TRUE(r.Bool("m_player_show").value);
  EXPECT_EQ(r.Enum("m_player_situation").value, 3);
  EXPECT_EQ(r.Enum("m_player_date").value, 5);
  EXPECT_EQ(r.Int32("m_day").value, 7);
  EXPECT_EQ(r.String("m_partnername").value, "지수");
  EXPECT_EQ(r.String("m_place").value, "bed");
  EXPECT_EQ(r.Find("m_place")->object, r.Find("m_touch")->object);  // one string, referenced
  EXPECT_EQ(r.String("m_nothing").status, Status::Null);
  EXPECT_EQ(r.Double("m_ratio").value, 0.1);
  DateTime d = r.Date("m_affidavit_date").value;
  EXPECT_EQ(d.Ticks(), 638505760890000000ull);
  EXPECT_EQ(d.KindBits(), DateTime::Local);

  auto evidence = r.RecordList("m_evidence");
  ASSERT_TRUE(evidence.ok());
  // The size is asserted, not just expected, because the indexing below would read past the end of
  // a shorter list.
  ASSERT_EQ(evidence.value.size(), 3u);
  EXPECT_EQ(evidence.value[1].String("m_name").value, "민수");
  EXPECT_EQ(evidence.value[0].Int32("state").value, 13);
  // No size check comes first here, so at(0) is used: on an empty list it throws, which GoogleTest
  // reports as a failure.
  EXPECT_EQ(r.RecordList("m_fight").value.at(0).Int32("state").value, 2);

  auto ints = r.List("m_lastEvidence");
  ASSERT_TRUE(ints.ok());
  ASSERT_EQ(ints.value.size(), 3u);
  EXPECT_EQ(AsInt32(ints.value[1]).value, -1);

  auto hints = r.List("m_hint");
  ASSERT_EQ(hints.value.size(), 3u);
  EXPECT_EQ(AsString(hints.value[0]).value, "hint_a");
  EXPECT_EQ(AsString(hints.value[1]).status, Status::Null);
  EXPECT_EQ(AsString(hints.value[2]).value, "");

  auto history = r.Array("m_history");
  ASSERT_EQ(history.value.size(), 3u);
  auto q0 = AsQueue(history.value[0]);
  ASSERT_EQ(q0.value.size(), 2u);
  // Items come out in the order they were queued, so index 1 is info(2, 5) and m_v is 5.
  EXPECT_EQ(AsRecord(q0.value[1]).value.Int32("m_v").value, 5);
  EXPECT_TRUE(AsQueue(history.value[1]).value.empty());
  EXPECT_EQ(AsRecord(AsQueue(history.value[2]).value.at(0)).value.Int32("m_v").value, -4);

  auto endings = r.Dictionary("m_EndingData");
  ASSERT_TRUE(endings.ok());
  ASSERT_EQ(endings.value.size(), 2u);
  // The pairs are expected in the order they were given to MakeDictionary, so a reader that sorts
  // or hashes them could fail here.
  EXPECT_EQ(AsString(endings.value[0].first).value, "ending_a");
  Record second = AsRecord(endings.value[1].second).value;
  EXPECT_EQ(second.String("playerName").value, "Yuna");
  EXPECT_FALSE(second.Bool("playerIsMan").value);
  EXPECT_EQ(Record(endings.value[0].second.object).String("playerName").value, "없음");
}

// Collections that never held anything: empty lists, an empty queue, a dictionary with no pairs.
inline Save::Nrbf::Object& BuildFresh(Save::Nrbf::Graph& g) {
  using namespace Save::Nrbf;
  const std::string lib(kGameLibrary);
  // Empty collections have no element to take a type from, so each type is named and passed twice:
  // to the declared member type and to the maker. The two must agree.
  MemberType i32 = MemberType::Primitive(PrimitiveType::Int32);
  MemberType str = MemberType::String();
  MemberType elem = MemberType::Class("Save.StringElem", lib);
  MemberType info = MemberType::Class("Save.HistoryInfo", lib);
  MemberType ending = MemberType::Class("BaseData.EndingData", lib);
  return ClassBuilder(g, "Save.Fresh", lib)
      .Member("m_ints", ListType(i32), Value::Of(MakeList(g, i32, {})))
      .Member("m_strings", ListType(str), Value::Of(MakeList(g, str, {})))
      .Member("m_elems", ListType(elem), Value::Of(MakeList(g, elem, {})))
      .Member("m_queue", QueueType(info), Value::Of(MakeQueue(g, info, {})))
      .Member("m_dict", DictionaryType(str, ending), Value::Of(MakeDictionary(g, str, ending, {})))
      .Build();
}

inline Bytes SampleBytes() {
  Save::Nrbf::Graph g;
  // The bytes are written while g is still alive; the reference from BuildSample ends with it, and
  // only the bytes leave the function.
  return Save::Nrbf::Write(BuildSample(g)).bytes;
}

}  // namespace nrbf_test
