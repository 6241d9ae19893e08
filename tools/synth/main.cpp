// synth: renders our scores to WAV.
//   synth render SCORE OUT.wav [--rate HZ] [--margin S] [--solo INSTRUMENT]
//       render one score and print its length and levels; a loop gets S seconds of its own end
//       before its start (and a quarter of that of its start after its end), and the line
//       "loop A B" gives where the loop lies in the file, in seconds; --solo keeps one part, at
//       the level it has in the whole
//   synth check SCORE...   read scores, report the first fault of each
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/synth/score.h"
#include "tools/synth/synth.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: synth render SCORE OUT.wav [--rate HZ] [--margin SECONDS] [--solo NAME]\n"
               "       synth check SCORE...\n");
  return 2;
}

int Render(int argc, char** argv) {
  if (argc < 4) return Usage();
  synth::RenderOptions options;
  double margin = 0;
  std::string solo;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      options.rate = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--solo") == 0 && i + 1 < argc) {
      solo = argv[++i];
    } else if (std::strcmp(argv[i], "--margin") == 0 && i + 1 < argc) {
      margin = std::atof(argv[++i]);
      if (margin < 0 || margin > 1) return Usage();
    } else {
      return Usage();
    }
  }
  if (options.rate < 8000 || options.rate > 96000) return Usage();
  synth::Score score = synth::LoadScore(argv[2]);
  synth::Rendered out = synth::RenderScore(score, options);
  if (!solo.empty()) {
    int keep = -1;
    for (size_t i = 0; i < score.instruments.size(); ++i) {
      if (score.instruments[i].name == solo) keep = static_cast<int>(i);
    }
    if (keep < 0) throw std::runtime_error("no instrument '" + solo + "' in " + score.file);
    std::erase_if(score.notes, [&](const synth::Note& n) { return n.instrument != keep; });
    options.gain = out.gain;
    out = synth::RenderScore(score, options);
  }
  synth::Levels l = synth::Measure(out.samples);
  std::printf("%s: %.2f s %s, peak %.1f dBFS, rms %.1f dBFS, dc %.1e\n", argv[2],
              static_cast<double>(out.samples.size()) / out.rate, score.loop ? "loop" : "once",
              l.peak_db, l.rms_db, l.dc);
  if (score.loop) {
    size_t before = static_cast<size_t>(margin * out.rate), after = before / 4;
    std::vector<float> file = synth::WithMargins(out.samples, before, after);
    synth::WriteWav(argv[3], file, out.rate);
    std::printf("loop %.6f %.6f\n", static_cast<double>(before) / out.rate,
                static_cast<double>(before + out.samples.size()) / out.rate);
  } else {
    synth::WriteWav(argv[3], out.samples, out.rate);
  }
  return 0;
}

int Check(int argc, char** argv) {
  int bad = 0;
  for (int i = 2; i < argc; ++i) {
    try {
      synth::LoadScore(argv[i]);
    } catch (const synth::ScoreError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++bad;
    }
  }
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  try {
    if (std::strcmp(argv[1], "render") == 0) return Render(argc, argv);
    if (std::strcmp(argv[1], "check") == 0) return Check(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return Usage();
}
