// The save and load panels on the real game: saving into a hand slot (asking before an overwrite),
// the automatic slot kept out of reach, loading refused for empty and unusable slots, the rows'
// texts in both languages, and the "SaveUI" / "LoadUI" steps released on closing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/persistence/base_data.h"
#include "game/persistence/panels/panels.h"
#include "game/persistence/save_manager.h"
#include "tests/game/test_bubbles_fixture.h"

namespace {

const std::string kLoad = "MainGame/saveslots/load";
const std::string kSave = "MainGame/saveslots/save";

std::string Row(const std::string& panel, int slot) {
  return panel + "/" + std::to_string(slot);
}

struct PanelsTest : views_test::ViewsTest {
  Save::Panels* panels = nullptr;

  void SetUp() override {
    ViewsTest::SetUp();
    if (HasFatalFailure()) return;
    panels = Save::Panels::Instance();
    eng::Log::Clear();
    eng::Log::SetEcho(false);
  }
  void TearDown() override { eng::Log::SetEcho(true); }
  Save::Manager& Slots() { return *Save::Manager::Instance(); }
  void SetDay(int day) { TimeFlow::Manager::Instance()->m_situation.m_current_Day = day; }
  int SavedDay(int slot) {
    Slots().LoadFromIO();
    return Slots().IsSaved(slot) ? Slots().Slot(slot).m_data->m_day : -1;
  }
  // Puts bytes in a slot file behind the manager's back, as a damaged disk or an old game would.
  void WriteSlot(int slot, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(h.Storage().Write(Save::Manager::kSlotFiles[size_t(slot)], bytes));
    Slots().m_info[size_t(slot)].isSaved = true;
  }
  void OpenSave() {
    Hold("SaveUI");
    panels->OpenSaveUI();
    ASSERT_TRUE(panels->m_ui_save.IsOpen());
  }
  void OpenLoad() {
    Hold("LoadUI");
    panels->OpenLoadUI();
    ASSERT_TRUE(panels->m_ui_load.IsOpen());
  }
  nlohmann::json Dump() { return nlohmann::json::parse(h.GetScene().Published().at("panels")()); }
};

TEST_F(PanelsTest, SavingIntoAnEmptyHandSlotWritesAtOnceAndReleasesTheStep) {
  SetDay(4);
  OpenSave();
  ASSERT_TRUE(h.Tap(Row(kSave, 2)));
  EXPECT_FALSE(panels->OverwriteShown());
  EXPECT_FALSE(panels->m_ui_save.IsOpen());
  EXPECT_EQ(Current(), "");
  EXPECT_EQ(SavedDay(2), 4);
  EXPECT_FALSE(Slots().IsSaved(1));
  EXPECT_FALSE(Slots().IsSaved(3));
}

TEST_F(PanelsTest, SavingIntoAUsedSlotAsksFirst) {
  SetDay(4);
  ASSERT_TRUE(Slots().Save(2));
  SetDay(7);
  OpenSave();
  EXPECT_EQ(Dump()["save"]["rows"][2]["day"], "2주차 평일");

  // No: the question goes, the panel and the step stay, the slot keeps its record.
  ASSERT_TRUE(h.Tap(Row(kSave, 2)));
  ASSERT_TRUE(panels->OverwriteShown());
  EXPECT_EQ(panels->m_ui_save.m_overwrite_text->text, "2번 슬롯에 덮어쓸까요?");
  EXPECT_EQ(Dump()["save"]["overwrite"], 2);
  ASSERT_TRUE(h.Tap(kSave + "/overwrite/no"));
  EXPECT_FALSE(panels->OverwriteShown());
  EXPECT_TRUE(panels->m_ui_save.IsOpen());
  EXPECT_EQ(Current(), "SaveUI");
  EXPECT_EQ(SavedDay(2), 4);

  // While the question shows, the rows behind it take no press.
  ASSERT_TRUE(h.Tap(Row(kSave, 2)));
  ASSERT_TRUE(h.Tap(Row(kSave, 3)));
  EXPECT_FALSE(Slots().IsSaved(3));

  // Yes: overwritten, and the panel closes.
  ASSERT_TRUE(h.Tap(kSave + "/overwrite/yes"));
  EXPECT_FALSE(panels->m_ui_save.IsOpen());
  EXPECT_EQ(Current(), "");
  EXPECT_EQ(SavedDay(2), 7);
  EXPECT_FALSE(Slots().IsSaved(3));
}

TEST_F(PanelsTest, TheAutomaticSlotIsNotOfferedForSaving) {
  for (bool used : {false, true}) {
    if (used) {
      ASSERT_TRUE(Slots().Save(0));
    }
    OpenSave();
    EXPECT_FALSE(panels->m_ui_save.CanChoose(0)) << used;
    EXPECT_TRUE(panels->m_ui_save.m_list[0].m_shut->ActiveSelf()) << used;
    EXPECT_FALSE(Dump()["save"]["rows"][0]["enabled"]) << used;
    h.Tap(Row(kSave, 0));
    panels->ChooseSave(0);  // nor by a call from elsewhere
    EXPECT_FALSE(panels->OverwriteShown()) << used;
    EXPECT_TRUE(panels->m_ui_save.IsOpen()) << used;
    EXPECT_EQ(Slots().IsSaved(0), used);
    // The load panel offers it once it holds a record.
    panels->CloseSaveUI();
    h.Frames(1);
    OpenLoad();
    EXPECT_EQ(panels->m_ui_load.CanChoose(0), used);
    EXPECT_FALSE(panels->m_ui_load.m_list[0].m_shut->ActiveSelf());
    panels->CloseLoadUI();
    h.Frames(1);
  }
}

TEST_F(PanelsTest, ChoosingASavedSlotHandsItToTheLoadingFlow) {
  SetDay(9);
  ASSERT_TRUE(Slots().Save(3));
  // Without the loading flow the panel only closes, and says what is missing.
  Save::Hooks::Get().loadChosen = nullptr;
  OpenLoad();
  ASSERT_TRUE(h.Tap(Row(kLoad, 3)));
  EXPECT_FALSE(panels->m_ui_load.IsOpen());
  EXPECT_EQ(Current(), "");
  EXPECT_TRUE(eng::Log::Contains("loading page"));
  ASSERT_TRUE(Slots().m_select.has_value());
  EXPECT_EQ(Slots().m_select->m_day, 9);

  int chosen = -1;
  Save::Hooks::Get().loadChosen = [&](int slot) {
    chosen = slot;
    EXPECT_FALSE(panels->m_ui_load.IsOpen()) << "closed before the loading begins";
  };
  Slots().m_select.reset();
  OpenLoad();
  ASSERT_TRUE(h.Tap(Row(kLoad, 3)));
  EXPECT_EQ(chosen, 3);
  EXPECT_TRUE(Slots().m_select.has_value());
}

TEST_F(PanelsTest, SlotsThatCannotBeLoadedChangeNothing) {
  int chosen = -1;
  Save::Hooks::Get().loadChosen = [&](int slot) { chosen = slot; };
  Save::GameData outside;
  outside.m_day = 19;  // past the story's last day
  Save::GameData unknownPlace;
  unknownPlace.m_day = 3;
  unknownPlace.m_place.Add(Save::PlaceElem("moon"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool shownEmpty;  // unreadable: the row is empty; readable but refused: the notice
  } cases[] = {
      {"empty file", {}, true},
      {"damaged bytes", std::vector<uint8_t>(64, 0xEE), true},
      {"day outside the story", Save::Codec::ToBytes(outside), false},
      {"unknown place", Save::Codec::ToBytes(unknownPlace), false},
  };
  SetDay(2);
  const Save::GameData live = Slots().m_data;
  for (const Case& c : cases) {
    WriteSlot(1, c.bytes);
    OpenLoad();
    const auto row = Dump()["load"]["rows"][1];
    EXPECT_EQ(row["empty"], c.shownEmpty) << c.what;
    EXPECT_EQ(row["enabled"], !c.shownEmpty) << c.what;
    h.Tap(Row(kLoad, 1));
    panels->ChooseLoad(1);  // even called directly
    EXPECT_EQ(panels->m_ui_load.MessageShown(), !c.shownEmpty) << c.what;
    EXPECT_TRUE(panels->m_ui_load.IsOpen()) << c.what;
    EXPECT_EQ(Current(), "LoadUI") << c.what;
    EXPECT_EQ(chosen, -1) << c.what;
    EXPECT_FALSE(Slots().m_select.has_value()) << c.what;
    EXPECT_EQ(Slots().m_data.m_day, live.m_day) << c.what;
    EXPECT_EQ(Slots().m_data.m_place.size(), live.m_place.size()) << c.what;
    // The notice is gone when the panel opens again.
    panels->CloseLoadUI();
    h.Frames(1);
    EXPECT_EQ(Current(), "") << c.what;
    panels->OpenLoadUI();
    EXPECT_FALSE(panels->m_ui_load.MessageShown()) << c.what;
    panels->m_ui_load.Hide();
  }
}

TEST_F(PanelsTest, AFailedSaveKeepsThePanelOpenWithANotice) {
  OpenSave();
  h.Storage().FailNextWrites(4);
  ASSERT_TRUE(h.Tap(Row(kSave, 1)));
  EXPECT_TRUE(panels->m_ui_save.IsOpen());
  EXPECT_TRUE(panels->m_ui_save.MessageShown());
  EXPECT_EQ(Current(), "SaveUI");
  EXPECT_FALSE(Slots().IsSaved(1));
}

TEST_F(PanelsTest, TheCloseButtonsReleaseTheirSteps) {
  struct Case {
    const char* kind;
    std::string panel;
    void (Save::Panels::*open)();
  } cases[] = {{"SaveUI", kSave, &Save::Panels::OpenSaveUI},
               {"LoadUI", kLoad, &Save::Panels::OpenLoadUI}};
  for (const Case& c : cases) {
    Hold(c.kind);
    (panels->*c.open)();
    EXPECT_EQ(Dump()[c.kind == std::string("SaveUI") ? "save" : "load"]["open"], true);
    ASSERT_TRUE(h.Tap(c.panel + "/close")) << c.kind;
    EXPECT_FALSE(Node(c.panel)->ActiveSelf()) << c.kind;
    EXPECT_EQ(Current(), "") << c.kind;
  }
  // Opened from the title page there is no step to release, and nothing complains.
  panels->OpenLoadUI();
  ASSERT_TRUE(h.Tap(kLoad + "/close"));
  EXPECT_FALSE(eng::Log::Contains("[Action]"));
}

TEST_F(PanelsTest, RowsShowDayEvidenceAndTimeInBothLanguages) {
  ASSERT_TRUE(h.SetClock("2026-05-06T15:08:00+09:00"));
  // Found, found again, found with the lawyer asked, lost: three count as found.
  int n = 0;
  for (int state : {1, 3, 11, 2}) {
    auto e = std::make_shared<Save::StringElem>("panel_evidence_" + std::to_string(n++));
    e->state = state;
    ASSERT_TRUE(Slots().AddEvidence(e));
  }
  SetDay(7);
  ASSERT_TRUE(Slots().Save(0));
  SetDay(6);
  ASSERT_TRUE(Slots().Save(2));

  struct Case {
    const char* language;
    const char* autoTitle;
    const char* hand2;
    const char* weekday3;
    const char* weekend2;
    const char* time;
    const char* evidence;
  } cases[] = {
      {"korean", "자동 저장", "저장 2", "3주차 평일", "2주차 주말", "오후 3:08", "증거 3개"},
      {"japanese", "オートセーブ", "セーブ 2", "3週目・平日", "2週目・週末", "15:08", "証拠 3個"},
  };
  for (const Case& c : cases) {
    BaseData::Manager::Instance()->ChangeLanguage(c.language);
    panels->OpenLoadUI();
    const auto rows = Dump()["load"]["rows"];
    EXPECT_EQ(rows[0]["title"], c.autoTitle);
    EXPECT_EQ(rows[0]["day"], c.weekday3);
    EXPECT_EQ(rows[0]["evidence"], c.evidence);
    EXPECT_EQ(rows[0]["date"], c.time);
    EXPECT_EQ(rows[2]["title"], c.hand2);
    EXPECT_EQ(rows[2]["day"], c.weekend2);
    // An empty slot keeps its title and shows nothing else.
    EXPECT_EQ(rows[1]["empty"], true);
    EXPECT_NE(rows[1]["title"], "");
    for (const char* field : {"day", "date", "evidence"}) EXPECT_EQ(rows[1][field], "");
    panels->m_ui_load.Hide();
  }
  BaseData::Manager::Instance()->ChangeLanguage("korean");
}

TEST_F(PanelsTest, RowsStandBelowTheTemplateAndAreMadeOnce) {
  const Save::UI& ui = panels->m_ui_save;
  const float y0 = ui.m_list[0].m_row->LocalPosition().y;
  const float expected[] = {y0, y0 - 0.95f, y0 - 1.88f, y0 - 2.81f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ui.m_list[size_t(i)].m_row->LocalPosition().y, expected[i], 1e-4) << i;
    EXPECT_EQ(ui.m_list[size_t(i)].m_row->Name(), std::to_string(i));
  }
  const int children = Node(kSave)->ChildCount();
  ASSERT_TRUE(Save::WirePanels(h.GetScene().Root()));
  EXPECT_EQ(Node(kSave)->ChildCount(), children);
}

}  // namespace
