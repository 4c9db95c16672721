#include "platform/media/dv_frames.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/media/byte_window.h"
#include "platform/media/media_input.h"

namespace platform::media {

namespace {

// A DV frame is made of DIF sequences of 150 blocks of 80 bytes: 10 of them a channel in the 525-line
// system, 12 in the 625-line one. A frame of 50 or 100 Mbit/s holds 2 or 4 channels, each opening with a
// header block of its own.
constexpr std::uint64_t kSequenceBytes = 150 * 80;
constexpr std::uint64_t kSequences525 = 10;
constexpr std::uint64_t kSequences625 = 12;
constexpr int kMostChannels = 4;

// A block's ID: SCT in the top 3 bits of its first byte (0 for a header block) over a reserved bit of 1,
// Dseq in the top nibble of its second (0 for the first sequence), FSC below it (0 in a channel's first
// half) over 3 reserved bits of 1, DBN in its third (0). A header block's fourth byte holds DSF in its top
// bit, a bit of 0 and 6 reserved bits of 1.
constexpr std::size_t kBlockId = 4;
constexpr std::uint8_t kSectionMask = 0xF0;
constexpr std::uint8_t kHeaderSection = 0x10;
constexpr std::uint8_t kSequenceMask = 0xF7;
constexpr std::uint8_t kFirstSequence = 0x07;
constexpr std::uint8_t kChannelBit = 0x08;
constexpr std::uint8_t kSystemMask = 0x7F;
constexpr std::uint8_t kSystemReserved = 0x3F;
constexpr std::uint8_t kSystemBit = 0x80;

struct Header {
    bool found = false;
    bool first_channel = false;
    bool is_625 = false;
};

Header HeaderAt(ByteWindow& window, std::uint64_t at) {
    std::array<std::uint8_t, kBlockId> id{};
    if (window.Read(at, id) != id.size()) return {};
    if ((id[0] & kSectionMask) != kHeaderSection || (id[1] & kSequenceMask) != kFirstSequence || id[2] != 0 ||
        (id[3] & kSystemMask) != kSystemReserved)
        return {};
    return {true, (id[1] & kChannelBit) == 0, (id[3] & kSystemBit) != 0};
}

/// Bytes of one channel of a frame of the system that the bit gives.
std::uint64_t ChannelBytes(bool is_625) { return (is_625 ? kSequences625 : kSequences525) * kSequenceBytes; }

/// Where the frame that begins at `at` ends: past its channels, at the next frame's first header block or
/// the file's end. Nothing where no header block follows a channel of the system that its bit gives.
std::optional<std::uint64_t> FrameEnd(ByteWindow& window, std::uint64_t at, bool is_625, std::uint64_t size) {
    std::uint64_t next = at;
    for (int channel = 0; channel < kMostChannels; ++channel) {
        next += ChannelBytes(is_625);
        if (next >= size) return next;
        const Header header = HeaderAt(window, next);
        if (!header.found) return std::nullopt;
        if (header.first_channel) return next;
    }
    return std::nullopt;
}

std::string Lines(bool is_625) { return is_625 ? "625 lines" : "525 lines"; }

}  // namespace

std::optional<HeaderFieldFault> FindDvDamage(MediaInput& input) {
    const std::int64_t length = input.Size();
    if (length <= 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(length);
    ByteWindow window(input, kBlockId);
    for (std::uint64_t at = 0; at < size;) {
        const Header header = HeaderAt(window, at);
        if (!header.found || !header.first_channel) return std::nullopt;
        if (const std::optional<std::uint64_t> end = FrameEnd(window, at, header.is_625, size)) {
            at = *end;
            continue;
        }
        // A frame whose next frame begins only where the other system's frame would end.
        const std::optional<std::uint64_t> other_end = FrameEnd(window, at, !header.is_625, size);
        if (!other_end) return std::nullopt;
        return HeaderFieldFault{
            "its DV frame at byte " + std::to_string(at) + " gives " + Lines(header.is_625), "DSF",
            ", where the frame after it begins at byte " + std::to_string(*other_end) +
                ", as after a frame of " + Lines(!header.is_625)};
    }
    return std::nullopt;
}

std::optional<HeaderFieldFault> FindDvChunkDamage(ByteWindow& window, std::uint64_t at, std::uint64_t size,
                                                  const std::string& chunk) {
    const Header header = HeaderAt(window, at);
    if (!header.found || !header.first_channel || !header.is_625) return std::nullopt;
    for (std::uint64_t channels = 1; channels <= kMostChannels; channels *= 2) {
        if (size != channels * ChannelBytes(false)) continue;
        return HeaderFieldFault{"its DV frame in the " + chunk + " gives " + Lines(true), "DSF",
                                ", where the chunk holds " + std::to_string(size) + " bytes, as a frame of " +
                                    Lines(false) + " does"};
    }
    return std::nullopt;
}

}  // namespace platform::media
