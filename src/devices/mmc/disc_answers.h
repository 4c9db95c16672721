#pragma once

#include <cstdint>
#include <span>

// The answers of READ DISC INFORMATION and READ TRACK INFORMATION, taken apart once. A field that lies beyond
// the bytes that came back reads as zero.
namespace block_device {

/// The disc information block.
struct disc_information {
    /// Bits 1-0 of byte 2: the disc as a whole.
    enum class disc_status : std::uint8_t { kEmpty, kIncomplete, kComplete, kOther };
    /// Bits 3-2 of byte 2: the last session.
    enum class session_state : std::uint8_t { kEmpty, kIncomplete, kDamaged, kComplete };

    bool erasable = false;
    session_state last_session = session_state::kEmpty;
    disc_status status = disc_status::kEmpty;
    /// Bits 1-0 of byte 7: how far the background format of a rewritable disc has come (0 none, 1 started and
    /// stopped, 2 running, 3 complete).
    std::uint8_t background_format = 0;
    /// The last possible start of the lead-out, in CD frames (75 to the second), from its MSF in bytes 21-23.
    std::uint32_t last_lead_out_frames = 0;

    static disc_information of(std::span<const std::uint8_t> answer);
};

/// The track information block.
struct track_information {
    /// The track is reserved (RT, bit 7 of byte 6).
    bool reserved = false;
    /// Nothing has been written to the track (Blank, bit 6 of byte 6).
    bool blank = false;
    /// `next_writable` holds an address (NWA_V, bit 0 of byte 7).
    bool next_writable_valid = false;
    std::uint32_t next_writable = 0;
    std::uint32_t free_blocks = 0;
    std::uint32_t track_size = 0;
    std::uint32_t last_recorded = 0;

    static track_information of(std::span<const std::uint8_t> answer);
};

}  // namespace block_device
