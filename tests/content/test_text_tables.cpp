/*
 * Tests the keyed text table and the manager that loads the complete set of tables. IngameText
 * turns text elements into a dictionary and formats a looked-up text in the current language. The
 * manager is a singleton that is created, given a reader and then loaded in phases: code texts,
 * image texts and three groups of XML tables, with a failing table ending its phase. The last test
 * goes through the engine's assets folder instead of an in-memory reader.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content_test_util.h"
#include "engine/app/harness.h"
#include "game/content/ingame_text.h"
#include "game/content/manager.h"

namespace {

using content_test::ContentTest;
using content_test::Memory;
using content_test::One;
using TextData::IngameText;

class TextDataIngameText : public ContentTest {};

const char* kCodes =
    "<root>\n"
    "  <text name=\"save_number\"><korean>저장 {0}</korean><japanese>セーブ{0}</japanese></text>\n"
    "  <text name=\"ending_result\"><korean>{0} / {1:#,0}</korean><japanese>{0}</japanese></text>\n"
    "</root>\n";

TEST_F(TextDataIngameText, GetFormatsAndFollowsTheLanguage) {
  IngameText codes("code_text0", One("code_text0", kCodes));
  ASSERT_TRUE(codes.Ok()) << codes.Error()->Message();
  EXPECT_EQ(codes.Get("save_number"), "저장 {0}");
  EXPECT_EQ(codes.Get("save_number", {2LL}), "저장 2");
  EXPECT_EQ(codes.Get("ending_result", {std::string("a"), 12345LL}), "a / 12,345");
  // The table holds both languages, so the switch takes effect at the next Get without loading
  // again.
  TextData::Language::Set("japanese");
  EXPECT_EQ(codes.Get("save_number", {3LL}), "セーブ3");
  ASSERT_EQ(codes.Keys().size(), 2u);
  EXPECT_EQ(codes.Keys()[1], (std::pair<std::string, int>{"ending_result", 3}));
}

TEST_F(TextDataIngameText, MissingKeyIsAnErrorWithNoFallback) {
  IngameText codes("code_text0", One("code_text0", kCodes));
  EXPECT_EQ(codes.Get("nope"), "");
  // The caller gets just an empty string, so this one reported line is what reveals a missing key.
  EXPECT_EQ(LinesWith("no text for the key nope"), 1);
}

// Every way a table can fail names the asset, the line and what is wrong.
TEST_F(TextDataIngameText, FailuresNameAssetLineAndWhat) {
  struct Case {
    const char* xml;  // nullptr: the asset is missing
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "doc/ver_1/code_text0.xml: the asset is missing"},
      {"<root>\n<text name=\"a\">\n</root>", "doc/ver_1/code_text0.xml:3: malformed XML"},
      {"<rows/>", "doc/ver_1/code_text0.xml:1: the document element must be <root>, not <rows>"},
      {"<root>\n\n<text><korean/></text></root>",
       "doc/ver_1/code_text0.xml:3: <text> needs the attribute \"name\""},
      {"<root>\n<text name=\"a\"/>\n<text name=\"a\"/></root>",
       "doc/ver_1/code_text0.xml:3: the key \"a\" is already used"},
  };
  for (const Case& c : cases) {
    IngameText t("code_text0", c.xml ? One("code_text0", c.xml) : Memory({}));
    ASSERT_FALSE(t.Ok()) << c.message;
    // Compares just the beginning, so a message may carry more detail after the expected part.
    EXPECT_EQ(t.Error()->Message().substr(0, std::string(c.message).size()), c.message);
  }
}

TEST_F(TextDataIngameText, ImageTextsShareOneDictionaryAndRejectAKeyTwice) {
  // Both tables write into this one dictionary, so a key must be unique across the image text
  // assets and not just within one of them.
  TextData::TextDictionary shared;
  IngameText a("image_text_store0",
               One("image_text_store0",
                   "<root><text name=\"st_buy\"><korean>구매</korean>"
                   "<japanese>購入</japanese></text></root>"),
               shared);
  ASSERT_TRUE(a.Ok());
  IngameText b("image_text_init0",
               One("image_text_init0",
                   "<root>\n<text name=\"st_buy\"><korean>또</korean>"
                   "<japanese>又</japanese></text></root>"),
               shared);
  ASSERT_FALSE(b.Ok());
  EXPECT_EQ(b.Error()->Message(),
            "doc/ver_1/image_text_init0.xml:2: the key \"st_buy\" is already used");
  EXPECT_EQ(shared.at("st_buy").GetKorean(), "구매");
}

class TextDataManager : public ContentTest {};

// Short documents with which the loading phases succeed. The map is returned by value, so a test
// can spoil one entry without affecting the other tests.
std::map<std::string, std::string> MinimalAssets() {
  std::map<std::string, std::string> a;
  a["code_text0"] = kCodes;
  for (const char* n : {"image_text_store0", "image_text_prologue0", "image_text_init0",
                        "image_text_ingame0", "image_text_1_ingame0", "image_text_2_ingame0"})
    a[n] = "<root/>";
  a["image_text_ingame0"] =
      "<root><text name=\"ig_title\"><korean>제목</korean><japanese>題</japanese></text></root>";
  a["ending_normal"] = "<normal/>";
  a["ending_special"] = "<special/>";
  for (const char* n :
       {"affirmation", "evidence", "fight", "fight_word0", "hint", "item", "minigame", "monologue",
        "movingtalk", "npc", "partner", "place", "recollect", "recollection_talk", "touch"})
    a[n] = "<root/>";
  // An empty root is not enough for the tables from here on, because they have required children:
  // burn here, night_affection in player and end in tutorial.
  a["partner_answer"] =
      "<root><voodoodoll><burn><korean>k</korean><japanese>j</japanese></burn>"
      "</voodoodoll></root>";
  a["player"] =
      "<root><date><home><money>0</money><affection>6</affection></home></date>"
      "<night_affection>4</night_affection><date_talk>2</date_talk><work><x>1.5</x></work></root>";
  a["tutorial"] = "<root><normal/><end/></root>";
  return a;
}

TEST_F(TextDataManager, PhasesLoadEveryTableFromTheReader) {
  auto& m = TextData::Manager::CreateInstance();
  EXPECT_EQ(&m, &TextData::Manager::Instance());
  m.SetReader(Memory(MinimalAssets()));
  ASSERT_TRUE(m.LoadFirst());
  EXPECT_EQ(m.Code("save_number", {1LL}), "저장 1");
  ASSERT_TRUE(m.LoadImageText1());
  ASSERT_NE(m.ImageText("ig_title"), nullptr);
  EXPECT_EQ(m.ImageText("ig_title")->GetText(), "제목");
  // The && stops at the first phase that fails, so the message printed is the error of that phase.
  ASSERT_TRUE(m.LoadXml1() && m.LoadXml2() && m.LoadXml3()) << m.Error()->Message();
  EXPECT_EQ(m.m_normal->m_finder, "normal");
  EXPECT_EQ(m.m_special->m_finder, "special");
  EXPECT_FLOAT_EQ(m.m_player->WorkX(), 1.5f);
  EXPECT_EQ(m.m_recollectTalk->m_pathName, "recollection_talk");
}

TEST_F(TextDataManager, AFailingTableStopsItsPhaseWithItsMessage) {
  auto assets = MinimalAssets();
  assets["fight"] =
      "<root>\n<data situation=\"우체통\">\n<a1><talk talker=\"배우자\"/></a1>"
      "</data></root>";
  auto& m = TextData::Manager::CreateInstance();
  m.SetReader(Memory(assets));
  ASSERT_TRUE(m.LoadFirst() && m.LoadImageText1() && m.LoadXml1());
  EXPECT_FALSE(m.LoadXml2());
  EXPECT_EQ(m.Error()->Message(), "doc/ver_1/fight.xml:3: <talk> needs the attribute \"effect\"");
  EXPECT_TRUE(m.m_fightword->m_dic.empty());  // the phase stopped there
  EXPECT_EQ(LinesWith("fight.xml:3"), 1);
}

TEST_F(TextDataManager, EachWorldStartsFresh) {
  TextData::Manager::CreateInstance().SetReader(Memory(MinimalAssets()));
  ASSERT_TRUE(TextData::Manager::Instance().LoadFirst());
  // Drops the manager, so references taken earlier must not be used afterwards and CreateInstance
  // has to run again.
  TextData::ResetContentState();
  EXPECT_FALSE(TextData::Manager::HasInstance());
  auto& fresh = TextData::Manager::CreateInstance();
  EXPECT_TRUE(fresh.m_codeText->Dic().empty());
  // A world with no content reads empty tables, never null ones.
  EXPECT_TRUE(fresh.m_evidence->m_list.empty());
  EXPECT_EQ(fresh.m_fight->Find("충전기"), nullptr);
}

}  // namespace

namespace {

// The boot's path: the engine's assets folder through the default reader, on the shipped tables.
TEST_F(TextDataManager, ShippedContentLoadsThroughTheEngineAssets) {
  const std::string assets = std::string(EIGHTEEN_SOURCE_DIR) + "/assets";
  // Without the shipped documents the test is skipped, not failed.
  if (!std::filesystem::exists(assets + "/doc/ver_1/code_text0.xml")) GTEST_SKIP();
  eng::HarnessOptions options;
  options.assets_dir = assets;
  // No SetReader call follows: the default reader goes through the engine's assets, so the harness
  // has to exist before LoadAll.
  eng::Harness h(options);
  auto& m = TextData::Manager::CreateInstance();
  ASSERT_TRUE(m.LoadAll()) << m.Error()->Message();
  EXPECT_FALSE(m.m_evidence->m_list.empty());
  EXPECT_FALSE(m.Code("save_auto").empty());
}

}  // namespace
