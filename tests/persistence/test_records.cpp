// The save records on the codec: exact bytes for the small ones, round trips for all, older
// records with members missing, records of another class and damaged members refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/records/base_records.h"
#include "game/persistence/records/game_data.h"
#include "tests/persistence/nrbf_test_util.h"
#include "tests/persistence/records_test_util.h"

namespace {

using namespace Save::Nrbf;
using nrbf_test::Bytes;
using nrbf_test::Hex;

// Puts the save records through their codec in memory, with no disk involved. A test fills a
// record, turns it into bytes with ToBytes and hands them to the matching Decode function, whose
// answer carries a status, an error text and, on success, the value. Input that ToBytes would not
// give, such as records with missing or mistyped members, is built as an object graph with
// ClassBuilder and turned into bytes by Written. Those graphs name kLib as the library of their
// classes.
const std::string kLib(kGameLibrary);

// A failed write is reported here but does not stop the test, so the caller goes on with whatever
// bytes there are.
Bytes Written(Object& root) {
  WriteResult w = Write(root);
  EXPECT_TRUE(w.ok()) << w.error;
  return w.bytes;
}

// The whole stream is compared, not just read back: a changed member order or type tag made in
// both writer and reader would pass a round trip, yet leave old files unreadable.
TEST(SaveRecords, LocalDataIsTheReferenceBytes) {
  BaseData::LocalData local;
  local.isSoundOn = false;
  // The kind sits in the top two bits above the ticks: Local is 2, so ticks 0x08DC6D9B48E39280 are
  // stored as 0x88DC6D9B48E39280, low byte first, which is the run 8092e3489b6ddc88 below.
  local.m_advertising_date = DateTime::Make(638505760890000000ull, DateTime::Local);
  local.m_advertising_count = 2;
  local.m_isVisitLawyerOffice = true;
  local.m_language = "japanese";
  EXPECT_EQ(Hex(BaseData::Codec::ToBytes(local)),
            "0001000000ffffffff01000000000000000c020000004047616d654c6f6769632c2056657273696f"
            "6e3d312e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b"
            "656e3d6e756c6c05010000001242617365446174612e4c6f63616c4461746105000000096973536f"
            "756e644f6e126d5f6164766572746973696e675f64617465136d5f6164766572746973696e675f63"
            "6f756e74156d5f697356697369744c61777965724f66666963650a6d5f6c616e6775616765000000"
            "0001010d080102000000008092e3489b6ddc8802000000010603000000086a6170616e6573650b");
}

TEST(SaveRecords, StringElemIsTheReferenceBytes) {
  Save::StringElem charger("charger");
  charger.state = 13;
  EXPECT_EQ(Hex(Save::Codec::ToBytes(charger)),
            "0001000000ffffffff01000000000000000c020000004047616d654c6f6769632c2056657273696f"
            "6e3d312e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b"
            "656e3d6e756c6c05010000000f536176652e537472696e67456c656d02000000066d5f6e616d6505"
            "737461746501000802000000060300000007636861726765720d0000000b");
}

// Runs a fresh record and a filled one. Encoding the decoded value again also catches what a
// comparison of values lets through, such as 0.0 in place of -0.0.
TEST(SaveRecords, GameDataRoundTripsByteForByte) {
  for (const Save::GameData& d : {Save::GameData{}, records_test::FilledGameData()}) {
    Bytes bytes = Save::Codec::ToBytes(d);
    ASSERT_FALSE(bytes.empty());
    Save::Decoded<Save::GameData> back = Save::Codec::DecodeGameData(bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, d);
    EXPECT_EQ(Hex(Save::Codec::ToBytes(*back.value)), Hex(bytes));
  }
  Save::GameData fresh;
  EXPECT_EQ(fresh.m_timeflow_situation, 1);  // a fresh record is in the evening
}

TEST(SaveRecords, OtherRecordsRoundTrip) {
  Save::AllData all;
  // Null slots stand before and between the full ones, so a slot that lost its position would
  // show. The last is a fresh record, which must not come back as an empty slot.
  all.m_datas = {std::nullopt, records_test::FilledGameData(), std::nullopt, Save::GameData{}};
  Bytes a = Save::Codec::ToBytes(all);
  auto backAll = Save::Codec::DecodeAllData(a);
  ASSERT_TRUE(backAll.ok()) << backAll.error;
  EXPECT_EQ(*backAll.value, all);
  EXPECT_EQ(Hex(Save::Codec::ToBytes(*backAll.value)), Hex(a));

  for (const BaseData::Cloud& c : {BaseData::Cloud{}, records_test::FilledCloud()}) {
    Bytes b = BaseData::Codec::ToBytes(c);
    auto back = BaseData::Codec::DecodeCloud(b);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, c);
    EXPECT_EQ(Hex(BaseData::Codec::ToBytes(*back.value)), Hex(b));
  }

