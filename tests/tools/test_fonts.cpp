// tools/fonts/subset_fonts.py: which characters each font gets, and the same bytes on every build.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(EIGHTEEN_SOURCE_DIR) + "/tools/fonts/subset_fonts.py";

// One content table and one scene: tagged texts, an entity, a key attribute, untagged labels.
const char* kInput = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <data name="열쇠"><text><korean>가나 &#xB2E4;</korean><japanese>漢字カナ</japanese></text></data>
  <node><label text="혼합 · ミックス 混"/></node>
</root>
)";

struct ShellResult {
  // Stays -1 when popen fails or the child did not exit normally. Real exit codes run from 0 to
  // 255, so -1 cannot be taken for one.
  int status = -1;
  std::string out;
};

ShellResult Shell(const std::string& command) {
  ShellResult r;
  // popen carries standard output alone; the redirect folds in error text, where a message such as
  // the name of a broken file may land.
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The loop has read to end of file by now, so the child is not cut off while writing. pclose
  // returns a wait status, not an exit code: an exit with 2 arrives as a packed value and
  // WEXITSTATUS takes the 2 out.
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Debian's python3 first: that is where python3-fonttools lives.
std::string Python(bool need_fonttools) {
  // Importing both modules makes exit status 0 prove that they load, while -V proves only that the
  // interpreter starts.
  const std::string check = need_fonttools ? " -c 'import fontTools.subset, brotli'" : " -V";
  for (std::string py : {"/usr/bin/python3", "python3"})
    if (Shell(py + check).status == 0) return py;
  // Empty means no interpreter passed the check; the tests turn that into a skip, not a failure.
  return "";
}

class SubsetFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
    // string and is used as the directory afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "fonts_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_input = m_dir / "input.xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // script opens it.
    std::ofstream(m_input) << kInput;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  // Runs the script in its charset mode and collects the code points it prints, one per "U+" line.
  // A line "U+AC00" loses its first two characters and the rest is read as hex, giving 0xAC00, the
  // syllable 가. Other lines are passed over, since error text is mixed into the same output.
  std::set<char32_t> Charset(const std::string& py, const std::string& font) {
    ShellResult r = Shell(py + " " + kScript + " --charset " + font + " " + m_input.string());
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a set cannot do.
    EXPECT_EQ(r.status, 0) << r.out;
    std::set<char32_t> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("U+", 0) == 0)
        out.insert(static_cast<char32_t>(std::stoul(line.substr(2), 0, 16)));
    return out;
  }

  fs::path m_dir;
  fs::path m_input;
};

TEST_F(SubsetFonts, EachLanguageGetsItsTextsTheSharedOnesAndItsBaseSet) {
  std::string py = Python(false);
  if (py.empty()) GTEST_SKIP() << "no python3";
  std::set<char32_t> ko = Charset(py, "ko-regular");
  std::set<char32_t> ja = Charset(py, "ja-bold");
  struct Case {
    char32_t cp;
    bool in_ko, in_ja;
    const char* why;
  };
  // Each row gives a character and whether the Korean and Japanese sets must hold it. For example,
  // 漢 stands inside the japanese tag and must stay out of Korean, while 混 stands in the untagged
  // label and must be in both. 똠 and 弌 are absent from the input, so finding them would mean that
  // a base set is too wide.
  const Case cases[] = {
      {U'가', true, false, "Korean text"},
      {U'다', true, false, "Korean text written as an entity"},
      {U'열', true, false, "Hangul of an attribute goes to Korean only"},
      {U'혼', true, false, "Hangul of a scene label goes to Korean only"},
      {U'漢', false, true, "Japanese text"},
      {U'混', true, true, "untagged ideographs go to both"},
      {U'ミ', false, true, "kana goes to Japanese only"},
      {U'·', true, true, "untagged punctuation goes to both"},
      {U'A', true, true, "ASCII base"},
      {U'、', true, true, "CJK punctuation base"},
      {U'！', true, true, "full-width base"},
      {U'힝', true, false, "KS X 1001 syllables, for typed names"},
      {U'똠', false, false, "a syllable outside KS X 1001 comes only with the content"},
      {U'ㄱ', false, false, "no composing jamo"},
      {U'ん', false, true, "kana base"},
      {U'ー', false, true, "prolonged sound mark, for typed names"},
      {U'亜', false, true, "first JIS level-1 kanji, for typed names"},
      {U'腕', false, true, "last JIS level-1 kanji"},
      {U'弌', false, false, "a level-2 kanji comes only with the content"},
      {U'\n', false, false, "no control characters"},
  };
  // A set counts 0 or 1, so the comparison gives a bool to match the row. EXPECT lets the
  // remaining rows run after a mismatch.
  for (const Case& c : cases) {
    EXPECT_EQ(ko.count(c.cp) == 1, c.in_ko) << "ko: " << c.why;
    EXPECT_EQ(ja.count(c.cp) == 1, c.in_ja) << "ja: " << c.why;
  }
}

