/*
 * Feeds hand-made answer bytes to the disc and track information parsers and checks each decoded
 * field, with no drive involved. The arrays start as zeros, so a test sets just the bytes it is
 * about.
 */
#include "devices/mmc/disc_answers.h"

#include <array>

#include <gtest/gtest.h>

namespace block_device {
namespace {

using disc_status = disc_information::disc_status;
using session_state = disc_information::session_state;

// Byte 2 holds three fields side by side, so a wrong mask or shift mixes them up.
TEST(DiscInformation, TakesTheStatusByteApart) {
    struct Case {
        std::uint8_t byte2;
        bool erasable;
        session_state last_session;
        disc_status status;
    };
    // Bits 0 and 1 are the disc status, bits 2 and 3 the last session and bit 4 the erasable flag.
    // 1Eh is 1 11 10: erasable, complete, complete. E4h sets the three top bits as well, which
    // must not reach any field.
    const Case cases[] = {
        {0x00, false, session_state::kEmpty, disc_status::kEmpty},
        {0x1E, true, session_state::kComplete, disc_status::kComplete},
        {0x05, false, session_state::kIncomplete, disc_status::kIncomplete},
        {0x0B, false, session_state::kDamaged, disc_status::kOther},
        {0xE4, false, session_state::kIncomplete, disc_status::kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte2);
        std::array<std::uint8_t, 34> answer{};
        answer[2] = c.byte2;
        const auto disc = disc_information::of(answer);
        EXPECT_EQ(disc.erasable, c.erasable);
        EXPECT_EQ(disc.last_session, c.last_session);
        EXPECT_EQ(disc.status, c.status);
    }
}

TEST(DiscInformation, ReadsTheLeadOutAndTheBackgroundFormat) {
    std::array<std::uint8_t, 32> answer{};
    // Only the low two bits count: C2h gives 2.
    answer[7] = 0xC2;
    answer[21] = 79;
    answer[22] = 59;
    answer[23] = 74;
    const auto disc = disc_information::of(answer);
    EXPECT_EQ(disc.background_format, 2);
    // 79:59:74 is 4799 seconds of 75 frames plus 74, or 359,999 frames. No pregap is taken off.
    EXPECT_EQ(disc.last_lead_out_frames, (79u * 60 + 59) * 75 + 74);
}

TEST(TrackInformation, ReadsFlagsAndAddressesAndZerosWhatIsMissing) {
    std::array<std::uint8_t, 36> answer{};
    answer[6] = 0xC0;
    answer[7] = 0x03;
    answer[15] = 0x10;                     // next writable address
    // Addresses and counts are four bytes, highest first, so 23h in the second byte means
    // 00230000h.
    answer[16] = 0x00, answer[17] = 0x23;  // free blocks
    answer[27] = 0x05;                     // track size
    answer[31] = 0x07;                     // last recorded address
    const auto track = track_information::of(answer);
    EXPECT_TRUE(track.reserved);
    EXPECT_TRUE(track.blank);
    EXPECT_TRUE(track.next_writable_valid);
    EXPECT_EQ(track.next_writable, 0x10u);
    EXPECT_EQ(track.free_blocks, 0x00230000u);
    EXPECT_EQ(track.track_size, 5u);
    EXPECT_EQ(track.last_recorded, 7u);

    // Twenty bytes end just after the free blocks at 16 to 19. The last recorded address at 28 to
    // 31 is cut off and must read as 0.
    const auto short_answer = track_information::of(std::span<const std::uint8_t>(answer).first(20));
    EXPECT_EQ(short_answer.free_blocks, 0x00230000u);
    EXPECT_EQ(short_answer.last_recorded, 0u);
}

}  // namespace
}  // namespace block_device
