// The slot manager: elements registered at boot, a save and a load that bring every element and
// field back, the changed marks, the slot rows, and slots that are damaged or cannot be applied.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/harness.h"
#include "engine/core/log.h"
#include "game/content/loader.h"
#include "game/content/manager.h"
#include "game/persistence/base_data.h"
#include "game/persistence/records/base_records.h"
#include "game/persistence/save_manager.h"
#include "tests/persistence/persistence_fixture.h"
#include "tests/persistence/records_test_util.h"

namespace {

using Save::Manager;
using Save::PlaceElem;
using Save::StringElem;
using Save::TouchElem;

// The content managers' side: the elements they keep, registered as at boot.
struct Content {
  // Tests reach elements by their place in these lists, so the order of registration matters:
  // evidence[1] is "receipt" and places[1] is "street".
  std::vector<std::shared_ptr<StringElem>> evidence, fights, items, affirmations;
  std::vector<std::shared_ptr<PlaceElem>> places;
  std::vector<std::shared_ptr<TouchElem>> touches;

  void Register(Manager& m) {
    for (const char* name : {"phone", "receipt", "hair", "ticket"})
      m.AddEvidence(evidence.emplace_back(std::make_shared<StringElem>(name)));
    for (const char* name : {"fight_phone", "fight_hair"})
      m.AddFight(fights.emplace_back(std::make_shared<StringElem>(name)));
    for (const char* name : {"tracker", "coffee"})
      m.AddItem(items.emplace_back(std::make_shared<StringElem>(name)));
    for (const char* name : {"first_date", "wedding"}) {
      auto e = std::make_shared<StringElem>(name);
      // Affirmations start a new game at kRecollectNew; a load must return unnamed ones to this
      // state and not to 0.
      e->state = Manager::kRecollectNew;
      m.AddAffirmation(affirmations.emplace_back(e));
    }
    for (const char* name : {"eveningliving", "street", "bed"})
      m.AddPlace(places.emplace_back(std::make_shared<PlaceElem>(name)));
    // "phone" is there twice on purpose: touches[0] and touches[2] share a name, which shows which
    // of them a saved row goes to.
    for (const char* t : {"phone", "bag", "phone"})
      m.AddTouch("eveningliving", touches.emplace_back(std::make_shared<TouchElem>(t)));
    // A touch is refused when its place is unknown, so the places have to be registered before
    // this point.
    m.AddTouch("bed", touches.emplace_back(std::make_shared<TouchElem>("bed")));
  }
};

// Plays the rest of the game around the manager. Boot creates the manager, registers fresh content
// and installs the hooks; Play makes a game in progress; Reboot starts over on the same storage,
// so saved values seen afterwards must have come from the slot files.
class SaveManagerTest : public persistence_test::PersistenceTest {
 protected:
  // Content is replaced along with the manager, so no element from an earlier boot carries its
  // state over. The hooks read the fixture's members when they are called, which lets a test
  // change m_day and simply save again.
  Manager& Boot() {
    Manager& m = Manager::CreateInstance(*m_storage, m_clock);
    m_content = Content{};
    m_content.Register(m);
    Save::Hooks& w = Save::Hooks::Get();
    w.player = [this](Save::GameData& d) {
      d.m_player_x = m_playerX;
      d.m_player_mood = 2;
      d.m_player_affection = 64;
      d.m_player_situation = 3;
      // The round trip compares whole records, so -1 has to come through a load unchanged.
      d.m_history_number = -1;
    };
    w.partner = [](Save::GameData& d) { d.m_partner_isShow = 4; };
    w.timeFlow = [this](Save::GameData& d) {
      d.m_day = m_day;
      d.m_timeflow_situation = 2;
      d.m_flow_count = 1;
      d.m_game_speed = 4;
    };
    // A save takes its places from these names, in this order.
    w.walk = [this] { return m_walk; };
    return m;
  }
  Manager& Reboot() {
    Restart();
    return Boot();
  }
  // A game in progress: states that differ from a new game everywhere.
  void Play(Manager& m) {
    m.StartData("지수", false);
    int s = 0;
    // The four states go to phone, receipt, hair and ticket in turn. The inner list needs one
    // entry for each piece of evidence registered.
    for (auto& e : m_content.evidence) e->state = std::vector<int>{1, 3, 11, 2}[size_t(s++)];
    m_content.fights[1]->state = 2;
    m_content.items[0]->state = 3;
    m_content.affirmations[1]->state = 312;
    m_content.places[1]->m_pos = 7.5f;
    m_content.places[1]->m_location = 2;
    m_content.places[0]->m_location_wait = 1;
    m_content.touches[1]->m_isShow = 2;
    m_content.touches[1]->m_isTouch = true;
    m.m_data.m_history[0] = {{2, 0}, {5, 0}};
    m.m_data.m_history[6] = {{5, -20}};
    // This is the reverse of the registration order, so a load that rebuilt places in registered
    // order would be noticed.
    m_walk = {"street", "eveningliving"};
  }
  Save::GameData Snapshot() { return Manager::Instance()->m_data; }

