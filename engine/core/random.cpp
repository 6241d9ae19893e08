#include "engine/core/random.h"

namespace eng {

namespace {
// One fixed PCG stream: the seed alone decides the sequence.
constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
}  // namespace

void Random::Seed(uint64_t seed) {
  Seed(seed, kStream);
}

void Random::Seed(uint64_t seed, uint64_t stream) {
  m_state = 0;
  m_inc = (stream << 1) | 1;
  Next();
  m_state += seed;
  Next();
}

uint32_t Random::Next() {
  const uint64_t old = m_state;
  m_state = old * kMultiplier + m_inc;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  // Rejecting the few values below 2^32 mod span removes the modulo bias.
  const uint32_t threshold = (0u - span) % span;
  for (;;) {
    const uint32_t r = Next();
    if (r >= threshold) return static_cast<int>(static_cast<int64_t>(lo) + r % span);
  }
}

float Random::Range(float lo, float hi) {
  const double t = Next() * (1.0 / 4294967295.0);  // [0, 1], both ends reachable
  const auto v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
  // Rounding to float must not step outside the range.
  if (lo <= hi) return v < lo ? lo : (v > hi ? hi : v);
  return v < hi ? hi : (v > lo ? lo : v);
}

float Random::Value() {
  return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace eng
