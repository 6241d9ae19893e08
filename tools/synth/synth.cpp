/*
 * Turns a Score into mono samples and writes samples as 16-bit WAV. RenderScore leads: RenderNote
 * picks a patch function that renders each note alone, and the result is added into a dry buffer
 * and, scaled, into a reverb send. Reverb, a high-pass, one overall gain, a limiter and, for a
 * one-shot, the trimming of the end follow in that order. On a folded loop, indices wrap and the
 * filters over the mix run twice, so the end leads into the start. Random numbers come from a
 * stream seeded for each note, so how many a patch draws, and when, is part of its sound.
 */
#include "tools/synth/synth.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Our own generator, so that the same score gives the same samples on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // SplitMix64: the state just steps by an odd constant and a copy of it is scrambled, so any seed
  // will do, 0 included. Unsigned overflow wraps by definition and is relied on here.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits, as many as a double holds exactly, divided by 2^53: from 0 up to but not
  // including 1. Pad counts on a phase below 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Noise() { return Uniform() * 2 - 1; }

 private:
  uint64_t state_;
};

// For amplitudes, not power: -6 dB is about 0.5 and 20 dB is 10.
double DbToGain(double db) {
  return std::pow(10.0, db / 20.0);
}

// Topology-preserving state-variable filter; cheap to retune every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  // Gives low, band and high from the same step. The two integrators are the filter's memory, so
  // each signal needs its own Svf, fed in order. k is the damping: a higher q gives less of it and
  // a sharper peak.
  Out Run(double x, double cutoff, double q, double rate) {
    // tan() runs off to infinity as the cutoff nears half the rate, so swept or high-pitched
    // cutoffs are held at 0.45 of it.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    double g = std::tan(kPi * cutoff / rate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // The outputs above need the old states, so these two lines have to come after them.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Rounds off the jump of a sawtooth over one sample on each side, which softens aliasing. t is the
// phase in 0..1 and dt its step per sample. At t = 0 it gives -1; Pad subtracts that from the raw
// value -1 and gets 0, the middle of the jump. Away from the wrap it is 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The release: 60 dB down `release` seconds after the note ends.
double Release(double t, double off, double release) {
  // exp(-6.9) is 0.001, or -60 dB. Patches that use this render 1.2 releases past the end, to
  // about -72 dB, so the cut is not heard. The floor avoids dividing by a release of 0.
  return t < off ? 1.0 : std::exp(-(t - off) * 6.9 / std::max(release, 1e-3));
}

double Attack(double t, double attack) {
  // Also catches an attack of 0, which gives full level from the first sample. Otherwise the level
  // climbs along half a cosine, reaching 0.5 midway.
  if (t >= attack) return 1.0;
  double x = t / std::max(attack, 1e-4);
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// What a patch gets to know about its note. It holds references, so it is good for the one
// RenderNote call it is built for. off already includes the instrument's gate.
struct NoteContext {
  const Instrument& inst;
  double freq;
  double vel;  // 0..1
  double off;  // seconds until the note is let go
  double rate;
  Rng& rng;
  double P(const char* key, double fallback) const { return inst.Param(key, fallback); }
};

using Samples = std::vector<double>;

// A sine whose phase is bent by a second sine at ratio times its frequency. The depth i falls
// within about half a second to a rest of 0.12, so a note starts bright and mellows; a harder hit
// starts brighter.
Samples EPiano(const NoteContext& c) {
  double attack = c.P("attack", 0.003), release = c.P("release", 0.3);
  // Higher notes die sooner: the factor is 1 at 220 Hz and about 0.62 at 880 Hz, which makes 1.6 s
  // into 1.0 s.
  double decay = c.P("decay", 1.6) * std::clamp(std::pow(220.0 / c.freq, 0.35), 0.4, 2.0);
  double ratio = c.P("ratio", 1.0), index = c.P("index", 1.0) * (0.4 + 0.9 * c.vel);
  double tone = c.P("tone", 1.0);
  // Ends after the release or after eight decays, near -69 dB, whichever is first, so a long held
  // note costs no silent samples.
  double len = std::min(c.off + release * 1.2, decay * 8.0);
  Samples out(static_cast<size_t>(len * c.rate));
  double w = kTwoPi * c.freq / c.rate;
  // The seventh harmonic is left out where it would come near half the rate and fold back as a
  // false tone; at 48000 Hz that is from about 2743 Hz up.
  bool tine = c.freq * 7 < c.rate * 0.4;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, ph = w * n;
    double i = index * std::exp(-t / 0.45) + 0.12;
    double s = std::sin(ph + i * std::sin(ph * ratio));
    if (tine) s += tone * 0.10 * c.vel * std::exp(-t / 0.05) * std::sin(ph * 7);
    out[n] = s * Attack(t, attack) * std::exp(-t / decay) * Release(t, c.off, release) * 0.55;
  }
  return out;
}

// The same bent sine as in EPiano, but the ratio of 3.5 puts partials between the harmonics, which
// makes it ring like metal. The brightness fades in step with decay, and an octave above fades on
// its own.
Samples Bell(const NoteContext& c) {
  double attack = c.P("attack", 0.002), release = c.P("release", 1.2);
  double decay = c.P("decay", 2.0), ratio = c.P("ratio", 3.5);
  double index = c.P("index", 1.2) * (0.4 + 0.6 * c.vel);
  double len = std::min(c.off + release * 1.2, decay * 8.0);
  Samples out(static_cast<size_t>(len * c.rate));
  double w = kTwoPi * c.freq / c.rate;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, ph = w * n;
    double i = index * std::exp(-t / (decay * 0.35)) + 0.05;
    double s = std::sin(ph + i * std::sin(ph * ratio)) + 0.25 * std::sin(ph * 2.0) * std::exp(-t);
    out[n] = s * Attack(t, attack) * std::exp(-t / decay) * Release(t, c.off, release) * 0.45;
  }
  return out;
}

