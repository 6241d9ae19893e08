/*
 * Turns the text of a score into a Score whose notes carry absolute start beats, or throws a
 * ScoreError with the file and line of the fault. ParseScore walks the lines once: outside a
 * section it takes settings, instruments, section headers and play lists; inside one it hands a
 * note line to a LineReader, which appends to that instrument's Voice. After the last line the
 * played sections are laid end to end, so play may name a section defined further down. Settings
 * act from where they stand: key and meter have to come before the notes they govern, and an
 * instrument before the section that uses it.
 */
#include "tools/synth/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace synth {

// Parsing accepts exactly these names, and RenderNote has to have a branch for each: a name added
// here alone would pass ParseScore and end in a logic_error at render time.
const std::vector<std::string>& PatchNames() {
  static const std::vector<std::string> names = {"epiano", "bell",  "pad",    "pluck",  "bass",
                                                 "lead",   "brush", "shaker", "kick",   "click",
                                                 "knock",  "key",   "swish",  "scratch"};
  return names;
}

namespace {

// Every patch reads a subset of these; anything else is a typo worth stopping for.
const std::set<std::string> kParams = {"vol",     "send",   "human", "gate",  "attack", "decay",
                                       "release", "cutoff", "ratio", "index", "tone",   "detune"};

// The place a fault is reported at. ParseScore moves line on as it reads and sets it back to an
// earlier line for faults found late. The file name is held by reference, so a Source must not
// outlive the string it was made from.
struct Source {
  const std::string& file;
  int line = 0;
  [[noreturn]] void Fail(const std::string& what) const {
    throw ScoreError(file + ":" + std::to_string(line) + ": " + what);
  }
};

// Runs of whitespace count as one gap, so a blank line gives an empty list, which is how
// ParseScore knows to skip it.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

double Number(const Source& src, const std::string& s, const std::string& what) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it can't use, so end must have reached the terminator:
  // "12x" fails here. An empty string would pass that test and needs its own, and isfinite turns
  // away "inf" and "nan", which strtod accepts.
  if (s.empty() || *end != '\0' || !std::isfinite(v)) src.Fail("bad " + what + " '" + s + "'");
  return v;
}

int Integer(const Source& src, const std::string& s, const std::string& what) {
  double v = Number(src, s, what);
  // The value is read as a double first, so "4.0" is a whole number here and "4.5" is a fault.
  if (v != std::floor(v)) src.Fail("bad " + what + " '" + s + "'");
  return static_cast<int>(v);
}

// Sharps (> 0) or flats (< 0) of a key, e.g. "D major" -> 2, "B minor" -> 2, "F major" -> -1.
int KeySharps(const Source& src, const std::string& tonic, const std::string& mode) {
  static const std::map<std::string, int> major = {
      {"C", 0},  {"G", 1},   {"D", 2},   {"A", 3},   {"E", 4},   {"B", 5},   {"F#", 6}, {"C#", 7},
      {"F", -1}, {"Bb", -2}, {"Eb", -3}, {"Ab", -4}, {"Db", -5}, {"Gb", -6}, {"Cb", -7}};
  static const std::map<std::string, int> minor = {
      {"A", 0},  {"E", 1},  {"B", 2},  {"F#", 3}, {"C#", 4},  {"G#", 5},  {"D#", 6}, {"A#", 7},
      {"D", -1}, {"G", -2}, {"C", -3}, {"F", -4}, {"Bb", -5}, {"Eb", -6}, {"Ab", -7}};
  const auto& table = mode == "major" ? major : minor;
  // A wrong mode has picked the minor table by now, but Fail throws before anything is looked up
  // in it.
  if (mode != "major" && mode != "minor")
    src.Fail("key mode must be major or minor, not '" + mode + "'");
  auto it = table.find(tonic);
  if (it == table.end()) src.Fail("unknown key '" + tonic + " " + mode + "'");
  return it->second;
}

// The alteration the key signature gives a letter.
int SignatureAlter(int sharps, char letter) {
  static const char sharp_order[] = "FCGDAEB";
  static const char flat_order[] = "BEADGCF";
  // A signature takes its letters in a fixed order, so the first |sharps| letters of the string
  // are the altered ones: 2 raises F and C, -1 lowers B alone. KeySharps returns -7 to 7, which
  // keeps i inside the seven letters.
  for (int i = 0; i < std::abs(sharps); ++i) {
    if ((sharps > 0 ? sharp_order : flat_order)[i] == letter) return sharps > 0 ? 1 : -1;
  }
  return 0;
}