  Content m_content;
  std::vector<std::string> m_walk;
  // Read by the timeFlow hook at save time; setting it later does not alter a slot already saved.
  int m_day = 7;
  float m_playerX = 3.5f;
};

TEST_F(SaveManagerTest, AFirstStartHasFourEmptySlots) {
  Manager& m = Boot();
  for (const char* name : {"auto", "1", "2", "3"}) {
    ASSERT_TRUE(m_storage->Exists(name)) << name;
    // An empty slot is an existing file of zero bytes, not an absent one.
    EXPECT_TRUE(m_storage->Read(name)->empty());
  }
  for (const Save::SlotRow& row : m.Rows()) {
    EXPECT_TRUE(row.empty);
    EXPECT_TRUE(row.dateText.empty());
  }
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.Load(i));
  EXPECT_FALSE(m.m_select.has_value());
  // Slots run from 0 to 3, so 4 and -1 are the nearest numbers outside and must be turned down
  // before they index anything.
  EXPECT_FALSE(m.Load(4));
  EXPECT_FALSE(m.Save(-1));
}

TEST_F(SaveManagerTest, RegistrationRefusesDuplicates) {
  Manager& m = Boot();
  // The name is the key: a different object with a registered name is still a duplicate.
  EXPECT_FALSE(m.AddEvidence(std::make_shared<StringElem>("phone")));
  EXPECT_FALSE(m.AddPlace(std::make_shared<PlaceElem>("bed")));
  EXPECT_FALSE(m.AddTouch("nowhere", std::make_shared<TouchElem>("x")));
  EXPECT_EQ(m.m_data.m_evidence.size(), 4u);
  EXPECT_EQ(m.m_data.m_affirmation.size(), 2u);
  EXPECT_TRUE(m.m_data.m_place.empty());  // places join only with the day's walk
  // The live record holds the managers' own elements.
  m_content.evidence[2]->state = 3;
  EXPECT_EQ(m.m_data.m_evidence[2].state, 3);
}