Samples Pad(const NoteContext& c) {
  double attack = c.P("attack", 0.7), release = c.P("release", 1.5);
  double cutoff = c.P("cutoff", 900) * (0.7 + 0.6 * c.vel), detune = c.P("detune", 8);
  // A held pad does not die away by itself, so the note's length alone sets the size, with no cap
  // from a decay.
  double len = c.off + release * 1.2;
  Samples out(static_cast<size_t>(len * c.rate));
  double phase[3], dt[3];
  for (int k = 0; k < 3; ++k) {
    // Random phases keep the three sawtooths from starting in step, which would give each note the
    // same sharp edge.
    phase[k] = c.rng.Uniform();
    // detune is in cents, 1200 to the octave: the default 8 puts the voices at -8, 0 and +8 cents,
    // and they beat slowly against each other.
    dt[k] = c.freq * std::pow(2.0, (k - 1) * detune / 1200.0) / c.rate;
  }
  double lfo = c.rng.Uniform() * kTwoPi;
  Svf f1, f2;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, s = 0;
    for (int k = 0; k < 3; ++k) {
      s += 2 * phase[k] - 1 - PolyBlep(phase[k], dt[k]);
      phase[k] += dt[k];
      if (phase[k] >= 1) phase[k] -= 1;
    }
    double fc = cutoff * (1 + 0.15 * std::sin(kTwoPi * 0.15 * t + lfo));
    // Two low-passes in a row for a steeper slope. Both follow fc, which sways by 15 % roughly
    // every 7 seconds.
    s = f2.Run(f1.Run(s / 3, fc, 0.7, c.rate).low, fc * 1.5, 0.6, c.rate).low;
    out[n] = s * Attack(t, attack) * Release(t, c.off, release) * 0.5;
  }
  return out;
}

