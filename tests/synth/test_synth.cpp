// The score reader and the synthesiser: faults with their lines, notes as written, renders that
// repeat exactly, loops that join themselves, and the shipped scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "tools/synth/score.h"
#include "tools/synth/synth.h"

namespace {

using synth::ParseScore;
using synth::RenderOptions;
using synth::RenderScore;
using synth::Score;
using synth::ScoreError;

std::string ErrorOf(const std::string& text) {
  try {
    ParseScore(text, "t.score");
  } catch (const ScoreError& e) {
    return e.what();
  }
  return "";
}

const char* kHead =
    "tempo 120\n"               // 1
    "loop\n"                    // 2
    "instrument keys epiano\n"  // 3
    "section A 1\n";            // 4

TEST(SynthScore, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    std::string want;  // prefix of what()
  };
  const std::string h = kHead;
  const Case cases[] = {
      {h + "keys: C4/q C4 C4 C4 C4\nend\nplay A\n", "t.score:5: 'C4' ends at beat 5, past the 4"},
      {h + "keys: C4/q C4 C4\nend\nplay A\n", "t.score:5: keys has 3 beats in section A of 4"},
      {h + "keys: H4/w\nend\nplay A\n", "t.score:5: bad pitch 'H4'"},
      {h + "keys: C/w\nend\nplay A\n", "t.score:5: bad pitch 'C'"},
      {h + "keys: C4/v\nend\nplay A\n", "t.score:5: bad duration 'v'"},
      {h + "keys: C4/w@200\nend\nplay A\n", "t.score:5: velocity 200 out of 1..127"},
      {h + "keys: C4/h. | C4/q\nend\nplay A\n", "t.score:5: bar line at beat 3"},
      {h + "keys: (C4/q C4/q\nend\nplay A\n", "t.score:5: '(' without ')*N'"},
      {h + "keys: (C4/q)*x C4/h.\nend\nplay A\n", "t.score:5: bad group count 'x'"},
      {h + "piano: C4/w\nend\nplay A\n", "t.score:5: unknown instrument 'piano'"},
      {h + "keys: C4/w\nplay A\n", "t.score:6: expected 'instrument: notes' or 'end'"},
      {h + "keys: C4/w\n", "t.score:4: section A has no 'end'"},
      {h + "keys: C4/w\nend\nplay A B\n", "t.score:7: unknown section 'B'"},
      {h + "keys: C4/w\nend\n", "t.score:1: nothing to play"},
      {"loop\ninstrument a pad\nsection A 1\nend\nplay A\n", "t.score:1: no tempo"},
      {"tempo 90\ninstrument a organ\n", "t.score:2: unknown patch 'organ'"},
      {"tempo 90\ninstrument a pad wobble=3\n", "t.score:2: unknown instrument setting 'wobble'"},
      {"tempo 90\ninstrument a pad\ninstrument a bass\n",
       "t.score:3: instrument 'a' defined twice"},
      {"tempo 90\nkey H major\n", "t.score:2: unknown key 'H major'"},
      {"tempo 90\nvolume 3\n", "t.score:2: unknown statement 'volume'"},
      {"tempo 90\nlevel rms 0\n", "t.score:2: level out of -40..-3 dBFS"},
      {"tempo 90\nreverb 2\n", "t.score:2: reverb settings are within 0..1"},
  };
  for (const Case& c : cases) {
    std::string got = ErrorOf(c.text);
    EXPECT_EQ(got.substr(0, c.want.size()), c.want) << "score:\n" << c.text;
  }
}

