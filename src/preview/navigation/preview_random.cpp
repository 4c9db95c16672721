/*
 * Steps a 32-bit linear congruential state and returns its bits 16 to 30, so equal seeds repeat
 * the sequence.
 */
#include "preview/navigation/preview_random.h"

namespace preview_random {
namespace {

std::uint32_t state = 1;
bool seeded = false;

}  // namespace

void Seed(std::uint32_t seed) {
    state = seed;
    seeded = true;
}

bool IsSeeded() { return seeded; }

std::uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state / 65536 % (kMax + 1);
}

}  // namespace preview_random