// Pitch words: C4 (C in the key), C#4, Bb3, Fn4 (natural), x (a hit: percussion), r (rest).
// Returns -1 for a rest.
int ParsePitch(const Source& src, const std::string& w, int sharps) {
  if (w == "r") return -1;
  // A hit has the pitch of C4, so patches that use the frequency, such as knock, sound at middle C
  // for an x.
  if (w == "x") return 60;
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (w.empty() || w[0] < 'A' || w[0] > 'G') src.Fail("bad pitch '" + w + "'");
  size_t i = 1;
  int alter = SignatureAlter(sharps, w[0]);
  if (i < w.size() && (w[i] == '#' || w[i] == 'b' || w[i] == 'n')) {
    // A written sign replaces the one from the key instead of adding to it. In D major both F4 and
    // F#4 give 66, and Fn4 gives 65.
    alter = w[i] == '#' ? 1 : w[i] == 'b' ? -1 : 0;
    ++i;
  }
  std::string oct = w.substr(i);
  // Number would take an octave such as "4.", so the last character has to be a digit.
  if (oct.empty() || !(std::isdigit(static_cast<unsigned char>(oct.back())))) {
    src.Fail("bad pitch '" + w + "'");
  }
  int octave = Integer(src, oct, "pitch '" + w + "', octave");
  // C4 is (4 + 1) * 12 + 0 = 60 and A4 is 69, the pitch RenderScore tunes to 440 Hz. The range
  // that follows runs from C0 (12) to C9 (120).
  int midi = (octave + 1) * 12 + base[w[0] - 'A'] + alter;
  if (midi < 12 || midi > 120) src.Fail("pitch '" + w + "' out of range");
  return midi;
}

// Durations in beats (quarter notes): w h q e s t, a 3 for triplets, dots; or a number.
double ParseDuration(const Source& src, const std::string& d) {
  if (d.empty()) src.Fail("empty duration");
  static const std::map<char, double> letters = {{'w', 4},   {'h', 2},    {'q', 1},
                                                 {'e', 0.5}, {'s', 0.25}, {'t', 0.125}};
  auto it = letters.find(d[0]);
  // Without a leading letter the whole string is a count of beats, so "1.5" is as good as "q.".
  if (it == letters.end()) {
    double v = Number(src, d, "duration");
    if (v <= 0) src.Fail("duration must be positive: '" + d + "'");
    return v;
  }
  double v = it->second, add = it->second;
  size_t i = 1;
  if (i < d.size() && d[i] == '3') {
    // Three triplets fill the time of two plain notes: e3 is 0.5 * 2 / 3 = 0.333 beats, three to a
    // beat. add is scaled too, so that a dot after the 3 extends the triplet's own length.
    v = add = v * 2.0 / 3.0;
    ++i;
  }
  for (; i < d.size(); ++i) {
    if (d[i] != '.') src.Fail("bad duration '" + d + "'");
    // A dot adds half of what was added before it: q. is 1 + 0.5 = 1.5 and q.. is 1.75. The 3 has
    // to come before the dots, as any other character here is a fault.
    add /= 2;
    v += add;
  }
  return v;
}

// A stream prints up to six significant digits and drops trailing zeros, so messages say "4" where
// std::to_string would say "4.000000".
std::string Beats(double b) {
  std::ostringstream o;
  o << b;
  return o.str();
}

// A comment runs from a '#' that starts a word; the '#' of F#4 is a sharp.
std::string StripComment(const std::string& raw) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
      return raw.substr(0, i);
    }
  }
  return raw;
}

// One instrument's notes in one section, as they are read.
struct Voice {
  std::vector<Note> notes;  // start relative to the section
  // Beats filled so far, and so the start of the next event. It lives here and not in LineReader
  // so that a second line for the same instrument carries on where the first stopped.
  double pos = 0;
  // Lets close_section report a wrong length at the instrument's own line and not at 'end'.
  int last_line = 0;
};

struct Section {
  std::string name;
  int bars = 0;
  int line = 0;
  // Keyed by instrument index, so voices come out in the order the instruments were defined,
  // whatever order their lines had. An instrument with no line in the section has no entry and is
  // silent there.
  std::map<int, Voice> voices;  // by instrument
};

