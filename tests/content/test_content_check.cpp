/*
 * Tests the content checker by feeding it a small set of good tables and copies of that set
 * spoiled by one edit. The fixture copies the good files into a temporary directory, Edit changes
 * the text of one table there, and Check runs the tool on the result. One test expects no findings
 * at all, one goes through a table of edits with the finding each must give, and one checks the
 * exit codes of the command. The good files themselves are never written to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content_test_util.h"
#include "tools/eighteen/content_check.h"

namespace {

namespace fs = std::filesystem;

// The source directory comes from the build as a macro, so the tests do not depend on the
// directory they are started in.
const fs::path kGood = fs::path(EIGHTEEN_SOURCE_DIR) / "tests/content/fixtures/good";

std::string Slurp(const fs::path& p) {
  // Binary mode keeps the bytes as they are, so Edit changes nothing but the text it replaces. A
  // file that cannot be opened reads as empty, which Edit then reports as text not found.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Dump(const tool::ContentReport& r) {
  std::string out;
  // One finding to a line, both for failure messages and for searching the whole report at once.
  for (const auto& f : r.findings) out += f.Text() + "\n";
  return out;
}

class ContentCheck : public content_test::ContentTest {
 protected:
  void SetUp() override {
    // The base class goes first so that the checker meets a fresh content state and an empty log.
    ContentTest::SetUp();
    // The process id and the test name keep tests that run at the same time out of each other's
    // files, as in "content_check_4321_GoodTablesPassClean".
    m_dir = fs::temp_directory_path() /
            ("content_check_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run or the previous case left behind; copy_file below throws if
    // its target already exists.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Copies one level and plain files only, so a subdirectory among the fixtures would make
    // copy_file throw.
    for (const auto& f : fs::directory_iterator(kGood))
      fs::copy_file(f.path(), m_dir / f.path().filename());
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    ContentTest::TearDown();
  }
  // Replaces every `from` in the asset's file; the edit must apply.
  void Edit(const std::string& asset, const std::string& from, const std::string& to) {
    const fs::path p = m_dir / (asset + ".xml");
    std::string text = Slurp(p);
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
    // with the unchanged file.
    ASSERT_NE(text.find(from), std::string::npos) << asset << ": " << from;
    // The search goes on after the inserted text. This matters when the new text contains the old
    // one, as in the edit from "중 x" to "중 xx": starting again at the same place would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    // The unnamed stream is closed at the end of the statement, so the new text is on disk before
    // Check reads it.
    std::ofstream(p, std::ios::binary) << text;
  }
  tool::ContentReport Check() { return tool::CheckContent(m_dir.string()); }

  fs::path m_dir;
};

TEST_F(ContentCheck, GoodTablesPassClean) {
  const auto report = tool::CheckContent(kGood.string());
  // Even a warning fails this test. It is the baseline for the broken tables: a finding there
  // comes from the edit, not from the fixtures.
  EXPECT_TRUE(report.findings.empty()) << Dump(report);
}

// Each deliberately broken table gives its finding at its place; `error` says how serious.
TEST_F(ContentCheck, BrokenTablesAreFoundWithFileAndLine) {
  struct Case {
    // The file name without ".xml", which Edit adds.
    const char* asset;
    const char* from;
    const char* to;
    // Matched as a substring, so a row may leave out the file and line when only the message
    // matters.
    const char* finding;  // part of "file:line: what"
    // True for an error, false for a warning.
    bool error;
  };
  // Every match of an edit is replaced, so "talk4>" renames the opening and the closing tag
  // together and the XML stays well formed. A row expects one finding, so an edit with two effects
  // has two rows: renaming the item "coffee" to "tea" gives an error for the missing item and a
  // warning for the unknown one. Line numbers refer to the fixture files, so adding a line to a
  // fixture can shift them.
  const Case cases[] = {
      // load failures: line and what
      {"evidence", "alimony=\"10\"", "alimony=\"10원\"",
       "evidence.xml:3: alimony must be an integer, not \"10원\"", true},
      {"npc", "<npc name=\"r_mer\">", "<npc>", "npc.xml:4: <npc> needs the attribute \"name\"",
       true},
      {"place", "</root>", "", "place.xml:10: malformed XML", true},
      {"image_text_init0", "in_start", "pr_title",
       "image_text_init0.xml:3: the key \"pr_title\" is already used", true},
      // keys the code asks for
      {"code_text0", "name=\"admob_on\"", "name=\"admob_onn\"",
       "code_text0.xml: the code text \"admob_on\" is missing", true},
      {"code_text0", "저장 {0}", "저장 {1}", "save_number (korean): {1} has no argument", true},
      {"code_text0", "텍스트 0", "텍스트 {0}", "admob_fail: braces are shown as written", false},
      {"code_text0", "광고 준비 중 x", "광고 준비 중 xx",
       "admob_request (korean): needs exactly one Latin \"x\"", true},
      {"code_text0", "深夜,就寝", "深夜、就寝", "time_midnight (japanese): needs one ASCII \",\"",
       true},
      // fights
      {"touch", "<staff name=\"hair\"><korean>머리카락", "<staff name=\"hair\"><korean>머리카락 ",
       "touch.xml:8: hair: its Korean name \"머리카락 \" names no fight situation", true},
      {"fight", "situation=\"폰확인1\"", "situation=\"폰확인2\"",
       "fight.xml: the fight \"폰확인1\" is missing", true},
      {"fight", "situation=\"컴퓨터\"", "situation=\"우체통\"",
       "fight.xml:12: the situation \"우체통\" is listed twice", true},
      {"fight_word0", "name=\"사과\"", "name=\"침묵\"",
       "fight.xml:3: shot \"사과\" has no row in fight_word0", true},
      {"fight", "talker=\"배우자a\"", "talker=\"배우자c\"",
       "fight.xml:3: warning: 충전기/a2: unknown talker \"배우자c\"", false},
      {"fight", "talker=\"플레이어\"", "talker=\" \"", "충전기: has 0 closing lines", false},
      {"fight", "<talk talker=\"배우자b\" effect=\"x\"><korean>몰라</korean>",
       "<talk talker=\"배우자b\" effect=\"x\"><korean></korean>",
       "충전기/a3: an answer is always shown; this one is empty", false},
      // items, evidence, endings
      {"item", "name=\"coffee\"", "name=\"tea\"", "item.xml: the item \"coffee\" is missing", true},
      {"item", "name=\"coffee\"", "name=\"tea\"", "item.xml:8: warning: \"tea\" is no item", false},
      {"evidence", "name=\"gift\"", "name=\"present\"",
       "evidence.xml: the evidence \"gift\" is missing", true},
      {"ending_normal", "<item>call</item>", "<item>calls</item>",
       "ending_normal.xml:3: 재결합: <item> \"calls\" names no evidence", true},
      {"ending_special", "name=\"살인\"", "name=\"살해\"",
       "ending_special.xml:8: the ending \"살해\" is listed twice", true},
      {"ending_special", "name=\"살인\"", "name=\"살해\"",
       "the ending \"살인\" is asked for by name but has no row", true},
      {"ending_normal",
       "0,100</affection><money></money><evidence><normal></normal><special>"
       "</special><important></important><item>call</item>",
       "</affection><money></money><evidence><normal></normal><special></special><important>"
       "</important>",
       "재결합: no condition is set", false},
      {"ending_normal", "0,100", "100,0", "재결합: the range \"100,0\" holds no value", false},
      {"hint", "uitype=\"1\"", "uitype=\"7\"", "hint.xml:4: warning: 살해: uitype \"7\"", false},
      {"evidence", "important=\"1\"", "important=\"0\"", "only 0 important evidence", false},
      {"hint", "name=\"살인\"", "name=\"살인2\"", "hint.xml:9: warning: \"살인2\" names no ending",
       false},
      {"ending_special", "<contents><korean>시작도 못 했다.",
       "<contents><korean>ㅇㅇ, 시작도 못 했다.",
       "시작도 못해보고/contents: the prologue shows it with no name", false},
      // recollections
      {"recollection_talk", "<Data name=\"picture\">", "<Data name=\"pictures\">",
       "recollection_talk.xml:3: \"pictures\" names no recollection", true},
      {"recollection_talk", "<Data name=\"picture\">", "<Data name=\"pictures\">",
       "affirmation.xml:3: \"picture\" has no recollection talk", true},
      {"recollect", "name=\"picture\"", "name=\"photo\"",
       "recollect.xml: the recollection \"picture\" is missing", true},
      // story tables
      {"movingtalk", "place=\"카페\"", "place=\"바다\"",
       "movingtalk.xml:5: place \"바다\" is none of", true},
      {"movingtalk", "talk4>", "talk5>", "movingtalk.xml:3: the talk needs <talk4>", true},
      {"partner", "place=\"3\"", "place=\"5\"", "partner.xml: the talk group 3 has no row", true},
      {"partner", "place=\"3\"", "place=\"5\"", "partner.xml:5: warning: place \"5\" is no group",
       false},
      {"monologue", "serious=\"2\"", "serious=\"4\"", "monologue.xml:5: serious \"4\" is no group",
       true},
      {"player", "park>", "parc>", "player.xml:4: <date> needs <park>", true},
      {"minigame", "name=\"dontmove\"", "name=\"dontmov\"",
       "minigame.xml: the minigame \"dontmove\" is missing", true},
      {"tutorial", "seq=\"1\"", "seq=\"0\"", "tutorial.xml:3: seq 0 is used twice", true},
      {"npc", "_7>", "_8>", "npc.xml:8: lawyer/cafe: <_8> must be \"_N\" with N from 0 to 7", true},
      {"npc", "<npc name=\"lawyeroffice\">", "<npc name=\"office\">",
       "npc.xml: the npc \"lawyeroffice\" is missing", true},
      {"npc", "<first><korean>안녕하세요", "<first><korean>&#10;안녕하세요",
       "lawyeroffice/talk/first: a line break at the start", false},
      // misplaced marks
      {"npc", "<sign><korean>운세", "<sign><korean>운세 @@",
       "npc.xml:6: warning: fortuneteller/box/sign: \"@@\"", false},
      {"place", "<korean>장소", "<korean>ㅇㅇ의 장소",
       "place.xml:3: warning: startbed: \"ㅇㅇ\" is not replaced", false},
      {"monologue", "ㅇㅇは寝ている", "ㅇㅇ이は寝ている",
       "Japanese text uses a Korean particle mark", false},
      {"evidence", "<message><korean>찾았다</korean><japanese>見つけた</japanese>",
       "<message><korean>찾았다</korean>",
       "evidence.xml:3: warning: [translate] error xml japanese 찾았다", false},
      {"evidence", "important=\"1\"", "important=\" 1\"",
       "important \" 1\" has white space around it", false},
  };
  for (const Case& c : cases) {
    // Called by hand so that every case starts from untouched copies; without it the edits would
    // pile up. The framework has already called it once, which does no harm because it rebuilds
    // the directory.
    SetUp();
    Edit(c.asset, c.from, c.to);
    const auto report = Check();
    const std::string all = Dump(report);
    const tool::ContentFinding* hit = nullptr;
    // Takes the first finding that contains the expected text. Others are allowed, since one edit
    // can break several rules.
    for (const auto& f : report.findings)
      if (!hit && f.Text().find(c.finding) != std::string::npos) hit = &f;
    // Ends the whole test, as there is nothing left to compare; the report is printed to show what
    // was found instead. The framework's own TearDown still removes the directory.
    ASSERT_NE(hit, nullptr) << c.asset << " " << c.to << "\nexpected: " << c.finding << "\n" << all;
    // A wrong seriousness is recorded without stopping, so the remaining cases still run.
    EXPECT_EQ(hit->error, c.error) << hit->Text();
    // The framework calls this once more after the last case; removing a directory that is already
    // gone is not an error.
    TearDown();
  }
}

TEST_F(ContentCheck, CommandExitsByTheWorstFinding) {
  // The first argument stands in the place of the program name and the second is the directory.
  // Clean tables give 0, tables with an error give 1, and a directory that does not exist gives 2.
  EXPECT_EQ(tool::ContentCheckMain({"check", kGood.string()}), 0);
  Edit("item", "name=\"coffee\"", "name=\"tea\"");
  EXPECT_EQ(tool::ContentCheckMain({"check", m_dir.string()}), 1);
  EXPECT_EQ(tool::ContentCheckMain({"check", (m_dir / "nowhere").string()}), 2);
  // The item edit is still in place, so the report holds more than this finding and is searched,
  // not compared as a whole.
  fs::remove(m_dir / "touch.xml");
  const auto report = Check();
  EXPECT_NE(Dump(report).find("touch.xml: the asset is missing"), std::string::npos)
      << Dump(report);
}

}  // namespace