TEST_F(SaveManagerTest, SaveThenLoadBringsEverythingBack) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(2));
  // Taken after the save, because saving fills in the places, the time and the hooks' values.
  const Save::GameData saved = Snapshot();
  EXPECT_EQ(saved.m_place.size(), 2u);
  EXPECT_EQ(saved.m_place[0].m_name, "street");
  EXPECT_EQ(Save::TicksOfTimeNow(saved.time_now), m_clock.Now().utc_ticks);

  // A restart, then a load of slot 2 into a world that knows nothing of the game.
  Manager& after = Reboot();
  // Load puts the slot's record in m_select; LoadData1 and then LoadData2 carry it into the live
  // record and the elements.
  ASSERT_TRUE(after.Load(2));
  after.LoadData1();
  after.LoadData2();
  Save::GameData expected = saved;
  expected.time_now = 0;  // the moment of a save is shown, never restored
  EXPECT_EQ(Snapshot(), expected);
  // The equality above covers the record; these checks look at the elements registered after the
  // restart, which must have received the same states.
  EXPECT_EQ(m_content.evidence[1]->state, 3);
  EXPECT_EQ(m_content.items[0]->state, 3);
  EXPECT_EQ(m_content.affirmations[1]->state, 312);
  EXPECT_EQ(m_content.places[1]->m_location, 2);
  EXPECT_EQ(m_content.touches[1]->m_isShow, 2);
  EXPECT_TRUE(m_content.touches[1]->m_isTouch);
  EXPECT_EQ(after.m_data.m_partnername, "지수");
  EXPECT_FALSE(after.m_data.m_player_sex);
  EXPECT_EQ(after.m_data.m_player_mood, 2);
  EXPECT_EQ(after.m_data.m_history[6].front().m_v, -20);
  // The loaded queues are the live record's own: play does not reach the slot's record.
  after.m_data.m_history[6].clear();
  after.m_data.m_evidence[0].state = 0;
  // The live queue was emptied and the live state set to 0, yet the slot still has its one entry
  // and state 1.
  EXPECT_EQ(after.Slot(2).m_data->m_history[6].size(), 1u);
  EXPECT_EQ(after.Slot(2).m_data->m_evidence[0].state, 1);
}

TEST_F(SaveManagerTest, PlacesComeBackInTheirSavedOrder) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(1));
  m_walk = {"eveningliving", "bed"};
  // With another walk set and the live places gone, the order can only come from the saved record.
  m.m_data.m_place.clear();
  ASSERT_TRUE(m.Load(1));
  m.LoadData1();
  m.LoadData2();
  ASSERT_EQ(m.m_data.m_place.size(), 2u);
  EXPECT_EQ(m.m_data.m_place[0].m_name, "street");
  EXPECT_EQ(m.m_data.m_place[1].m_name, "eveningliving");
  EXPECT_EQ(m.m_data.m_place.Shared(0), m_content.places[1]);  // the live element itself
}

// Rows the saved record does not name start as in a new game; unknown names are skipped.
TEST_F(SaveManagerTest, LoadResetsRowsTheRecordDoesNotName) {
  Manager& m = Boot();
  Save::GameData old;
  old.m_day = 4;
  old.m_evidence.Add(StringElem("receipt")).state = 13;
  old.m_item.Add(StringElem("old_item")).state = 1;
  old.m_affirmation.Add(StringElem("wedding")).state = 401;
  PlaceElem& living = old.m_place.Add(PlaceElem("eveningliving"));
  living.m_touch.Add(TouchElem("phone")).m_isShow = 1;
  living.m_touch.Add(TouchElem("lamp")).m_isShow = 1;
  // This slot was empty at boot, so Load has to pick up bytes written since.
  ASSERT_TRUE(m_storage->Write("3", Save::Codec::ToBytes(old)));
  // Non-zero states everywhere make a missed reset visible, since an untouched element would keep
  // its 1.
  for (auto& e : m_content.evidence) e->state = 1;
  for (auto& e : m_content.affirmations) e->state = 1;
  m_content.touches[3]->m_isShow = 3;
  ASSERT_TRUE(m.Load(3));
  m.LoadData1();
  m.LoadData2();
  // "phone" is not in the record and falls back to 0, while "receipt" takes the saved 13.
  EXPECT_EQ(m_content.evidence[0]->state, 0);
  EXPECT_EQ(m_content.evidence[1]->state, 13);
  EXPECT_EQ(m_content.affirmations[0]->state, Manager::kRecollectNew);
  EXPECT_EQ(m_content.affirmations[1]->state, 401);
  EXPECT_EQ(m_content.touches[3]->m_isShow, 0);  // a place outside the saved row: hidden
  EXPECT_EQ(m_content.touches[0]->m_isShow, 1);  // the first touch of that name takes it
  EXPECT_EQ(m_content.touches[2]->m_isShow, 0);
  // The unknown item is logged by name and the load still goes through.
  EXPECT_TRUE(eng::Log::Contains("Error Load : old_item"));
}

