// The cross-playthrough records through their manager: what each operation changes and stores,
// what a restart reads back, and that a failed write or a damaged file never costs the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/content/translate.h"
#include "game/persistence/base_data.h"
#include "game/persistence/memory_storage.h"
#include "game/persistence/nrbf/build.h"
#include "game/persistence/nrbf/writer.h"
#include "game/persistence/record_file.h"
#include "game/persistence/records/game_data.h"
#include "tests/persistence/persistence_fixture.h"
#include "tests/persistence/records_test_util.h"

namespace {

using BaseData::Manager;

class BaseDataTest : public persistence_test::PersistenceTest {
 protected:
  // The boot's reads: the device record first, the player record after sign-in.
  Manager& Boot(const char* systemLanguage = "ko-KR") {
    Manager& m = Manager::CreateInstance(*m_storage, m_clock, systemLanguage);
    m.Init_Local();
    m.Init();
    return m;
  }
  Manager& Reboot(const char* systemLanguage = "ko-KR") {
    Restart();
    return Boot(systemLanguage);
  }
  BaseData::Cloud StoredCloud() {
    auto bytes = m_storage->Read("cloud");
    if (!bytes) return {};
    auto d = BaseData::Codec::DecodeCloud(*bytes);
    return d.ok() ? *d.value : BaseData::Cloud{};
  }
};

TEST_F(BaseDataTest, LanguageComesFromTheDeviceUntilChosen) {
  EXPECT_EQ(Boot("ja-JP").m_local.m_language, "japanese");
  EXPECT_EQ(TextData::Language::Current(), "japanese");
  EXPECT_EQ(Reboot("en-US").m_local.m_language, "korean");  // nothing stored yet
  Manager::Instance()->ChangeLanguage("japanese");
  EXPECT_EQ(Reboot("ko-KR").m_local.m_language, "japanese");
  Restart();
  EXPECT_EQ(TextData::Language::Current(), "korean");  // the world's end hands the choice back
}

TEST_F(BaseDataTest, AdvertisingCounterRefillsOneDayAfterTheLastRefill) {
  ASSERT_TRUE(SetClock("2026-03-01T10:00:00+09:00"));
  Manager& m = Boot();
  EXPECT_EQ(m.m_local.m_advertising_count, 5);
  m.UseAdvertis();
  m.UseAdvertis();
  m.UseAdvertis();
  ASSERT_TRUE(SetClock("2026-03-02T09:59:00+09:00"));
  EXPECT_EQ(Reboot().m_local.m_advertising_count, 2);  // restarting within the day keeps it
  Manager::Instance()->Close();
  ASSERT_TRUE(SetClock("2026-03-02T10:00:00+09:00"));
  EXPECT_EQ(Reboot().m_local.m_advertising_count, 5);  // one whole day after the last refill

  // A stored counter above the maximum is cut down; none left means no video.
  BaseData::LocalData stored = Manager::Instance()->m_local;
  stored.m_advertising_count = 9;
  ASSERT_TRUE(m_storage->Write("config", BaseData::Codec::ToBytes(stored)));
  EXPECT_EQ(Reboot().m_local.m_advertising_count, 5);
  Manager& again = *Manager::Instance();
  for (int i = 0; i < 7; ++i) again.UseAdvertis();
  EXPECT_EQ(again.m_local.m_advertising_count, 0);
  EXPECT_FALSE(again.CheckAdvertis());
  m_clock.Advance(86400);
  EXPECT_TRUE(again.CheckAdvertis());
  EXPECT_EQ(again.m_local.m_advertising_count, 5);
}

TEST_F(BaseDataTest, DeviceSwitchesAreStoredWhenTheyChange) {
  Manager& m = Boot();
  m.SoundChanged(false);
  EXPECT_TRUE(m.VisitLawyerOffice());
  EXPECT_FALSE(m.VisitLawyerOffice());
  Manager& after = Reboot();  // no quit in between: a killed process
  EXPECT_FALSE(after.m_local.isSoundOn);
  EXPECT_TRUE(after.m_local.m_isVisitLawyerOffice);
  EXPECT_FALSE(after.VisitLawyerOffice());

  // At quit the sound manager's switch is the one stored.
  bool soundOn = true;
  BaseData::Hooks& sources = BaseData::Hooks::Get();
  sources.soundOn = [&] { return soundOn; };
  after.Close();
  EXPECT_TRUE(Reboot().m_local.isSoundOn);
}

TEST_F(BaseDataTest, EndingsCrystalsLawyerAndHints) {
  Manager& m = Boot();
  Save::ElemList<Save::StringElem> evidence;
  for (int s : {1, 0, 3, 13, 2, 11}) evidence.Add(Save::StringElem("e")).state = s;
  m.SaveEvidence(evidence);
  m.SaveEnding("ending_divorce", "지수", true);
  m.SaveEvidence(evidence);
  m.SaveEnding("ending_divorce", "Yuna", false);  // got again: updated, still one
  EXPECT_EQ(StoredCloud().m_EndingData.size(), 1u);
  EXPECT_EQ(*StoredCloud().m_EndingData.Find("ending_divorce"),
            (BaseData::EndingData{"Yuna", false}));
  EXPECT_EQ(StoredCloud().m_lastEvidence, (std::vector<int32_t>{0, 2, 3, 5}));

  // No ending chosen: the evidence is stored all the same.
  evidence[1].state = 1;
  m.SaveEvidence(evidence);
  m.SaveEnding("", "", true);
  EXPECT_EQ(StoredCloud().m_lastEvidence.size(), 5u);

  int counted = 0;
  BaseData::Hooks& sources = BaseData::Hooks::Get();
  sources.crystalCounter = [&](bool up) { counted += up ? 1 : 100; };
  m.Plus_Crystal(1500);
  EXPECT_EQ(m.GetCrystal(), "1,500");
  m.HireLawyer();
  m.BuyHint("ending_trip", 300);
  m.BuyHint("ending_trip", 0);
  m.BuyEnding("ending_secret", "없음", true, 200);
  EXPECT_EQ(counted, 1 + 300);
  BaseData::Cloud stored = StoredCloud();
  EXPECT_EQ(stored.m_crystal, 1000);
  EXPECT_TRUE(stored.m_isHiredLawyer);
  EXPECT_EQ(stored.m_hint, std::vector<std::string>{"ending_trip"});
  EXPECT_TRUE(m.HasHint("ending_trip"));
  EXPECT_EQ(stored.m_EndingData.size(), 2u);
  m.Init_Crystal();  // a developer button: stored with the next store
  m.FireLawyer();
  EXPECT_EQ(Reboot().m_cloud.m_crystal, 0);
  EXPECT_FALSE(Manager::Instance()->m_cloud.m_isHiredLawyer);
}

TEST_F(BaseDataTest, DailyCrystalsGoByCalendarDate) {
  ASSERT_TRUE(SetClock("2026-04-10T23:59:00+09:00"));
  Manager& m = Boot();
  EXPECT_FALSE(m.IsGiveOneDayCrystal());
  m.GiveOneDayCrystal();
  EXPECT_TRUE(m.IsGiveOneDayCrystal());
  EXPECT_EQ(m.m_cloud.m_crystal, 10);
  ASSERT_TRUE(SetClock("2026-04-11T00:00:00+09:00"));
  Manager& next = Reboot();
  EXPECT_EQ(next.m_cloud.m_crystal, 10);
  EXPECT_FALSE(next.IsGiveOneDayCrystal());
}

TEST_F(BaseDataTest, CarryOverAnswersAreStored) {
  Manager& m = Boot();
  eng::Random random(7);
  m.m_cloud.m_lastEvidence = {4, 9};
  EXPECT_FALSE(m.AskCarryOver());
  EXPECT_TRUE(m.CarriedEvidence(random).empty());

  m.m_cloud.m_lastEvidence = {1, 4, 6, 9, 12};
  EXPECT_TRUE(m.AskCarryOver());
  for (int round = 0; round < 20; ++round) {
    std::vector<int32_t> got = m.CarriedEvidence(random);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::set<int32_t>(got.begin(), got.end()).size(), 3u);
    for (int32_t g : got)
      EXPECT_NE(std::find(m.m_cloud.m_lastEvidence.begin(), m.m_cloud.m_lastEvidence.end(), g),
                m.m_cloud.m_lastEvidence.end());
  }
  m.AnswerCarryOver(true);
  EXPECT_TRUE(Reboot().m_cloud.m_getLast);
  Manager::Instance()->AnswerCarryOver(false);
  BaseData::Cloud stored = StoredCloud();
  EXPECT_FALSE(stored.m_getLast);
  EXPECT_TRUE(stored.m_lastEvidence.empty());
}

