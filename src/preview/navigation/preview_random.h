#pragma once

#include <cstdint>

/// The preview's one random generator, for random play and the random set command: values from 0 to
/// 32,767, of the same sequence on every machine for one seed.
namespace preview_random {

inline constexpr std::uint32_t kMax = 32767;

void Seed(std::uint32_t seed);
/// Whether `Seed` has been called in this process.
bool IsSeeded();
std::uint32_t Next();

}  // namespace preview_random