  for (bool sound : {false, true})
    for (bool lawyer : {false, true})
      for (const char* language : {"korean", "japanese"}) {
        BaseData::LocalData l;
        l.isSoundOn = sound;
        l.m_isVisitLawyerOffice = lawyer;
        l.m_language = language;
        // Differs from the fresh value of 5, so a count lost on the way would show.
        l.m_advertising_count = 3;
        auto back = BaseData::Codec::DecodeLocalData(BaseData::Codec::ToBytes(l));
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(*back.value, l);
      }
}

TEST(SaveRecords, EndingOverwriteKeepsItsPlace) {
  BaseData::Cloud c = records_test::FilledCloud();
  // The filled record already has this ending as the first of its three, so the entry is replaced
  // where it stands: the size stays 3 and the index stays 0.
  c.SaveEnding("ending_divorce", "Yuna", false);
  ASSERT_EQ(c.m_EndingData.size(), 3u);
  EXPECT_EQ(c.m_EndingData.Entries()[0].first, "ending_divorce");
  EXPECT_EQ(c.m_EndingData.Entries()[0].second, (BaseData::EndingData{"Yuna", false}));
  auto back = BaseData::Codec::DecodeCloud(BaseData::Codec::ToBytes(c));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value->m_EndingData, c.m_EndingData);
}

TEST(SaveRecords, FloatBitsSurvive) {
  Save::GameData d;
  // -0.0 equals 0.0 in a comparison, so the sign is checked below with signbit.
  d.m_player_x = -0.0f;
  d.m_player_y = std::numeric_limits<float>::denorm_min();
  // A NaN is unequal even to itself, so the check is isnan rather than EXPECT_EQ.
  d.m_partner_pos = std::numeric_limits<float>::quiet_NaN();
  auto back = Save::Codec::DecodeGameData(Save::Codec::ToBytes(d));
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(std::signbit(back.value->m_player_x));
  EXPECT_EQ(back.value->m_player_y, d.m_player_y);
  EXPECT_TRUE(std::isnan(back.value->m_partner_pos));
}

// An older build's records: only some members, so the rest take the fresh values.
TEST(SaveRecords, MissingMembersTakeFreshValues) {
  // Serves all three old records; the builders return references, so it must outlive the Written
  // calls.
  Graph g;
  Object& elem =
      ClassBuilder(g, "Save.StringElem", kLib).String("m_name", "knife").Int32("state", 3).Build();
  // Three things at once: m_day is present, the list ends in a null element, and m_added_later is
  // a name the record does not have. The expected value below has one evidence element, so the
  // null is dropped and the unknown member ignored.
  Object& old = ClassBuilder(g, "Save.GameData", kLib)
                    .Int32("m_day", 9)
                    .Member("m_evidence", ListType(MemberType::Class("Save.StringElem", kLib)),
                            Value::Of(MakeList(g, MemberType::Class("Save.StringElem", kLib),
                                               {Value::Of(elem), Value::Null()})))
                    .Int32("m_added_later", 5)
                    .Build();
  auto d = Save::Codec::DecodeGameData(Written(old));
  ASSERT_TRUE(d.ok()) << d.error;
  Save::GameData expected;
  expected.m_day = 9;
  expected.m_evidence.Add(Save::StringElem("knife")).state = 3;
  EXPECT_EQ(*d.value, expected);
  for (const auto& q : d.value->m_history) EXPECT_TRUE(q.empty());

  Object& oldCloud = ClassBuilder(g, "BaseData.Cloud", kLib).Int32("m_crystal", 40).Build();
  // Both flags start as true, so the decoder has to clear them for the names the old record lacks.
  // A caller can thus tell a missing name from one saved with the fresh value.
  BaseData::CloudPresence presence{true, true};
  auto c = BaseData::Codec::DecodeCloud(Written(oldCloud), &presence);
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(c.value->m_crystal, 40);
  EXPECT_TRUE(c.value->m_EndingData.empty());
  EXPECT_FALSE(presence.partnerName);
  EXPECT_FALSE(presence.nickName);

  Object& oldLocal = ClassBuilder(g, "BaseData.LocalData", kLib).Bool("isSoundOn", false).Build();
  bool hasLanguage = true;
  auto l = BaseData::Codec::DecodeLocalData(Written(oldLocal), &hasLanguage);
  ASSERT_TRUE(l.ok());
  EXPECT_FALSE(l.value->isSoundOn);
  EXPECT_FALSE(hasLanguage);
}