// A plucked string as a delay line: a burst of noise one period long goes round and round,
// averaged and weakened on each trip. out is both the result and the delay line, so samples have
// to be made in order.
Samples Pluck(const NoteContext& c) {
  double release = c.P("release", 0.15), decay = c.P("decay", 1.8);
  decay *= std::clamp(std::pow(196.0 / c.freq, 0.5), 0.4, 2.0);
  double tone = c.P("tone", 1.0);
  // Unlike in EPiano, decay is the time to fall by 60 dB, so 1.3 of it is enough.
  double len = std::min(c.off + release * 1.2, decay * 1.3);
  Samples out(static_cast<size_t>(len * c.rate));
  double period = c.rate / c.freq;
  // The averaging in the loop delays by half a sample.
  double delay = period - 0.5;
  size_t burst = static_cast<size_t>(period);
  Samples exc(burst);
  // Sets how much of the noise gets through the smoothing: hard hits and a high tone keep more
  // treble. The clamp keeps it from going dead or unsmoothed.
  double y = 0, mean = 0, bright = std::clamp(0.15 + 0.4 * c.vel * tone, 0.05, 0.95);
  for (double& e : exc) {
    y += bright * (c.rng.Noise() - y);
    e = y;
    mean += y;
  }
  mean /= std::max<size_t>(burst, 1);
  double peak = 1e-9;
  // The mean has to go, as the averaging loop passes a constant offset undimmed and it would
  // linger under the note. The 1e-9 start keeps a burst of zeros from dividing by zero.
  for (double& e : exc) peak = std::max(peak, std::abs(e -= mean));
  // Loss for one trip, chosen so that freq * decay trips multiply to 0.001. At 100 Hz and 1.8 s
  // that is 180 trips at 0.962 each. loss_off does the same with the release.
  double loss_on = std::pow(0.001, 1.0 / (c.freq * decay));
  double loss_off = std::pow(0.001, 1.0 / (c.freq * std::max(release, 0.01)));
  // Reads between two samples along a straight line, since a period is seldom a whole number of
  // samples and rounding it would put the string out of tune. Before the start there is silence.
  auto read = [&](double at) {
    if (at < 0) return 0.0;
    size_t i = static_cast<size_t>(at);
    double fr = at - i;
    double a = out[i], b = i + 1 < out.size() ? out[i + 1] : 0.0;
    return a + fr * (b - a);
  };
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    // With a period of 100 samples delay is 99.5; the reads at 99.5 and 100.5 back average to
    // exactly 100.
    double back = n - delay;
    double fb = 0.5 * (read(back) + read(back - 1));
    // read() may look one sample ahead at out[n], which is still zero: fine for delay >= 2.
    out[n] = (n < burst ? exc[n] / peak : 0.0) + fb * (t < c.off ? loss_on : loss_off);
  }
  // A soft pick: the first two milliseconds are eased in after the string is set going.
  for (size_t n = 0; n < out.size() && n < static_cast<size_t>(0.002 * c.rate); ++n) {
    out[n] *= Attack(n / c.rate, 0.002);
  }
  return out;
}

Samples Bass(const NoteContext& c) {
  double attack = c.P("attack", 0.008), release = c.P("release", 0.12);
  double tone = c.P("tone", 1.0);
  double len = c.off + release * 1.2;
  Samples out(static_cast<size_t>(len * c.rate));
  double w = kTwoPi * c.freq / c.rate;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, ph = w * n;
    // tone scales all that lies above the fundamental, so tone = 0 leaves a pure sine. The last
    // term gives the second harmonic a push at the onset, gone within a tenth of a second.
    double s = std::sin(ph) + tone * (0.22 * std::sin(2 * ph) + 0.07 * std::sin(3 * ph)) +
               tone * 0.25 * std::exp(-t / 0.03) * std::sin(2 * ph);
    // Settles at 0.65 and stays there, so a bass note holds for its full length.
    double env = 0.65 + 0.35 * std::exp(-t / 0.35);
    out[n] = s * env * Attack(t, attack) * Release(t, c.off, release) * 0.6;
  }
  return out;
}

Samples Lead(const NoteContext& c) {
  double attack = c.P("attack", 0.07), release = c.P("release", 0.25);
  double tone = c.P("tone", 1.0);
  double len = c.off + release * 1.2;
  Samples out(static_cast<size_t>(len * c.rate));
  double ph = 0, breath = 0, vib_ph = c.rng.Uniform() * kTwoPi;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    // Vibrato comes in between 0.25 and 0.65 s, so short notes stay straight. The full depth of
    // 0.004 is about 7 cents.
    double vib_depth = 0.004 * std::clamp((t - 0.25) / 0.4, 0.0, 1.0);
    // The phase is summed step by step because the frequency moves; working it out from n, as Bass
    // does, would make it jump with each change.
    ph += kTwoPi * c.freq * (1 + vib_depth * std::sin(kTwoPi * 5.2 * t + vib_ph)) / c.rate;
    breath += 0.3 * (c.rng.Noise() - breath);
    double s = std::sin(ph) + tone * (0.12 * std::sin(2 * ph) + 0.04 * std::sin(3 * ph)) +
               0.05 * breath * std::exp(-t / 0.15);
    double env = 0.85 + 0.15 * std::exp(-t / 0.5);
    out[n] = s * env * Attack(t, attack) * Release(t, c.off, release) * 0.5;
  }
  return out;
}