TEST_F(BaseDataTest, SwornStatement) {
  ASSERT_TRUE(SetClock("2026-05-06T07:08:09+09:00"));
  Manager& m = Boot();
  bool all = false;
  std::optional<std::string> player;
  BaseData::Hooks& sources = BaseData::Hooks::Get();
  sources.signedIn = [&] { return player; };
  sources.allRecollected = [&] { return all; };
  sources.partnerName = [] { return std::string("지수"); };
  m.CheckAffidavit();
  EXPECT_TRUE(m.m_cloud.m_affidavit_nickName.empty());
  all = true;
  m.CheckAffidavit();
  BaseData::Cloud stored = StoredCloud();
  EXPECT_EQ(stored.m_affidavit_nickName, "  ");
  EXPECT_EQ(stored.m_affidavit_partnerName, "지수");
  EXPECT_EQ(stored.m_affidavit_date.KindBits(), Save::Nrbf::DateTime::Local);
  EXPECT_EQ(int64_t(stored.m_affidavit_date.Ticks()), m_clock.LocalTicks(m_clock.Now()));
  player = "민수";
  m.CheckAffidavit();
  EXPECT_EQ(StoredCloud().m_affidavit_nickName, "민수");
}

// A record received from the cloud: a record from before the statement keeps the one held.
TEST_F(BaseDataTest, ReceivedPlayerRecord) {
  Manager& m = Boot();
  m.m_cloud = records_test::FilledCloud();
  Save::Nrbf::Graph g;
  using namespace Save::Nrbf;
  Object& old = ClassBuilder(g, "BaseData.Cloud", kGameLibrary).Int32("m_crystal", 77).Build();
  ASSERT_TRUE(m.InitFromCloud(Write(old).bytes));
  EXPECT_EQ(m.m_cloud.m_crystal, 77);
  EXPECT_TRUE(m.m_cloud.m_EndingData.empty());  // lists and endings absent: cleared
  EXPECT_TRUE(m.m_cloud.m_hint.empty());
  EXPECT_EQ(m.m_cloud.m_affidavit_nickName, "  ");  // names absent: kept
  EXPECT_EQ(m.m_cloud.m_affidavit_partnerName, "지수");

  BaseData::Cloud before = m.m_cloud;
  EXPECT_FALSE(m.InitFromCloud(Save::Codec::ToBytes(Save::GameData{})));
  EXPECT_FALSE(m.InitFromCloud({}));
  EXPECT_EQ(m.m_cloud, before);
}

