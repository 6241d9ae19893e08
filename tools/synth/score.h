// A score of ours: the text format of assets/sound/scores read into instruments and timed notes.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

// A fault in a score; what() starts with "file:line: ".
class ScoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An instrument line: a named voice built on one of the synthesiser's patches.
struct Instrument {
  std::string name;
  std::string patch;
  std::map<std::string, double> params;  // as written: vol=-6 send=0.3 ...
  int line = 0;

  double Param(const std::string& key, double fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
  }
};

struct Note {
  int instrument = 0;  // index into Score::instruments
  double start = 0;    // beats from the start of the piece
  double length = 0;   // beats
  int pitch = 60;      // MIDI number, C4 = 60
  int velocity = 80;   // 1..127
  int line = 0;        // where it was written
};

struct Score {
  std::string file;
  double tempo = 0;  // quarter notes per minute
  int beats_per_bar = 4;
  int key_sharps = 0;  // key signature: > 0 sharps, < 0 flats
  bool loop = false;   // the whole piece loops: tails fold back to the start
  bool level_peak = false;
  double level_db = -22;  // target RMS above 200 Hz (or peak, with level_peak) in dBFS
  double ceiling_db = -2;
  double reverb_wet = 0.2, reverb_size = 0.7, reverb_damp = 0.5;
  uint32_t seed = 1;
  std::vector<Instrument> instruments;
  std::vector<Note> notes;
  double length_beats = 0;

  double SecondsPerBeat() const { return 60.0 / tempo; }
  double LengthSeconds() const { return length_beats * SecondsPerBeat(); }
};

// The patches the synthesiser knows; an instrument naming another is an error.
const std::vector<std::string>& PatchNames();

Score ParseScore(std::string_view text, const std::string& file);
Score LoadScore(const std::string& path);

}  // namespace synth