// Noise shaped by a band-pass: brushes, shakers and other unpitched hits.
Samples NoiseHit(const NoteContext& c, double cutoff, double q, double attack, double decay,
                 double gain) {
  // The length comes from attack and decay alone, seven decays being about -61 dB. How long the
  // note is written makes no difference to a hit.
  Samples out(static_cast<size_t>((attack + decay * 7) * c.rate));
  Svf f, soft;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    double s = f.Run(c.rng.Noise(), cutoff, q, c.rate).band;
    s = soft.Run(s, cutoff * 1.8, 0.6, c.rate).low;
    out[n] = s * Attack(t, attack) * std::exp(-t / decay) * gain;
  }
  return out;
}

Samples Kick(const NoteContext& c) {
  double decay = c.P("decay", 0.28), tone = c.P("tone", 1.0);
  Samples out(static_cast<size_t>(decay * 7 * c.rate));
  double ph = 0, click = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    // The pitch falls from 126 Hz towards 46 Hz within a few hundredths of a second, whatever
    // pitch the note has.
    ph += kTwoPi * (46 + 80 * std::exp(-t / 0.035)) / c.rate;
    click += 0.2 * (c.rng.Noise() - click);
    double s = std::sin(ph) * std::exp(-t / decay) + tone * 0.15 * click * std::exp(-t / 0.004);
    out[n] = s * Attack(t, 0.002) * 0.8;
  }
  return out;
}

Samples Click(const NoteContext& c) {
  double decay = c.P("decay", 0.015), tone = c.P("tone", 1.0);
  Samples out(static_cast<size_t>(decay * 8 * c.rate));
  double ph = 0;
  Svf f;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    // Starts 30 % sharp and drops onto the note's pitch in a few milliseconds, which is what makes
    // it a tick and not a beep.
    ph += kTwoPi * c.freq * (1 + 0.3 * std::exp(-t / 0.005)) / c.rate;
    double noise = f.Run(c.rng.Noise(), c.freq * 2, 0.8, c.rate).band;
    double s = std::sin(ph) + tone * 0.5 * noise * std::exp(-t / 0.003);
    out[n] = s * Attack(t, 0.0008) * std::exp(-t / decay) * 0.6;
  }
  return out;
}

// Wood: two body modes and a dull knock of noise; doors, boxes, a table.
Samples Knock(const NoteContext& c) {
  double decay = c.P("decay", 0.12), tone = c.P("tone", 1.0);
  Samples out(static_cast<size_t>(decay * 8 * c.rate));
  double p1 = 0, p2 = 0;
  Svf f;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate;
    double glide = 1 + 0.15 * std::exp(-t / 0.01);
    p1 += kTwoPi * c.freq * glide / c.rate;
    // 2.31 is no whole multiple, so the two modes don't fuse into one musical tone. Both share the
    // glide to keep that ratio, and the upper one fades in under half the time.
    p2 += kTwoPi * c.freq * 2.31 * glide / c.rate;
    double noise = f.Run(c.rng.Noise(), c.freq * 4, 0.7, c.rate).low;
    double s = std::sin(p1) * std::exp(-t / decay) +
               0.5 * std::sin(p2) * std::exp(-t / (decay * 0.45)) +
               tone * 0.8 * noise * std::exp(-t / 0.012);
    out[n] = s * Attack(t, 0.001) * 0.6;
  }
  return out;
}

// A key of a soft keyboard: the press, and a smaller click when it is let go.
Samples Key(const NoteContext& c) {
  double cutoff = c.P("cutoff", 2400);
  // The extra 0.06 s hold the click of letting go, ten of its 6 ms time constants.
  Samples out(static_cast<size_t>((c.off + 0.06) * c.rate));
  double ph = 0;
  Svf f, soft;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, up = t - c.off;
    // up is negative while the key is down, so the second click is switched in at c.off and not
    // faded up from before it.
    double hit = std::exp(-t / 0.01) + (up >= 0 ? 0.35 * std::exp(-up / 0.006) : 0.0);
    ph += kTwoPi * c.freq / c.rate;
    double body = std::sin(ph) * std::exp(-t / 0.02);
    double s =
        soft.Run(f.Run(c.rng.Noise(), cutoff, 1.2, c.rate).band, cutoff * 1.6, 0.6, c.rate).low;
    s = s * hit + 0.4 * body;
    out[n] = s * Attack(t, 0.0005) * 0.6;
  }
  return out;
}