TEST(SynthScore, NotesAsWritten) {
  Score s = ParseScore(
      "tempo 60\n"
      "meter 3\n"
      "key D major\n"
      "once\n"
      "instrument a pluck\n"
      "instrument b bass\n"
      "section A 2\n"
      "a: F4/q. Fn4/e@30 Bb3/q | (C4/e3)*3 [D3 A3]/h  # comment\n"
      "b: r/h. | (x/1.5@100) r/1.5\n"
      "end\n"
      "section B 1\n"
      "a: F#4/q G4/h  # a sharp is no comment: F#4\n"
      "end\n"
      "play B A\n",
      "n.score");
  EXPECT_EQ(s.length_beats, 9);
  EXPECT_DOUBLE_EQ(s.LengthSeconds(), 9);
  struct Want {
    int inst;
    double start, length;
    int pitch, velocity;
  };
  const Want want[] = {
      {0, 0, 1, 66, 80},  // B: F#4, then G4
      {0, 1, 2, 67, 80},
      {0, 3, 1.5, 66, 80},      // F4 in D major is F#4
      {0, 4.5, 0.5, 65, 30},    // an explicit natural
      {0, 5, 1, 58, 30},        // velocity and length carry on
      {0, 6, 1.0 / 3, 61, 30},  // C is sharp in D major too
      {0, 6 + 1.0 / 3, 1.0 / 3, 61, 30},
      {0, 6 + 2.0 / 3, 1.0 / 3, 61, 30},
      {0, 7, 2, 50, 30},  // a chord: two notes at once
      {0, 7, 2, 57, 30},
      {1, 6, 1.5, 60, 100},  // a hit
  };
  ASSERT_EQ(s.notes.size(), std::size(want));
  std::vector<synth::Note> notes = s.notes;
  std::stable_sort(notes.begin(), notes.end(), [](const auto& x, const auto& y) {
    return x.instrument != y.instrument ? x.instrument < y.instrument : x.start < y.start;
  });
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].instrument, want[i].inst) << i;
    EXPECT_NEAR(notes[i].start, want[i].start, 1e-9) << i;
    EXPECT_NEAR(notes[i].length, want[i].length, 1e-9) << i;
    EXPECT_EQ(notes[i].pitch, want[i].pitch) << i;
    EXPECT_EQ(notes[i].velocity, want[i].velocity) << i;
  }
}

// Notes that ring past the end, a room, and percussion: everything that can leave a seam.
const char* kLoop =
    "tempo 120\n"
    "key B minor\n"
    "loop\n"
    "seed 5\n"
    "reverb 0.4 size=0.8\n"
    "instrument keys epiano send=0.5 human=8\n"
    "instrument pad pad attack=0.3 release=1.5\n"
    "instrument gtr pluck\n"
    "instrument br brush\n"
    "instrument kick kick vol=6\n"
    "section A 2\n"
    "keys: B4/q D5 F5 B5 | r/h. F5/q@127\n"
    "pad: [B2 D3 F3]/w | [G2 B2 D3]/w\n"
    "gtr: (B3/e F4)*8\n"
    "br: (r/e x/e@50)*8\n"
    "kick: x/q@127 r/q r/h | r/h. x/q@127\n"
    "end\n"
    "play A\n";

TEST(SynthRender, SameScoreSameSamples) {
  Score s = ParseScore(kLoop, "loop.score");
  RenderOptions o;
  o.rate = 16000;
  auto a = RenderScore(s, o), b = RenderScore(s, o);
  EXPECT_EQ(synth::ToPcm16(a.samples), synth::ToPcm16(b.samples));
  EXPECT_EQ(a.samples, b.samples);
  s.seed = 6;  // noise and timing follow the seed
  EXPECT_NE(RenderScore(s, o).samples, a.samples);
}

double Jump(const std::vector<float>& y, size_t i) {  // y[i] -> y[i + 1], wrapping
  return std::abs(y[(i + 1) % y.size()] - y[i]);
}

TEST(SynthRender, LoopJoinsItselfWithoutASeam) {
  Score s = ParseScore(kLoop, "loop.score");
  RenderOptions o;
  o.rate = 16000;
  auto loop = RenderScore(s, o);
  const size_t n = loop.samples.size();
  ASSERT_EQ(n, 4u * 16000);  // two bars of 4 beats at 120 bpm

  // Played end to end, the middle pass is what a looping player hears: the file must be it.
  // Also when pushed into the limiter, whose release runs across the join too.
  RenderOptions line = o;
  line.repeats = 3;
  line.gain = loop.gain;
  auto played = RenderScore(s, line);
  ASSERT_GE(played.samples.size(), 3 * n);
  for (double level : {-22.0, -6.0}) {
    Score pushed = s;
    pushed.level_db = level;
    auto circle = RenderScore(pushed, o);
    RenderOptions same = line;
    same.gain = circle.gain;
    auto straight = RenderScore(pushed, same);
    double worst = 0;
    for (size_t i = 0; i < n; ++i) {
      worst = std::max(worst, double(std::abs(circle.samples[i] - straight.samples[n + i])));
    }
    EXPECT_LT(worst, 1e-3) << "level " << level;
  }

  // And the join is no louder a step than the music makes anyway.
  double typical = 0;
  for (size_t i = 0; i + 1 < n; ++i) typical = std::max(typical, Jump(loop.samples, i));
  EXPECT_LE(Jump(loop.samples, n - 1), typical);

  // Without the fold the same check sees the seam, so it is not passing by luck.
  RenderOptions cut = o;
  cut.fold_loop = false;
  cut.gain = loop.gain;
  auto straight = RenderScore(s, cut);
  double seam = 0;
  for (size_t i = 0; i < n / 8; ++i) {
    seam = std::max(seam, double(std::abs(straight.samples[i] - played.samples[n + i])));
  }
  EXPECT_GT(seam, 0.01);
}