TEST_F(SaveManagerTest, RecordsThatCannotBeAppliedAreRefusedBeforeAnyChange) {
  Manager& m = Boot();
  struct Case {
    const char* what;
    std::function<void(Save::GameData&)> spoil;
  };
  // Each case spoils one thing in an otherwise loadable record. Days 0 and 19 lie just outside the
  // story's days on either side.
  std::vector<Case> cases = {
      {"day 0", [](Save::GameData& d) { d.m_day = 0; }},
      {"day 19", [](Save::GameData& d) { d.m_day = 19; }},
      {"unknown place", [](Save::GameData& d) { d.m_place.Add(PlaceElem("moon")); }},
      {"place twice",
       [](Save::GameData& d) {
         d.m_place.Add(PlaceElem("bed"));
         d.m_place.Add(PlaceElem("bed"));
       }},
      {"flow count", [](Save::GameData& d) { d.m_flow_count = -1; }},
  };
  // A marker: the record below says 0 for "phone", so a refused load that had already applied
  // something would turn this 3 into 0.
  m_content.evidence[0]->state = 3;
  for (const Case& c : cases) {
    Save::GameData d;
    d.m_day = 5;
    d.m_evidence.Add(StringElem("phone")).state = 0;
    c.spoil(d);
    ASSERT_TRUE(m_storage->Write("1", Save::Codec::ToBytes(d)));
    // Only marked slots are read again, and these bytes did not go through Save, so the mark is
    // set by hand.
    m.m_info[1].isSaved = true;
    // Without this, the message from the previous case would satisfy the log check.
    eng::Log::Clear();
    EXPECT_FALSE(m.Load(1)) << c.what;
    EXPECT_FALSE(m.m_select.has_value()) << c.what;
    EXPECT_TRUE(eng::Log::Contains("file Error")) << c.what;
    // With nothing selected, applying must leave the elements alone.
    m.LoadData1();
    EXPECT_EQ(m_content.evidence[0]->state, 3) << c.what;
  }
  // The day rows' own check (a weekend night without the bed, an index past a list).
  Save::Hooks& w = Save::Hooks::Get();
  // The hook answers with the reason for refusing, which must then appear in the log. Day 6 is
  // inside the story, so the manager's own day check would let it pass.
  w.check = [](const Save::GameData& d) { return d.m_day == 6 ? "no bed" : ""; };
  Save::GameData weekend;
  weekend.m_day = 6;
  ASSERT_TRUE(m_storage->Write("1", Save::Codec::ToBytes(weekend)));
  m.m_info[1].isSaved = true;
  EXPECT_FALSE(m.Load(1));
  EXPECT_TRUE(eng::Log::Contains("no bed"));
}

TEST_F(SaveManagerTest, OutOfRangeValuesAreBroughtIntoRange) {
  Manager& m = Boot();
  Save::GameData d;
  d.m_day = 3;
  d.m_player_affection = 250;
  d.m_player_mood = -4;
  d.m_history_number = 20;
  d.m_game_speed = 40;
  // Infinity has no nearest limit worth keeping: it comes back as 0, whereas 250 for affection
  // becomes 100 and 40 for speed becomes 11.
  d.m_player_x = std::numeric_limits<float>::infinity();
  // 7 is not accepted as an evidence state and falls back to 0; 13 on the next row is accepted and
  // stays.
  d.m_evidence.Add(StringElem("phone")).state = 7;
  d.m_evidence.Add(StringElem("receipt")).state = 13;
  d.m_affirmation.Add(StringElem("wedding")).state = 519;
  ASSERT_TRUE(m_storage->Write("2", Save::Codec::ToBytes(d)));
  // Unlike a bad day or place, values out of range do not cause a refusal; they are corrected on
  // the way in.
  ASSERT_TRUE(m.Load(2));
  m.LoadData1();
  m.LoadData2();
  EXPECT_EQ(m.m_data.m_player_affection, 100);
  EXPECT_EQ(m.m_data.m_player_mood, 0);
  EXPECT_EQ(m.m_data.m_history_number, 7);
  EXPECT_EQ(m.m_data.m_game_speed, 11);
  EXPECT_EQ(m.m_data.m_player_x, 0.0f);
  EXPECT_EQ(m_content.evidence[0]->state, 0);
  EXPECT_EQ(m_content.evidence[1]->state, 13);
  // 519 is brought down to 513, so an affirmation out of range is corrected and not reset to 0.
  EXPECT_EQ(m_content.affirmations[1]->state, 513);
}