TEST_F(SubsetFonts, BrokenInputNamesTheFile) {
  std::string py = Python(false);
  if (py.empty()) GTEST_SKIP() << "no python3";
  // The korean element is still open when root closes, so the text is not well-formed XML.
  std::ofstream(m_dir / "broken.xml") << "<root><korean>가</root>";
  ShellResult r =
      Shell(py + " " + kScript + " --charset ko-regular " + (m_dir / "broken.xml").string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("broken.xml"), std::string::npos) << r.out;
}

// Cuts one font twice at the same time, with the clock of a build far apart (fontTools reads it
// from SOURCE_DATE_EPOCH): the package must not change from one build to the next.
TEST_F(SubsetFonts, WritesTheSameWoff2EveryTimeWithTheTextsGlyphs) {
  std::string py = Python(true);
  if (py.empty()) GTEST_SKIP() << "no python3 with fontTools and brotli";
  // Only builds the command text. The variable set in front of the command applies to that one
  // process, so the two cuts can have different clocks.
  auto cut = [&](const char* epoch, const char* dir) {
    return "SOURCE_DATE_EPOCH=" + std::string(epoch) + " " + py + " " + kScript +
           " --font ja-regular " + m_input.string() + " --out " + (m_dir / dir).string();
  };
  // The first cut runs in the background and $! keeps its process id; the second runs in the
  // foreground. Its status is saved in b at once, because wait replaces $?. The line ends with 0
  // only if both cuts did: with a first status of 0 and a second of 2, wait passes but the bracket
  // test returns 1.
  ShellResult r = Shell(cut("1000000000", "a") + " & a=$!; " + cut("2000000000", "b") +
                        "; b=$?; wait $a && [ $b -eq 0 ]");
  // Has to come before the status assert, which would end the test as a failure first.
  if (r.out.find("no Noto face") != std::string::npos) GTEST_SKIP() << "no Noto CJK: " << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string a = read(m_dir / "a" / "ja-regular.woff2");
  std::string b = read(m_dir / "b" / "ja-regular.woff2");
  // A file that cannot be opened reads as an empty string, and two empty strings are equal. The
  // size check keeps that from passing as two identical fonts.
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(a.substr(0, 4), "wOF2");
  // A plain bool keeps gtest from printing two binary fonts on a mismatch.
  EXPECT_TRUE(a == b) << "two cuts of the same inputs differ";

  // Looks up characters in the finished font: the first answer covers the Japanese, shared and
  // base ones, the second a syllable found in Korean text alone. One file is enough, as both were
  // compared above.
  ShellResult cmap = Shell(py + " -c \"import sys; from fontTools.ttLib import TTFont; " +
                           "c = TTFont(sys.argv[1]).getBestCmap(); " +
                           "print(all(ord(x) in c for x in '漢混ミん、A'), ord('가') in c)\" " +
                           (m_dir / "a" / "ja-regular.woff2").string());
  EXPECT_EQ(cmap.out, "True False\n");
}

// A source face without the typed names' characters stops the build instead of shipping fonts
// that cannot show a partner's name.
TEST_F(SubsetFonts, RefusesASourceFaceWithoutTheTypedNames) {
  std::string py = Python(true);
  if (py.empty()) GTEST_SKIP() << "no python3 with fontTools and brotli";
  // A face named like Noto's Japanese regular that holds ASCII only.
  const fs::path face = m_dir / "ascii.ttf";
  // The range stops before 0x7F, so the face maps 95 characters, 0x20 to 0x7E, plus the .notdef
  // glyph. All glyphs share one triangle; only the character map and the names matter here.
  std::ofstream(m_dir / "make_face.py") << R"(import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = [".notdef"] + ["g%d" % c for c in range(0x20, 0x7F)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({c: "g%d" % c for c in range(0x20, 0x7F)})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((500, 0)); pen.closePath()
fb.setupGlyf({n: pen.glyph() for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=880, descent=-120)
fb.setupNameTable({"familyName": "Noto Sans CJK JP", "styleName": "Regular"})
fb.setupOS2(usWeightClass=400)
fb.setupPost()
fb.save(sys.argv[1])
)";
  ShellResult made = Shell(py + " " + (m_dir / "make_face.py").string() + " " + face.string());
  // Checked apart from the cut, so that a failure to build the face is not mistaken for the
  // refusal tested below.
  ASSERT_EQ(made.status, 0) << made.out;
  ShellResult r = Shell(py + " " + kScript + " --font ja-regular --noto " + face.string() + " " +
                        m_input.string() + " --out " + (m_dir / "out").string());
  EXPECT_NE(r.status, 0) << r.out;
  // A non-zero status alone could come from any error, so the message must also name the font and
  // the missing character.
  EXPECT_NE(r.out.find("ja-regular"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("U+3041"), std::string::npos) << "the first missing kana: " << r.out;
  EXPECT_FALSE(fs::exists(m_dir / "out" / "ja-regular.woff2"));
}

}  // namespace