TEST(SynthRender, LevelsAndOneShots) {
  Score s = ParseScore(kLoop, "loop.score");
  RenderOptions o;
  o.rate = 16000;
  s.level_db = -24;
  auto quiet = RenderScore(s, o).samples;
  auto l = synth::Measure(quiet);
  EXPECT_NEAR(20 * std::log10(synth::SpeakerRms(quiet, o.rate)), -24, 0.3);
  EXPECT_GT(l.rms_db, -24);  // the bass comes on top
  EXPECT_LT(std::abs(l.dc), 1e-4);
  // Asked for too much, the limiter holds the ceiling, by turning down rather than clipping.
  s.level_db = -6;
  auto loud = RenderScore(s, o).samples;
  EXPECT_LE(synth::Measure(loud).peak_db, -2.0 + 1e-6);
  const float ceiling = std::pow(10.0f, -2.0f / 20);
  auto flat = std::count_if(loud.begin(), loud.end(),
                            [&](float x) { return std::abs(x) > ceiling * 0.999f; });
  EXPECT_LT(flat, static_cast<long>(loud.size() / 100));  // a clipper flattens a quarter

  // A one-shot starts at once, ends in silence, and is as long as its sound.
  Score once = ParseScore(
      "tempo 120\nonce\nreverb 0\nlevel peak -6\ninstrument c click\nsection A 1\n"
      "c: E6/e r/e r/h.\nend\nplay A\n",
      "click.score");
  auto click = RenderScore(once, o).samples;
  EXPECT_LT(click.size(), 16000u / 4);
  auto first = std::find_if(click.begin(), click.end(), [](float x) { return std::abs(x) > 0.01; });
  EXPECT_LT(first - click.begin(), 16);
  EXPECT_NEAR(synth::Measure(click).peak_db, -6, 0.1);
  EXPECT_LT(std::abs(click.back()), 1e-4);
}

TEST(SynthRender, MarginsKeepEveryWindowWhole) {
  const std::vector<float> loop = {1, 2, 3, 4, 5};
  std::vector<float> file = synth::WithMargins(loop, 7, 2);
  ASSERT_EQ(file.size(), 14u);
  // The loop itself starts after the margin; any window of its length is a turn of it.
  EXPECT_EQ(std::vector<float>(file.begin() + 7, file.begin() + 12), loop);
  for (size_t start = 0; start + loop.size() <= file.size(); ++start) {
    for (size_t i = 0; i < loop.size(); ++i) {
      EXPECT_EQ(file[start + i], loop[(start + i + loop.size() * 2 - 7) % loop.size()]) << start;
    }
  }
}

// Every clip the game plays has its score, and every score reads.
TEST(SynthScores, ShippedScoresRead) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(EIGHTEEN_SOURCE_DIR) / "assets/sound/scores";
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".score") continue;
    found.insert(e.path().stem().string());
    try {
      Score s = synth::LoadScore(e.path().string());
      EXPECT_FALSE(s.notes.empty()) << e.path();
      EXPECT_EQ(s.loop, e.path().stem().string().rfind("bgm_", 0) == 0 ||
                            e.path().stem() == "se_keyboard" || e.path().stem() == "se_write")
          << e.path();
    } catch (const ScoreError& err) {
      ADD_FAILURE() << err.what();
    }
  }
  for (const char* clip :
       {"bgm_title", "bgm_calm", "bgm_uneasy", "bgm_grim", "bgm_fight", "bgm_ending_good",
        "bgm_ending_bad", "bgm_ending_normal", "se_click", "se_door", "se_money_out", "se_money_in",
        "se_fight_select", "se_affection", "se_affection_up", "se_affection_down", "se_evidence",
        "se_write", "se_keyboard"}) {
    EXPECT_TRUE(found.count(clip)) << clip;
  }
}

}  // namespace