// Air moved over the whole note: a door swinging, a lid, a card flicked.
Samples Swish(const NoteContext& c) {
  double cutoff = c.P("cutoff", 700), tone = c.P("tone", 3.0);
  // The written length is the whole sound. No release is needed, since shape brings the level back
  // to zero at the end.
  Samples out(static_cast<size_t>(c.off * c.rate));
  Svf f, soft;
  for (size_t n = 0; n < out.size(); ++n) {
    double x = static_cast<double>(n) / out.size();
    double shape = std::sin(kPi * x);
    // The cutoff rises to tone times its value at the middle and returns: 700, 2100, 700 Hz with
    // the defaults.
    double fc = cutoff * (1 + (tone - 1) * shape);
    auto o = f.Run(c.rng.Noise(), fc, 0.9, c.rate);
    out[n] = soft.Run(o.band + 0.5 * o.low, fc * 2, 0.6, c.rate).low * shape * shape * 0.6;
  }
  return out;
}

// One pen stroke on paper.
Samples Scratch(const NoteContext& c) {
  double cutoff = c.P("cutoff", 3200);
  Samples out(static_cast<size_t>(c.off * c.rate));
  Svf f, soft;
  double wiggle = 7 + 5 * c.rng.Uniform(), ph = c.rng.Uniform() * kTwoPi, grain = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    double t = n / c.rate, x = static_cast<double>(n) / out.size();
    double shape = std::sin(kPi * x);
    // Slowly wandering noise that starts at 0 and drifts about 0.5, so the level factor below
    // moves from 0.6 to around 1 and the stroke sounds uneven.
    grain += 0.02 * (c.rng.Uniform() - grain);
    double fc = cutoff * (1 + 0.2 * std::sin(kTwoPi * wiggle * t + ph));
    double s = soft.Run(f.Run(c.rng.Noise(), fc, 2.0, c.rate).band, fc * 1.6, 0.6, c.rate).low;
    // abs() doubles the rate of a sine, so half of wiggle here gives swells at the pace at which
    // the cutoff moves.
    double amp = shape * (0.55 + 0.45 * std::abs(std::sin(kTwoPi * wiggle * 0.5 * t + ph)));
    out[n] = s * amp * (0.6 + 0.8 * grain) * 0.8;
  }
  return out;
}

Samples RenderNote(const NoteContext& c) {
  const std::string& p = c.inst.patch;
  if (p == "epiano") return EPiano(c);
  if (p == "bell") return Bell(c);
  if (p == "pad") return Pad(c);
  if (p == "pluck") return Pluck(c);
  if (p == "bass") return Bass(c);
  if (p == "lead") return Lead(c);
  if (p == "brush") {
    return NoiseHit(c, c.P("cutoff", 2600), 0.7, 0.003, c.P("decay", 0.11), 2.5);
  }
  if (p == "shaker") {
    return NoiseHit(c, c.P("cutoff", 5200), 1.1, 0.008, c.P("decay", 0.04), 1.6);
  }
  if (p == "kick") return Kick(c);
  if (p == "click") return Click(c);
  if (p == "knock") return Knock(c);
  if (p == "key") return Key(c);
  if (p == "swish") return Swish(c);
  if (p == "scratch") return Scratch(c);
  // Reached when PatchNames has a name with no branch above; ParseScore has turned away any other.
  throw std::logic_error("patch '" + p + "' is listed but has no voice");
}

// Freeverb's shape, one channel: eight damped combs into four all-passes.
class Reverb {
 public:
  Reverb(int rate, double size, double damp) {
    static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int passes[] = {556, 441, 341, 225};
    // The delays are in samples at 44100 Hz and are scaled to keep their times: 1116 becomes 1214
    // at 48000. At least one sample is kept, because Run reads a buffer before it checks the
    // index.
    double scale = rate / 44100.0;
    for (int d : combs) combs_.push_back({Samples(std::max(1, int(d * scale))), 0, 0});
    for (int d : passes) passes_.push_back({Samples(std::max(1, int(d * scale))), 0});
    // A size of 0..1 maps to 0.70..0.98. It has to stay below 1, or the combs would grow instead
    // of dying away.
    feedback_ = size * 0.28 + 0.7;
    damp_ = damp * 0.4;
  }
  double Run(double x) {
    double in = x * 0.015, out = 0;
    for (Comb& c : combs_) {
      double y = c.buf[c.i];
      // A low-pass inside the feedback, so treble fades sooner than bass on each trip; damp_ sets
      // by how much.
      c.store = y * (1 - damp_) + c.store * damp_;
      c.buf[c.i] = in + c.store * feedback_;
      if (++c.i == c.buf.size()) c.i = 0;
      out += y;
    }
    // The combs share one input and are summed; these run in a chain, each fed by the one before.
    // The buffer has to take the old out before the next line replaces it.
    for (Pass& p : passes_) {
      double b = p.buf[p.i];
      p.buf[p.i] = out + b * 0.5;
      out = b - out;
      if (++p.i == p.buf.size()) p.i = 0;
    }
    return out * 3.0;
  }

