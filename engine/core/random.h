// Seeded random numbers (PCG32): the same seed gives the same game on every machine.
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // PCG's seeding with an explicit stream (Seed(seed) uses one fixed stream).
  void Seed(uint64_t seed, uint64_t stream);
  uint32_t Next();
  // Integer in [lo, hi); returns lo when hi <= lo.
  int Range(int lo, int hi);
  // Float in [lo, hi].
  float Range(float lo, float hi);
  // Float in [0, 1).
  float Value();

 private:
  uint64_t m_state = 0;
  uint64_t m_inc = 0;
};

}  // namespace eng
