#include "platform/media/theora_header.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>

#include "platform/media/byte_window.h"
#include "platform/media/media_input.h"

namespace platform::media {

namespace {

// An Ogg page: "OggS", its version, its type (0x02 for the first page of a stream), its granule position,
// serial number, sequence number and check, its count of segments and their table; its packets follow.
constexpr std::string_view kCapture = "OggS";
constexpr std::size_t kPageHead = 27;
constexpr std::size_t kTypeAt = 5;
constexpr std::size_t kSegmentsAt = 26;
constexpr std::uint8_t kFirstPage = 0x02;
// Every stream of a file opens with a page of its own before any stream goes on; a file of more streams
// than this is not walked further.
constexpr int kMostStreams = 64;

// The identification header: 0x80 and "theora", the version's 3 bytes, the sizes of the frame in
// macroblocks (2 bytes each) and of the picture (3 bytes each) and its offsets (a byte each), then the
// rate's numerator FRN and denominator FRD, 4 bytes each.
constexpr std::string_view kIdentification("\x80theora", 7);
constexpr std::size_t kRateAt = 22;
constexpr std::size_t kIdentificationHead = kRateAt + 8;

// No camera shoots more pictures a second.
constexpr double kHighestPictureRate = 1000.0;
// A slideshow holds each of its pictures for seconds, a long one for a minute or two: a picture of more than
// ten minutes is no slideshow's, while a damaged FRD gives hours or years, and a title of a few such
// pictures runs for days of video before the disc is found to be too small for it.
constexpr std::uint64_t kLongestPictureSeconds = 600;

bool Begins(std::span<const std::uint8_t> bytes, std::string_view text) {
    if (bytes.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

/// The fault of a Theora identification header at `at`, if that is what the packet is.
std::optional<HeaderFieldFault> RateFault(ByteWindow& window, std::uint64_t at) {
    std::array<std::uint8_t, kIdentificationHead> head{};
    if (window.Read(at, head) != head.size() || !Begins(head, kIdentification)) return std::nullopt;
    const std::uint64_t numerator = BigEndian(std::span(head).subspan(kRateAt, 4));
    const std::uint64_t denominator = BigEndian(std::span(head).subspan(kRateAt + 4, 4));
    // A rate of 0 either way is one that the decoder puts right.
    if (numerator == 0 || denominator == 0) return std::nullopt;
    const std::string gives = "its Theora header at byte " + std::to_string(at) + " gives a rate of " +
                              std::to_string(numerator) + "/" + std::to_string(denominator) +
                              " pictures a second";
    if (denominator > numerator * kLongestPictureSeconds)
        return HeaderFieldFault{gives, "FRN, FRD",
                                ", a picture every " + std::to_string(denominator / numerator) +
                                    " seconds, where a film or slideshow shows each for " +
                                    std::to_string(kLongestPictureSeconds) + " seconds at most"};
    if (double(numerator) / double(denominator) <= kHighestPictureRate) return std::nullopt;
    return HeaderFieldFault{"its Theora header at byte " + std::to_string(at) + " gives a rate of " +
                                std::to_string(numerator) + "/" + std::to_string(denominator) +
                                " pictures a second",
                            "FRN, FRD",
                            ", where films are shot at " + std::to_string(int(kHighestPictureRate)) +
                                " pictures a second at most"};
}

}  // namespace

std::optional<HeaderFieldFault> FindTheoraDamage(MediaInput& input) {
    ByteWindow window(input);
    std::uint64_t at = 0;
    for (int page = 0; page < kMostStreams; ++page) {
        std::array<std::uint8_t, kPageHead> head{};
        if (window.Read(at, head) != head.size() || !Begins(head, kCapture)) return std::nullopt;
        if ((head[kTypeAt] & kFirstPage) == 0) return std::nullopt;
        std::array<std::uint8_t, 255> table{};
        const std::span<std::uint8_t> segments = std::span(table).first(head[kSegmentsAt]);
        if (window.Read(at + kPageHead, segments) != segments.size()) return std::nullopt;
        const std::uint64_t packet = at + kPageHead + segments.size();
        if (std::optional<HeaderFieldFault> fault = RateFault(window, packet)) return fault;
        at = packet + std::accumulate(segments.begin(), segments.end(), std::uint64_t{0});
    }
    return std::nullopt;
}

}  // namespace platform::media