TEST_F(BaseDataTest, FailedWritesKeepTheLastGoodRecord) {
  Manager& m = Boot();
  m.Plus_Crystal(500);
  ASSERT_TRUE(m.SaveCloud());
  m.Plus_Crystal(100);
  m_storage->FailNextWrites(2);  // the backup copy and the record itself: a full disk
  EXPECT_FALSE(m.SaveCloud());
  EXPECT_TRUE(eng::Log::Contains("file Error"));
  EXPECT_EQ(StoredCloud().m_crystal, 500);
  EXPECT_EQ(Reboot().m_cloud.m_crystal, 500);

  bool called = false;
  m_storage->FailNextWrites(2);
  EXPECT_FALSE(Manager::Instance()->SaveCloud([&] { called = true; }, true));
  EXPECT_TRUE(called);  // the caller goes on either way
}

TEST_F(BaseDataTest, DamagedFilesFallBackToTheBackupThenToFresh) {
  Manager& m = Boot();
  m.Plus_Crystal(300);
  m.SaveCloud();
  m.ChangeLanguage("japanese");
  m.Plus_Crystal(200);
  m.SaveCloud();  // "cloud.bak" now holds 300
  m.SoundChanged(false);

  Damage("cloud");
  Damage("config");
  eng::Log::Clear();
  Manager& back = Reboot();
  EXPECT_EQ(back.m_cloud.m_crystal, 300);
  EXPECT_EQ(back.m_local.m_language, "japanese");
  EXPECT_TRUE(back.m_local.isSoundOn);  // the copy before the last store
  EXPECT_TRUE(eng::Log::Contains("cloud.bak"));

  // The damaged file never replaces the good copy: the next store keeps 300 as the backup.
  back.Plus_Crystal(1);
  back.SaveCloud();
  auto bak = BaseData::Codec::DecodeCloud(*m_storage->Read("cloud.bak"));
  ASSERT_TRUE(bak.ok());
  EXPECT_EQ(bak.value->m_crystal, 300);

  Damage("cloud", 0);
  Damage("cloud.bak", 0);
  EXPECT_EQ(Reboot().m_cloud, BaseData::Cloud{});  // nothing readable: a fresh record

  // A file that holds another record is ignored the same way.
  ASSERT_TRUE(m_storage->Write("config", Save::Codec::ToBytes(Save::GameData{})));
  ASSERT_TRUE(m_storage->Remove("config.bak"));
  EXPECT_EQ(Reboot("ja").m_local.m_language, "japanese");
  EXPECT_TRUE(Manager::Instance()->m_local.isSoundOn);
}

TEST_F(BaseDataTest, GreyFactor) {
  Boot();
  Manager::GrayView(1);
  EXPECT_EQ(Manager::m_camera_gray, 0.5f);
  Manager::GrayView(2);
  EXPECT_EQ(Manager::m_camera_gray, 0.0f);
  Manager::Init_CameraGray();
  EXPECT_EQ(Manager::m_camera_gray, 1.0f);
  Manager::GrayView(-1);
  Restart();
  EXPECT_EQ(Manager::m_camera_gray, 1.0f);
}

}  // namespace