TEST_F(SaveManagerTest, OnlyASavedSlotIsReadAgain) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(1));
  // Reads the slot that Save marked and clears its mark, so the next refresh has no reason to open
  // the file.
  m.LoadFromIO();
  EXPECT_EQ(m.Slot(1).m_data->m_day, 7);
  // Written behind the manager's back: not read, the slot was not saved into.
  Save::GameData other;
  other.m_day = 12;
  ASSERT_TRUE(m_storage->Write("1", Save::Codec::ToBytes(other)));
  m.LoadFromIO();
  // The file now says 12, but the unmarked slot keeps showing the 7 read earlier.
  EXPECT_EQ(m.Slot(1).m_data->m_day, 7);
  m_day = 8;
  ASSERT_TRUE(m.Save(1));
  EXPECT_TRUE(m.Slot(1).isSaved);
  m.LoadFromIO();
  EXPECT_EQ(m.Slot(1).m_data->m_day, 8);
  // isSaved means "saved into since the last read"; whether the slot holds a record is a separate
  // question, answered by IsSaved().
  EXPECT_FALSE(m.Slot(1).isSaved);
}

TEST_F(SaveManagerTest, SlotRows) {
  // The row texts come from the text tables, so a fresh text manager is loaded before Rows() is
  // called and removed again at the end.
  TextData::Manager::DestroyInstance();
  TextData::Manager& text = TextData::Manager::CreateInstance();
  text.SetReader(TextData::FolderReader(std::string(EIGHTEEN_SOURCE_DIR) + "/assets/doc/ver_1"));
  ASSERT_TRUE(text.LoadFirst());
  // The row shows the moment of saving, so the clock is set before the saves: 15:08 in Korean
  // becomes 오후 3:08.
  ASSERT_TRUE(SetClock("2026-05-06T15:08:00+09:00"));
  Manager& m = Boot();
  Play(m);  // evidence states 1, 3, 11 and 2: three found
  ASSERT_TRUE(m.Save(0));
  m_day = 6;
  ASSERT_TRUE(m.Save(3));
  auto rows = m.Rows();
  EXPECT_EQ(rows[0].title, "자동 저장");
  EXPECT_EQ(rows[2].title, "저장 2");
  EXPECT_TRUE(rows[1].empty);
  EXPECT_TRUE(rows[1].dayText.empty());
  EXPECT_EQ(rows[0].evidence, 3);
  EXPECT_EQ(rows[0].evidenceText, "증거 3개");
  // Both texts fit a week of three days: (7 - 1) / 3 + 1 = 3, and (6 - 1) / 3 + 1 = 2 with day 6
  // closing its week.
  EXPECT_EQ(rows[0].dayText, "3주차 평일");  // day 7
  EXPECT_EQ(rows[3].dayText, "2주차 주말");  // day 6
  EXPECT_EQ(rows[3].dateText, "오후 3:08");
  TextData::Manager::DestroyInstance();
}

TEST_F(SaveManagerTest, AFailedSaveKeepsTheSlotAsItWas) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(2));
  // Clears the mark left by the good save, so a mark seen later could only come from the failed
  // one.
  m.LoadFromIO();
  m_day = 9;
  m_storage->FailNextWrites(2);
  EXPECT_FALSE(m.Save(2));
  EXPECT_TRUE(eng::Log::Contains("file Error"));
  EXPECT_FALSE(m.Slot(2).isSaved);
  // A restart reads the slot from storage again: still day 7 from the first save, not 9.
  EXPECT_EQ(Reboot().Rows()[2].day, 7);
}