// The tokens of a note line: chords and groups keep their inner spaces.
std::vector<std::string> Tokens(const Source& src, const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    // These two stand alone even without spaces around them: "(C4" gives "(" and "C4".
    if (s[i] == '(' || s[i] == '|') {
      out.push_back(std::string(1, s[i++]));
      continue;
    }
    // The count stays with its parenthesis. ")*2)" gives ")*2" and ")", so nested groups can close
    // back to back, but a '|' written right after a count becomes part of it and fails in
    // GroupTimes.
    if (s[i] == ')') {
      ++i;
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ')') ++i;
      out.push_back(s.substr(start, i - start));
      continue;
    }
    if (s[i] == '[') {
      size_t close = s.find(']', i);
      if (close == std::string::npos) src.Fail("chord '[' without ']'");
      // Jumps over the spaces inside the chord; the scan below then takes the suffix, so "[C4
      // E4]/h@90" is one token.
      i = close + 1;
    }
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '(' &&
           s[i] != ')' && s[i] != '|') {
      ++i;
    }
    // At least one character has been taken by now, so no token is empty and Event may look at
    // t[0].
    out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Reads one line of notes into the voice of its instrument. A reader is made for each line, so
// duration and velocity carry from event to event within the line and start again at 1 beat and 80
// on the next. Making one creates the voice, so a line with a name and no notes counts as 0 beats
// and fails at 'end'.
class LineReader {
 public:
  LineReader(const Source& src, const Score& score, Section& section, int instrument)
      : src_(src),
        score_(score),
        section_(section),
        voice_(section.voices[instrument]),
        instrument_(instrument) {}

  void Read(const std::vector<std::string>& tokens) {
    size_t i = 0;
    ReadUntil(tokens, i, false);
    voice_.last_line = src_.line;
  }

 private:
  // Reads tokens from i; inside a group stops after its closing ")*N".
  void ReadUntil(const std::vector<std::string>& tokens, size_t& i, bool in_group) {
    while (i < tokens.size()) {
      const std::string& t = tokens[i];
      if (t == "(") {
        // The body is read afresh from its tokens on each pass, not copied, so a duration set late
        // in it carries into the next pass: "(C4 D4/e)*2" at the start of a line gives C4 one beat
        // first and half a beat the second time. Bar lines inside are tested again on each pass
        // too.
        size_t body = ++i;
        ReadUntil(tokens, i, true);  // first pass, leaves i after ")*N"
        // The nested call stops just past the closing token, so that token is at i - 1; a group
        // without one has already thrown.
        int times = GroupTimes(tokens[i - 1]);
        for (int k = 1; k < times; ++k) {
          size_t j = body;
          ReadUntil(tokens, j, true);
        }
        continue;
      }
      if (t[0] == ')') {
        if (!in_group) src_.Fail("')' without '('");
        ++i;
        return;
      }
      if (t == "|") {
        double bar = score_.beats_per_bar;
        double r = std::fmod(voice_.pos, bar);
        // Sums of triplets can land a hair before or after the bar, leaving a remainder near bar
        // or near 0, so the distance to the closer end is what counts.
        if (std::min(r, bar - r) > 1e-6) {
          src_.Fail("bar line at beat " + Beats(voice_.pos) + ", not at the end of a bar");
        }
        ++i;
        continue;
      }
      Event(t);
      ++i;
    }
    if (in_group) src_.Fail("'(' without ')*N'");
  }

  int GroupTimes(const std::string& close) {
    // A bare ")" plays the group once, which leaves it as mere bracketing.
    if (close == ")") return 1;
    if (close.size() < 3 || close[1] != '*')
      src_.Fail("a group ends with ')*N', not '" + close + "'");
    int n = Integer(src_, close.substr(2), "group count");
    if (n < 1) src_.Fail("group count must be at least 1");
    return n;
  }

  // pitch[/dur][@vel], or [p p p][/dur][@vel]
  void Event(const std::string& t) {
    std::string head = t, rest;
    if (t[0] == '[') {
      size_t close = t.find(']');
      head = t.substr(1, close - 1);
      rest = t.substr(close + 1);
    } else {
      size_t cut = t.find_first_of("/@");
      if (cut != std::string::npos) {
        head = t.substr(0, cut);
        rest = t.substr(cut);
      }
    }
    // With "C4/e@90", rest is "/e@90", dur "/e" and vel "90". Without an '@', at is npos and dur
    // takes all of rest. A part left out keeps the value of the event before.
    size_t at = rest.find('@');
    std::string dur = rest.substr(0, at), vel = at == std::string::npos ? "" : rest.substr(at + 1);
    if (!dur.empty()) {
      if (dur[0] != '/') src_.Fail("bad note '" + t + "'");
      duration_ = ParseDuration(src_, dur.substr(1));
    }
    if (at != std::string::npos) {
      int v = Integer(src_, vel, "velocity");
      if (v < 1 || v > 127) src_.Fail("velocity " + vel + " out of 1..127");
      velocity_ = v;
    }
    std::vector<int> pitches;
    for (const std::string& p : Words(head))
      pitches.push_back(ParsePitch(src_, p, score_.key_sharps));
    if (pitches.empty()) src_.Fail("empty chord in '" + t + "'");
    double section_beats = section_.bars * score_.beats_per_bar;
    // Tested before any note is stored; the small slack lets a row of triplets end a rounding
    // error late.
    if (voice_.pos + duration_ > section_beats + 1e-6) {
      src_.Fail("'" + t + "' ends at beat " + Beats(voice_.pos + duration_) + ", past the " +
                Beats(section_beats) + " beats of section " + section_.name);
    }
    for (int p : pitches) {
      // A rest stores no note and still moves the position on below; inside a chord it would have
      // no meaning.
      if (p < 0) {
        if (pitches.size() > 1) src_.Fail("a rest in a chord");
        continue;
      }
      voice_.notes.push_back(Note{instrument_, voice_.pos, duration_, p, velocity_, src_.line});
    }
    // Once for the whole chord, whose notes share one start.
    voice_.pos += duration_;
  }

