// The synthesiser: renders a score to mono samples (patches, mixer, reverb, limiter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/score.h"

namespace synth {

struct RenderOptions {
  int rate = 24000;
  // A looping score is rendered as a circle: tails of notes, reverb and dynamics that run past
  // the end continue at the start, so the file joins itself without a seam.
  bool fold_loop = true;
  // Plays a looping score this many times end to end, as a straight line (what a player
  // looping the file forever should hear); 1 renders the circle.
  int repeats = 1;
  double gain = 0;  // master gain; 0 takes it from the score's level
};

struct Rendered {
  std::vector<float> samples;
  int rate = 0;
  double gain = 0;  // master gain applied
};

Rendered RenderScore(const Score& score, const RenderOptions& options = {});

struct Levels {
  double peak_db = -200;
  double rms_db = -200;
  double dc = 0;  // mean sample value
};
Levels Measure(const std::vector<float>& samples);

// What "level rms" sets: the RMS above 200 Hz, roughly what a phone's speaker plays.
double SpeakerRms(const std::vector<float>& samples, int rate);
double SpeakerRms(const std::vector<double>& samples, int rate);

// A loop with `before` samples of its end ahead of its start and `after` of its start behind its
// end: any window of the loop's length inside the file is still the whole loop. Decoders that
// shift the audio by a few milliseconds (MP3 priming) then cannot open a gap at the seam.
std::vector<float> WithMargins(const std::vector<float>& loop, size_t before, size_t after);

// 16-bit PCM, rounded to nearest.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
void WriteWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace synth