 private:
  struct Comb {
    Samples buf;
    size_t i;
    double store;
  };
  struct Pass {
    Samples buf;
    size_t i;
  };
  std::vector<Comb> combs_;
  std::vector<Pass> passes_;
  double feedback_, damp_;
};

// Runs a stateful filter over a loop: one pass to reach the state the loop leaves behind,
// then the pass that is kept, so the last sample leads into the first.
void RunFilter(Samples& s, bool circular, const std::function<double(double)>& f) {
  // The first pass throws its results away and leaves s as it was. What counts is the state f
  // holds by reference, which survives into the second.
  if (circular) {
    for (double x : s) f(x);
  }
  for (double& x : s) x = f(x);
}

// Minimum of v over [i - w, i + w]; wraps around on a loop, clamps otherwise.
Samples SlidingMin(const Samples& v, size_t w, bool circular) {
  size_t n = v.size();
  auto at = [&](long long i) {
    // % keeps the sign of a negative index, so n is added and the remainder taken again: -1
    // becomes n - 1.
    if (circular) return v[((i % long(n)) + long(n)) % long(n)];
    return v[std::clamp<long long>(i, 0, long(n) - 1)];
  };
  Samples out(n);
  std::deque<std::pair<long long, double>> q;
  long long lw = static_cast<long long>(w);
  // Runs w places past both ends so that windows at the edges are full as well. With w = 1 and no
  // wrap, 1, 0.5, 1, 1 gives 0.5, 0.5, 0.5, 1.
  for (long long i = -lw; i < static_cast<long long>(n) + lw; ++i) {
    double x = at(i);
    while (!q.empty() && q.back().second >= x) q.pop_back();
    // Values at the back that are no smaller than x have just left, since x outlives them in the
    // window. The queue thus rises from front to back and its front is the minimum. An index
    // enters and leaves once, so the cost does not grow with w.
    q.emplace_back(i, x);
    long long centre = i - lw;
    if (centre < 0) continue;
    while (q.front().first < centre - lw) q.pop_front();
    out[centre] = q.front().second;
  }
  return out;
}

}  // namespace

// Loudness as a phone's speaker gives it: the RMS above 200 Hz (two poles), so that a track
// carried by its bass is not set quieter in the mids than the others.
double SpeakerRms(const std::vector<double>& s, int rate) {
  if (s.empty()) return 0;
  Svf f;
  double sum = 0;
  for (double x : s) {
    // The q of 0.7071 gives the flattest curve above the cutoff, with no peak to distort the
    // measure.
    double h = f.Run(x, 200, 0.7071, rate).high;
    sum += h * h;
  }
  return std::sqrt(sum / s.size());
}

namespace {

// Gain that keeps every sample under the ceiling: a minimum over a window, smoothed by a box
// no wider than that window (so it never rises above what a peak needs), then a slow release.
Samples LimiterGain(const Samples& s, double ceiling, int rate, bool circular) {
  size_t n = s.size(), w = static_cast<size_t>(0.006 * rate);
  Samples need(n);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    double a = std::abs(s[i]);
    // The gain this sample needs by itself: 0.5 at twice the ceiling, 1 when it is under.
    need[i] = a > ceiling ? ceiling / a : 1.0;
    any = any || a > ceiling;
  }
  // Nothing to hold down, so the mix passes with its level untouched.
  if (!any) return Samples(n, 1.0);
  // Spreads a peak's gain to w samples on each side. The box average reaches just half as far, so
  // at the peak it sees nothing higher than what the peak needs, and the gain is already falling
  // before it arrives.
  Samples m = SlidingMin(need, w, circular);
  // Box average over [i - w/2, i + w/2] by running sums.
  size_t h = w / 2;
  Samples box(n);
  double sum = 0;
  auto at = [&](long long i) {
    if (circular) return m[((i % long(n)) + long(n)) % long(n)];
    return m[std::clamp<long long>(i, 0, long(n) - 1)];
  };
  for (long long i = -long(h); i <= long(h); ++i) sum += at(i);
  for (size_t i = 0; i < n; ++i) {
    box[i] = sum / (2 * h + 1);
    // Moves the window on by one: adds the sample that enters and drops the one that leaves, which
    // keeps 2h + 1 values in the sum.
    sum += at(long(i) + long(h) + 1) - at(long(i) - long(h));
  }
  double rel = 1.0 / (0.25 * rate), g = 1.0;
  RunFilter(box, circular, [&](double target) {
    // Falls with the target at once and climbs back over about a quarter of a second. min() keeps
    // the climb from overtaking the target.
    g = std::min(target, g + (1 - g) * rel);
    return g;
  });
  return box;
}

}  // namespace