  const Source& src_;
  const Score& score_;
  Section& section_;
  Voice& voice_;
  int instrument_;
  double duration_ = 1;
  int velocity_ = 80;
};

}  // namespace

Score ParseScore(std::string_view text, const std::string& file) {
  Score score;
  score.file = file;
  Source src{file};
  std::map<std::string, Section> sections;
  std::vector<std::pair<std::string, int>> play;  // section name, line
  // Points into the map above, whose elements stay where they are when others are added. Null
  // means no section is being read.
  Section* open = nullptr;
  bool has_tempo = false, has_mode = false;

  // Each instrument with a line in the section has to fill it exactly. Event has already stopped
  // one that runs over, so what is caught here is one that falls short.
  auto close_section = [&]() {
    double beats = open->bars * score.beats_per_bar;
    for (auto& [inst, voice] : open->voices) {
      if (std::abs(voice.pos - beats) > 1e-6) {
        src.line = voice.last_line;
        src.Fail(score.instruments[inst].name + " has " + Beats(voice.pos) + " beats in section " +
                 open->name + " of " + Beats(beats));
      }
    }
    open = nullptr;
  };

  std::istringstream in{std::string(text)};
  std::string raw;
  while (std::getline(in, raw)) {
    ++src.line;
    std::string line = StripComment(raw);
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const std::string& cmd = w[0];

    // Inside a section a line is a note line or 'end', so "tempo 90" here fails for want of a
    // colon.
    if (open) {
      if (cmd == "end") {
        if (w.size() != 1) src.Fail("'end' takes nothing");
        close_section();
        continue;
      }
      size_t colon = line.find(':');
      if (colon == std::string::npos) src.Fail("expected 'instrument: notes' or 'end'");
      std::string name =
          Words(line.substr(0, colon)).empty() ? "" : Words(line.substr(0, colon))[0];
      auto it = std::find_if(score.instruments.begin(), score.instruments.end(),
                             [&](const Instrument& i) { return i.name == name; });
      if (it == score.instruments.end()) src.Fail("unknown instrument '" + name + "'");
      int index = static_cast<int>(it - score.instruments.begin());
      LineReader(src, score, *open, index).Read(Tokens(src, line.substr(colon + 1)));
      continue;
    }

    // n counts the command word as well: "tempo 90" is 2.
    auto want = [&](size_t n, const char* usage) {
      if (w.size() != n) src.Fail(std::string("usage: ") + usage);
    };
    if (cmd == "tempo") {
      want(2, "tempo BPM");
      score.tempo = Number(src, w[1], "tempo");
      // The lower bound also keeps SecondsPerBeat from dividing by zero.
      if (score.tempo < 20 || score.tempo > 300) src.Fail("tempo out of 20..300");
      has_tempo = true;
    } else if (cmd == "meter") {
      want(2, "meter BEATS (quarter notes per bar)");
      score.beats_per_bar = Integer(src, w[1], "meter");
      if (score.beats_per_bar < 1 || score.beats_per_bar > 16) src.Fail("meter out of 1..16");
    } else if (cmd == "key") {
      want(3, "key TONIC major|minor");
      score.key_sharps = KeySharps(src, w[1], w[2]);
    } else if (cmd == "loop" || cmd == "once") {
      want(1, "loop | once");
      if (has_mode) src.Fail("loop or once given twice");
      score.loop = cmd == "loop";
      has_mode = true;
    } else if (cmd == "level") {
      want(3, "level rms|peak DB");
      if (w[1] != "rms" && w[1] != "peak") src.Fail("level is rms or peak");
      score.level_peak = w[1] == "peak";
      score.level_db = Number(src, w[2], "level");
      if (score.level_db > -3 || score.level_db < -40) src.Fail("level out of -40..-3 dBFS");
    } else if (cmd == "reverb") {
      if (w.size() < 2) src.Fail("usage: reverb WET [size=S] [damp=D]");
      score.reverb_wet = Number(src, w[1], "reverb wet");
      for (size_t i = 2; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        std::string k = w[i].substr(0, eq);
        // A word without '=' passes an empty string on, which Number refuses, so "size" alone is
        // reported as a bad size.
        double v = Number(src, eq == std::string::npos ? "" : w[i].substr(eq + 1), k);
        if (k == "size")
          score.reverb_size = v;
        else if (k == "damp")
          score.reverb_damp = v;
        else
          src.Fail("unknown reverb setting '" + k + "'");
      }
      // Checked after all the settings are in, so the three share one test, values left at their
      // defaults included.
      for (double v : {score.reverb_wet, score.reverb_size, score.reverb_damp}) {
        if (v < 0 || v > 1) src.Fail("reverb settings are within 0..1");
      }
    } else if (cmd == "seed") {
      want(2, "seed N");
      // A negative seed wraps round: -1 becomes 4294967295.
      score.seed = static_cast<uint32_t>(Integer(src, w[1], "seed"));
    } else if (cmd == "instrument") {
      if (w.size() < 3) src.Fail("usage: instrument NAME PATCH [key=value ...]");
      Instrument inst{w[1], w[2], {}, src.line};
      for (const Instrument& other : score.instruments) {
        if (other.name == inst.name) src.Fail("instrument '" + inst.name + "' defined twice");
      }
      const auto& patches = PatchNames();
      if (std::find(patches.begin(), patches.end(), inst.patch) == patches.end()) {
        src.Fail("unknown patch '" + inst.patch + "'");
      }
      for (size_t i = 3; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        if (eq == std::string::npos) src.Fail("expected key=value, not '" + w[i] + "'");
        std::string k = w[i].substr(0, eq);
        if (!kParams.count(k)) src.Fail("unknown instrument setting '" + k + "'");
        // A key given twice keeps its last value.
        inst.params[k] = Number(src, w[i].substr(eq + 1), k);
      }
      score.instruments.push_back(inst);
    } else if (cmd == "section") {
      want(3, "section NAME BARS");
      if (sections.count(w[1])) src.Fail("section '" + w[1] + "' defined twice");
      Section s;
      s.name = w[1];
      s.bars = Integer(src, w[2], "bar count");
      s.line = src.line;
      if (s.bars < 1) src.Fail("a section has at least one bar");
      open = &(sections[w[1]] = s);
    } else if (cmd == "play") {
      if (w.size() < 2) src.Fail("usage: play SECTION ...");
      // Several play lines add up to one list. The line is kept because names are looked up after
      // the whole file is read.
      for (size_t i = 1; i < w.size(); ++i) play.emplace_back(w[i], src.line);
    } else if (cmd == "end") {
      src.Fail("'end' outside a section");
    } else {
      src.Fail("unknown statement '" + cmd + "'");
    }
  }
  if (open) {
    src.line = open->line;
    src.Fail("section " + open->name + " has no 'end'");
  }
  src.line = 1;
  if (!has_tempo) src.Fail("no tempo");
  if (!has_mode) src.Fail("say 'loop' or 'once'");
  if (play.empty()) src.Fail("nothing to play: add 'play SECTION ...'");

  double at = 0;
  for (const auto& [name, line] : play) {
    auto it = sections.find(name);
    src.line = line;
    if (it == sections.end()) src.Fail("unknown section '" + name + "'");
    for (const auto& [inst, voice] : it->second.voices) {
      // A copy, because a section played twice must keep its own starts. In "play A B A", with A
      // of 8 beats and B of 4, the three begin at 0, 8 and 12.
      for (Note n : voice.notes) {
        n.start += at;
        score.notes.push_back(n);
      }
    }
    at += it->second.bars * score.beats_per_bar;
  }
  score.length_beats = at;
  // Stable, so that notes starting together keep a fixed order: RenderScore seeds a note's random
  // numbers from its index, and another order would change the sound.
  std::stable_sort(score.notes.begin(), score.notes.end(),
                   [](const Note& a, const Note& b) { return a.start < b.start; });
  return score;
}

// An empty file is read as empty text, which ParseScore then refuses for having no tempo. Carriage
// returns do no harm, as they count as whitespace.
Score LoadScore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScoreError(path + ":0: cannot read the file");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScore(text.str(), path);
}

}  // namespace synth
