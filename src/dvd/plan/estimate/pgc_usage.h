#pragma once

#include <cstdint>

class PGCEditor;

/// Estimates the sectors that one program chain will take on the project's kind of disc.
std::uint32_t DiscUsageForPGC(const PGCEditor& pgc);