namespace {

// Which files a write keeps apart as "NAME.damaged": only unreadable ones, of every record kind,
// and only once.
TEST(RecordFileDamaged, OnlyUnreadableFilesAreKeptAndOnlyOnce) {
  using Save::ReadStatus;
  auto cloud = [](std::span<const uint8_t> b) { return BaseData::Codec::DecodeCloud(b).status; };
  auto config = [](std::span<const uint8_t> b) {
    return BaseData::Codec::DecodeLocalData(b).status;
  };
  auto slot = [](std::span<const uint8_t> b) { return Save::Codec::DecodeGameData(b).status; };
  auto cut = [](std::vector<uint8_t> b, size_t keep) {
    b.resize(keep);
    return b;
  };
  BaseData::Cloud filled = records_test::FilledCloud();
  std::vector<uint8_t> cloudBytes = BaseData::Codec::ToBytes(filled);
  std::vector<uint8_t> configBytes = BaseData::Codec::ToBytes(BaseData::LocalData{});
  std::vector<uint8_t> slotBytes = Save::Codec::ToBytes(Save::GameData{});
  Save::Nrbf::Graph g;
  std::vector<uint8_t> object =
      Save::Nrbf::Write(Save::Nrbf::ClassBuilder(g, "System.Object", {}).Build()).bytes;
  struct Case {
    const char* what;
    const char* name;
    Save::RecordFile::Check check;
    std::vector<uint8_t> before;
    bool kept;
  } cases[] = {
      {"cut cloud", "cloud", cloud, cut(cloudBytes, cloudBytes.size() / 2), true},
      {"cut config", "config", config, cut(configBytes, configBytes.size() - 3), true},
      {"cut slot", "auto", slot, cut(slotBytes, slotBytes.size() / 3), true},
      {"not a stream", "cloud", cloud, {'{', '}'}, true},
      {"another record", "cloud", cloud, slotBytes, false},
      {"an empty object", "config", config, object, false},
      {"a good record", "cloud", cloud, cloudBytes, false},
  };
  for (const Case& c : cases) {
    Save::MemoryStorage storage;
    ASSERT_TRUE(storage.Write(c.name, c.before));
    Save::RecordFile file(storage, c.name, c.check);
    eng::Log::Clear();
    ASSERT_TRUE(file.Write(configBytes));
    EXPECT_EQ(storage.Exists(file.DamagedName()), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(*storage.Read(file.DamagedName()), c.before) << c.what;
      EXPECT_TRUE(eng::Log::Contains(file.DamagedName())) << c.what;
    }
    EXPECT_EQ(*storage.Read(c.name), configBytes) << c.what;  // the write itself goes on
  }

  // Once: a later damaged file leaves the first damaged copy as it was.
  Save::MemoryStorage storage;
  Save::RecordFile file(storage, "cloud", cloud);
  ASSERT_TRUE(storage.Write("cloud", cut(cloudBytes, 40)));
  ASSERT_TRUE(file.Write(cloudBytes));
  ASSERT_TRUE(storage.Write("cloud", cut(cloudBytes, 60)));
  eng::Log::Clear();
  ASSERT_TRUE(file.Write(cloudBytes));
  EXPECT_EQ(*storage.Read("cloud.damaged"), cut(cloudBytes, 40));
  EXPECT_TRUE(eng::Log::Contains("an earlier damaged copy stays"));
}

}  // namespace

namespace {

// The case that lost endings for good: a damaged cloud record with no good backup is read as a
// fresh record; the next store keeps the damaged bytes apart before it replaces them.
TEST_F(BaseDataTest, ADamagedCloudWithoutAGoodCopyIsKeptBeforeTheNextStore) {
  Manager& m = Boot();
  m.Plus_Crystal(700);
  ASSERT_TRUE(m.SaveCloud());
  m_storage->Remove("cloud.bak");
  Damage("cloud");
  std::vector<uint8_t> damaged = *m_storage->Read("cloud");
  Manager& back = Reboot();
  EXPECT_EQ(back.m_cloud.m_crystal, 0);  // read as fresh, as before
  EXPECT_FALSE(m_storage->Exists("cloud.damaged"));  // reading alone keeps nothing
  eng::Log::Clear();
  back.Plus_Crystal(5);
  ASSERT_TRUE(back.SaveCloud());
  ASSERT_TRUE(m_storage->Exists("cloud.damaged"));
  EXPECT_EQ(*m_storage->Read("cloud.damaged"), damaged);
  EXPECT_TRUE(eng::Log::Contains("cloud.damaged"));
  EXPECT_EQ(StoredCloud().m_crystal, 5);
  EXPECT_FALSE(m_storage->Exists("cloud.bak"));  // the damaged file is never a backup
}

}  // namespace