// A well-formed record of the wrong class gets OtherType, kept apart from Unreadable for damage
// and Empty for no bytes.
TEST(SaveRecords, ARecordOfAnotherClassIsRefused) {
  Bytes cloud = BaseData::Codec::ToBytes(BaseData::Cloud{});
  EXPECT_EQ(Save::Codec::DecodeGameData(cloud).status, Save::ReadStatus::OtherType);
  EXPECT_EQ(Save::Codec::DecodeAllData(cloud).status, Save::ReadStatus::OtherType);
  EXPECT_EQ(BaseData::Codec::DecodeLocalData(cloud).status, Save::ReadStatus::OtherType);
  Bytes game = Save::Codec::ToBytes(Save::GameData{});
  EXPECT_EQ(BaseData::Codec::DecodeCloud(game).status, Save::ReadStatus::OtherType);
  Graph g;
  Bytes object = Written(ClassBuilder(g, "System.Object", {}).Build());
  EXPECT_EQ(Save::Codec::DecodeGameData(object).status, Save::ReadStatus::OtherType);
  EXPECT_EQ(Save::Codec::DecodeGameData({}).status, Save::ReadStatus::Empty);
  // A list of the wrong element class is refused, not bound by its members.
  Object& wrongItems =
      ClassBuilder(g, "Save.GameData", kLib)
          .Member(
              "m_item", ListType(MemberType::Class("Save.PlaceElem", kLib)),
              Value::Of(MakeList(
                  g, MemberType::Class("Save.PlaceElem", kLib),
                  {Value::Of(
                      ClassBuilder(g, "Save.PlaceElem", kLib).String("m_name", "bed").Build())})))
          .Build();
  // The outer class is right here, so the answer is Unreadable instead of OtherType. The wrong
  // element has an m_name as well, so binding by member names alone would have let it in.
  EXPECT_EQ(Save::Codec::DecodeGameData(Written(wrongItems)).status, Save::ReadStatus::Unreadable);
}

TEST(SaveRecords, DamagedMembersMakeTheRecordUnreadable) {
  struct Case {
    const char* what;
    std::function<Object&(Graph&)> build;
  };
  std::vector<Case> cases = {
      {"day as a string",
       [](Graph& g) -> Object& {
         return ClassBuilder(g, "Save.GameData", kLib).String("m_day", "7").Build();
       }},
      {"situation out of range",
       [](Graph& g) -> Object& {
         return ClassBuilder(g, "Save.GameData", kLib)
             .Enum("m_player_situation", "Player.Situation+State", kLib, 6)
             .Build();
       }},
      {"time of day negative",
       [](Graph& g) -> Object& {
         return ClassBuilder(g, "Save.GameData", kLib)
             .Enum("m_timeflow_situation", "TimeFlow.Situation+State", kLib, -1)
             .Build();
       }},
      {"state beyond Int32",
       [](Graph& g) -> Object& {
         // 2 to the 40th is far above the Int32 limit of 2147483647, and its low 32 bits are all
         // zero: a plain cast would turn it into a valid-looking state 0.
         Object& e = ClassBuilder(g, "Save.StringElem", kLib)
                         .String("m_name", "x")
                         .Int64("state", int64_t(1) << 40)
                         .Build();
         MemberType t = MemberType::Class("Save.StringElem", kLib);
         return ClassBuilder(g, "Save.GameData", kLib)
             .Member("m_evidence", ListType(t), Value::Of(MakeList(g, t, {Value::Of(e)})))
             .Build();
       }},
      {"crystal as a bool",
       [](Graph& g) -> Object& {
         return ClassBuilder(g, "BaseData.Cloud", kLib).Bool("m_crystal", true).Build();
       }},
  };
  eng::Log::SetEcho(false);
  for (const Case& c : cases) {
    Graph g;
    Bytes b = Written(c.build(g));
    // A case may be a GameData or a Cloud, so both decoders get it. The one for the other class
    // answers OtherType, which is why a single Unreadable is enough below.
    auto game = Save::Codec::DecodeGameData(b);
    auto cloud = BaseData::Codec::DecodeCloud(b);
    EXPECT_FALSE(game.ok() || cloud.ok()) << c.what;
    EXPECT_TRUE(game.status == Save::ReadStatus::Unreadable ||
                cloud.status == Save::ReadStatus::Unreadable)
        << c.what;
  }
  // A small Int64 state, and an enum written as a bare integer, are accepted.
  Graph g;
  Object& e =
      ClassBuilder(g, "Save.StringElem", kLib).String("m_name", "x").Int64("state", 12).Build();
  MemberType t = MemberType::Class("Save.StringElem", kLib);
  Object& ok = ClassBuilder(g, "Save.GameData", kLib)
                   .Member("m_evidence", ListType(t), Value::Of(MakeList(g, t, {Value::Of(e)})))
                   .Int32("m_player_date", 2)
                   .Build();
  auto d = Save::Codec::DecodeGameData(Written(ok));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.value->m_evidence[0].state, 12);
  EXPECT_EQ(d.value->m_player_date, 2);
  eng::Log::SetEcho(true);
}