Rendered RenderScore(const Score& score, const RenderOptions& options) {
  const int rate = options.rate;
  // A loop asked for more than once is laid out in full and not folded, so that it can be heard
  // going round.
  const bool circle = score.loop && options.fold_loop && options.repeats <= 1;
  const int repeats = score.loop ? std::max(1, options.repeats) : 1;
  const double spb = score.SecondsPerBeat();
  // Rounded once for the whole piece, so repeats begin at exact multiples and the wrap falls on a
  // whole sample. 16 beats at 120 BPM and 48000 Hz are 384000 samples.
  const long long loop_len = std::llround(score.LengthSeconds() * rate);

  Samples dry(std::max<long long>(loop_len * repeats, 1), 0.0), send(dry.size(), 0.0);
  // Adds one sample to the mix. On a folded loop, a tail past the end or a start before 0 wraps
  // round; otherwise samples before 0 are dropped and both buffers grow together, as later steps
  // index them alike.
  auto mix = [&](long long i, double v, double to_send) {
    if (circle) {
      i = ((i % loop_len) + loop_len) % loop_len;
    } else if (i < 0) {
      return;
    } else if (i >= static_cast<long long>(dry.size())) {
      dry.resize(i + 1, 0.0);
      send.resize(i + 1, 0.0);
    }
    dry[i] += v;
    send[i] += v * to_send;
  };

  for (size_t k = 0; k < score.notes.size(); ++k) {
    const Note& note = score.notes[k];
    const Instrument& inst = score.instruments[note.instrument];
    // Each note has its own stream, so that repeats and folds sound alike.
    Rng rng(score.seed * 0x100000001B3ull + k * 0x9E3779B97F4A7C15ull + 1);
    double human = inst.Param("human", 0) / 1000.0;
    // human is in milliseconds either way. Without it nothing is drawn, so switching it on also
    // shifts the random numbers the patch gets.
    double jitter = human > 0 ? rng.Noise() * human : 0.0;
    double vel = note.velocity / 127.0;
    NoteContext c{inst,
                  440.0 * std::pow(2.0, (note.pitch - 69) / 12.0),
                  vel,
                  note.length * spb * inst.Param("gate", 1.0),
                  static_cast<double>(rate),
                  rng};
    Samples voice = RenderNote(c);
    // Velocity 64 gives about 0.36, or -9 dB, before vol is added.
    double gain = std::pow(vel, 1.5) * DbToGain(inst.Param("vol", 0));
    double to_send = inst.Param("send", 0.25);
    long long start = std::llround((note.start * spb + jitter) * rate);
    // A jittered first note would lose its onset in mix, so a one-shot moves it to 0. A folded
    // loop can wrap it instead.
    if (!score.loop) start = std::max(0LL, start);
    for (int r = 0; r < repeats; ++r) {
      long long at = start + r * loop_len;
      for (size_t i = 0; i < voice.size(); ++i)
        mix(at + static_cast<long long>(i), voice[i] * gain, to_send);
    }
  }

  if (!circle && score.reverb_wet > 0) {
    // Room for the reverb's tail.
    dry.resize(dry.size() + static_cast<size_t>(2.5 * rate), 0.0);
    send.resize(dry.size(), 0.0);
  }
  if (score.reverb_wet > 0) {
    Reverb reverb(rate, score.reverb_size, score.reverb_damp);
    RunFilter(send, circle, [&](double x) { return reverb.Run(x); });
    // RunFilter has replaced the send with the reverb's output, which is mixed back on top of the
    // dry sound.
    for (size_t i = 0; i < dry.size(); ++i) dry[i] += score.reverb_wet * send[i];
  }
  // No offset: a gentle high-pass at 12 Hz.
  double r = std::exp(-kTwoPi * 12.0 / rate), x1 = 0, y1 = 0;
  RunFilter(dry, circle, [&](double x) {
    // A steady input gives x - x1 = 0, so an offset leaks away by r at each step. y1 has to be
    // worked out before x1 is overwritten.
    y1 = x - x1 + r * y1;
    x1 = x;
    return y1;
  });

  double gain = options.gain;
  // A gain above 0 is used as given. That is how a solo part keeps its level: the caller passes in
  // the gain of the full mix. Otherwise the level is measured and brought to level_db, with
  // silence left alone.
  if (gain <= 0) {
    double level = 0;
    if (score.level_peak) {
      for (double x : dry) level = std::max(level, std::abs(x));
    } else {
      level = SpeakerRms(dry, rate);
    }
    gain = level > 0 ? DbToGain(score.level_db) / level : 1.0;
  }
  for (double& x : dry) x *= gain;
  double ceiling = DbToGain(score.ceiling_db);
  Samples lim = LimiterGain(dry, ceiling, rate, circle);
  // The limiter does the work; the clamp takes off what rounding may leave over the ceiling.
  for (size_t i = 0; i < dry.size(); ++i) dry[i] = std::clamp(dry[i] * lim[i], -ceiling, ceiling);

  if (!score.loop) {
    // A one-shot ends where it falls silent, with a short fade.
    double floor = DbToGain(-66);
    size_t end = 0;
    for (size_t i = 0; i < dry.size(); ++i) {
      // One past the last sample above the floor, so quiet gaps in the middle are kept.
      if (std::abs(dry[i]) > floor) end = i + 1;
    }
    size_t fade = static_cast<size_t>(0.01 * rate);
    // The fade is added after the last audible sample, so it falls on what is already near
    // silence, unless the buffer ends sooner.
    end = std::min(dry.size(), end + fade);
    dry.resize(std::max<size_t>(end, 1));
    for (size_t i = 0; i < std::min(fade, dry.size()); ++i) {
      // Counts back from the end: the last sample is multiplied by 0 and earlier ones by more.
      dry[dry.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
  }

  Rendered out;
  out.rate = rate;
  // The gain before limiting, fit to be passed back in as options.gain.
  out.gain = gain;
  out.samples.assign(dry.begin(), dry.end());
  return out;
}

double SpeakerRms(const std::vector<float>& samples, int rate) {
  return SpeakerRms(Samples(samples.begin(), samples.end()), rate);
}

// Plain figures over the full band, so rms_db can differ from the level a score asks for, which is
// measured above 200 Hz. Digital silence reads as -200 dB, not minus infinity.
Levels Measure(const std::vector<float>& samples) {
  Levels l;
  if (samples.empty()) return l;
  double peak = 0, sq = 0, sum = 0;
  for (float x : samples) {
    peak = std::max(peak, static_cast<double>(std::abs(x)));
    sq += static_cast<double>(x) * x;
    sum += x;
  }
  auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
  l.peak_db = db(peak);
  l.rms_db = db(std::sqrt(sq / samples.size()));
  l.dc = sum / samples.size();
  return l;
}

std::vector<float> WithMargins(const std::vector<float>& loop, size_t before, size_t after) {
  std::vector<float> out;
  if (loop.empty()) return out;
  out.reserve(before + loop.size() + after);
  size_t n = loop.size();
  // Ends on the loop's last sample even if before is longer than the loop. With n = 10, before = 3
  // takes 7, 8, 9, and before = 13 takes 7, 8, 9 and then 0 to 9.
  for (size_t i = 0; i < before; ++i) out.push_back(loop[(n - before % n + i) % n]);
  out.insert(out.end(), loop.begin(), loop.end());
  for (size_t i = 0; i < after; ++i) out.push_back(loop[i % n]);
  return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamped first, because a value beyond 16 bits would not survive the cast. Scaling by 32767
    // keeps both signs alike, so -1 becomes -32767.
    double v = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0) * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

void WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::vector<int16_t> pcm = ToPcm16(samples);
  std::ofstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error(path + ": cannot write");
  // WAV wants the lowest byte first, so bytes are shifted out one by one and the byte order of the
  // machine does not matter.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>(v >> 8));
  };
  uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // header, and the samples.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second: one channel of two bytes. The next two fields are the bytes per sample frame
  // and the bits per sample, and have to agree with it.
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
}

}  // namespace synth
