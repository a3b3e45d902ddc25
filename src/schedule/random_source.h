// The random numbers of the loop list's random order: the interface the selection asks, and the
// changer's generator. Window-free.
#pragma once

#include <cstdint>
#include <random>

namespace zel {

// Non-negative pseudo-random numbers for the loop list's random order.
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // A number from 0 to 2^31 - 1.
  virtual std::int32_t Next() = 0;
};

// The changer's generator: a Mersenne twister seeded once, with the time the process started. It
// covers 0 to 2^31 - 1, so every entry of a large loop list can come up (the C runtime's rand()
// stops at 32767).
class CSeededRandom : public IRandomSource {
 public:
  explicit CSeededRandom(std::uint32_t seed) : m_generator(seed) {}
  std::int32_t Next() override { return static_cast<std::int32_t>(m_generator() >> 1); }

 private:
  std::mt19937 m_generator;
};

}  // namespace zel