TEST_F(SaveManagerTest, ADamagedSlotFallsBackToItsPreviousCopy) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(1));
  m_day = 8;
  // The second save keeps the first as "1.bak", so once "1" is damaged the row goes back from day
  // 8 to day 7.
  ASSERT_TRUE(m.Save(1));
  Damage("1");
  EXPECT_EQ(Reboot().Rows()[1].day, 7);
  EXPECT_TRUE(eng::Log::Contains("1.bak"));

  Damage("1.bak", 0);
  eng::Log::Clear();
  Manager& again = Reboot();
  // With both copies unusable the slot simply becomes empty, and the manager still starts.
  EXPECT_TRUE(again.Rows()[1].empty);
  EXPECT_TRUE(eng::Log::Contains("file Error"));
  EXPECT_FALSE(again.Slot(1).isSaved);

  // Another record in a slot file: none, and read again at the next refresh.
  ASSERT_TRUE(m_storage->Write("2", BaseData::Codec::ToBytes(BaseData::Cloud{})));
  again.m_info[2].isSaved = true;
  again.LoadFromIO();
  EXPECT_FALSE(again.IsSaved(2));
  EXPECT_TRUE(again.Slot(2).isSaved);
}

TEST_F(SaveManagerTest, AllDataCarriesTheFourSlots) {
  Manager& m = Boot();
  Play(m);
  ASSERT_TRUE(m.Save(0));
  ASSERT_TRUE(m.Save(3));
  Save::AllData& all = m.MakeAllData();
  ASSERT_EQ(all.m_datas.size(), 4u);
  EXPECT_TRUE(all.m_datas[0] && all.m_datas[3]);
  EXPECT_FALSE(all.m_datas[1] || all.m_datas[2]);
  // Equality after the round trip also covers the two empty slots, which must come back empty and
  // in their places.
  auto back = Save::Codec::DecodeAllData(Save::Codec::ToBytes(all));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back.value, all);
}

}  // namespace

namespace {

// With an engine running, the managers take its storage folder and clock.
TEST(SaveManagersOnTheEngine, UseTheEnginesStorageAndClock) {
  eng::Log::SetEcho(false);
  eng::Harness harness;
  game::World world;
  // Called without storage or clock, so the harness has to exist before this line.
  Save::Manager& slots = Save::Manager::CreateInstance();
  BaseData::Manager& base = BaseData::Manager::CreateInstance();
  EXPECT_EQ(Save::Manager::Instance(), &slots);
  slots.m_data.m_day = 2;
  ASSERT_TRUE(slots.Save(1));
  EXPECT_EQ(Save::TicksOfTimeNow(slots.m_data.time_now), harness.Clock().Now().utc_ticks);
  base.ChangeLanguage("japanese");
  EXPECT_TRUE(harness.Storage().Exists("1"));
  EXPECT_TRUE(harness.Storage().Exists("config"));
  // Only slot 1 was saved; the automatic slot's file is there because starting the manager creates
  // it.
  EXPECT_TRUE(harness.Storage().Exists("auto"));

  // Both publish their state for dumps.
  const auto& published = harness.GetScene().Published();
  ASSERT_TRUE(published.count("slots") && published.count("records"));
  // Published entries are functions, so each call describes the state at that moment.
  nlohmann::json slotState = nlohmann::json::parse(published.at("slots")());
  EXPECT_EQ(slotState[0]["empty"], true);
  EXPECT_EQ(slotState[1]["day"], 2);
  EXPECT_EQ(slotState[1]["timeOfDay"], "evening");
  // The quotes inside the name check that the published JSON escapes them; unescaped, the parse
  // below would fail.
  base.BuyHint("ending \"trip\"", 0);
  nlohmann::json records = nlohmann::json::parse(published.at("records")());
  EXPECT_EQ(records["local"]["language"], "japanese");
  EXPECT_EQ(records["cloud"]["hints"][0], "ending \"trip\"");
  EXPECT_EQ(records["cloud"]["crystals"], 0);
  // Echo is a setting of the whole process, so it is switched back on for the tests that follow.
  eng::Log::SetEcho(true);
}

}  // namespace
