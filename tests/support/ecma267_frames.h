#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace test {

// A reader of ECMA-267 data frames (2,064 bytes: ID, IED, CPR_MAI, 2,048 bytes of main data, EDC), written
// from the standard alone.

/// The scrambling bytes of the frames whose sector number is `sector`, for 2,048 main-data bytes.
std::vector<std::uint8_t> Ecma267ScramblingBytes(std::uint32_t sector);

struct Ecma267Frame {
    std::uint8_t sector_information = 0;
    std::uint32_t sector = 0;
    bool ied_ok = false;
    bool edc_ok = false;
    std::vector<std::uint8_t> data;  ///< Descrambled.
};

/// Reads the frame that begins at `frame`, which holds at least 2,064 bytes.
Ecma267Frame ReadEcma267Frame(std::span<const std::uint8_t> frame);

}  // namespace test