// Fewer than eight history queues come back with the missing ones empty; extra ones are dropped.
TEST(SaveRecords, HistoryArrayOfAnotherLength) {
  // One length on each side of eight. With 3, indexes 0 to 2 hold one entry and 3 to 7 are empty;
  // with 10, all eight hold one and queues 8 and 9 are left out.
  for (size_t n : {size_t(3), size_t(10)}) {
    Graph g;
    MemberType info = MemberType::Class("Save.HistoryInfo", kLib);
    std::vector<Value> queues;
    for (size_t i = 0; i < n; ++i)
      queues.push_back(Value::Of(MakeQueue(g, info,
                                           {Value::Of(ClassBuilder(g, "Save.HistoryInfo", kLib)
                                                          .Int32("m_day", int(i))
                                                          .Int32("m_v", 1)
                                                          .Build())})));
    Object& root = ClassBuilder(g, "Save.GameData", kLib)
                       .Member("m_history", ArrayOf(QueueType(info)),
                               Value::Of(MakeArray(g, QueueType(info), std::move(queues))))
                       .Build();
    auto d = Save::Codec::DecodeGameData(Written(root));
    ASSERT_TRUE(d.ok()) << d.error;
    for (size_t i = 0; i < Save::kHistoryQueues; ++i)
      EXPECT_EQ(d.value->m_history[i].size(), i < n ? 1u : 0u) << n << " " << i;
  }
}

// Every prefix and every byte changed: an answer or a refusal, never a crash.
TEST(SaveRecords, DamagedFilesNeverCrash) {
  Bytes game = Save::Codec::ToBytes(records_test::FilledGameData());
  Bytes cloud = BaseData::Codec::ToBytes(records_test::FilledCloud());
  for (const Bytes& full : {game, cloud}) {
    // Every cut through the header and the first records, then a sample of the rest.
    for (size_t n = 0; n < full.size(); n += n < 400 ? 1 : 7) {
      std::span<const uint8_t> prefix(full.data(), n);
      EXPECT_FALSE(Save::Codec::DecodeGameData(prefix).ok() &&
                   BaseData::Codec::DecodeCloud(prefix).ok());
    }
    for (size_t i = 0; i < full.size(); i += 5) {
      // The third value flips two bits, so it differs from the original whatever that is: 0x01
      // becomes 0x40. The results are thrown away because a changed byte inside a text or number
      // may still leave a valid record.
      for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(full[i] ^ 0x41)}) {
        Bytes changed = full;
        changed[i] = v;
        (void)Save::Codec::DecodeGameData(changed);
        (void)BaseData::Codec::DecodeCloud(changed);
      }
    }
  }
  // Bytes after the end of the record (a longer file's stale tail) are ignored.
  Bytes tail = game;
  // The tail is a whole record of another class, so reading on past the end mark of the first
  // would disturb the result.
  tail.insert(tail.end(), cloud.begin(), cloud.end());
  auto d = Save::Codec::DecodeGameData(tail);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*d.value, records_test::FilledGameData());
}

TEST(SaveRecords, TimeNowAndItsLabel) {
  Save::GameData d;
  // A fresh record has no save time, so the label is the Korean for none. The argument is the
  // zone's offset from UTC in minutes: 540 is nine hours.
  EXPECT_EQ(d.GetTime(540), "없음");
  // 2024-05-06 06:08:09 UTC is 15:08 in Korea.
  const int64_t utc = 638505760890000000 - 3600LL * 10'000'000;
  d.time_now = Save::TimeNowOf(utc);
  EXPECT_LT(d.time_now, 0);  // the top bit marks a local time
  EXPECT_EQ(Save::TicksOfTimeNow(d.time_now), utc);
  EXPECT_EQ(d.GetTime(540), "오후 3:08");
  // Ten hours behind 06:08 is 20:08 of the day before, shown on the 12-hour clock as 8:08.
  EXPECT_EQ(d.GetTime(-600), "오후 8:08");
}

TEST(SaveRecords, CopiesShareNothing) {
  Save::GameData live = records_test::FilledGameData();
  Save::GameData cached = live;
  // The three changes go to different depths: a list element, a touch inside a place, and a queue.
  // The lists can share their elements, so copying just the pointers would change cached as well.
  live.m_evidence[0].state = 13;
  live.m_place[1].m_touch[0].m_isShow = 3;
  live.m_history[6].clear();
  EXPECT_EQ(cached, records_test::FilledGameData());
  EXPECT_NE(cached, live);
}

}  // namespace
