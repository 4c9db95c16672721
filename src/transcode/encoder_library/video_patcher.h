#pragma once

#include <cstdint>
#include <map>
#include <span>

namespace Vidurer {

/// Rewrites coded pictures in place, before they are written: film coded at 23.976 is flagged for 3:2
/// pulldown to 29.97, progressive frames are placed in the interlaced sequence that a disc's video is, and
/// group time codes follow the caller's timeline. Sizes never change.
class VideoPatcher {
public:
    /// How the coded frames are to be shown.
    enum class Frames {
        AsCoded,
        /// Progressive frames, each shown as its two fields, top first.
        Progressive,
        /// Film at 23.976, shown at 29.97 by 3:2 pulldown.
        Pulldown,
    };

    struct Timecodes {
        /// By picture: the time code in milliseconds that the group starting there, and those after, count on
        /// from.
        std::map<std::uint32_t, std::uint32_t> from_picture;
        /// Pictures a second of the time code, and whether it drops frame numbers.
        std::uint32_t nominal_rate = 30;
        bool drop_frame = false;
        /// The pictures of the time code come 1000/1001 times the nominal rate a second.
        bool ntsc_clock = true;
    };

    VideoPatcher(Frames frames, Timecodes timecodes);

    /// One picture's bytes, in decoding order, with any headers in front of it.
    void Patch(std::span<std::uint8_t> picture);

private:
    void PatchGroup(std::span<std::uint8_t> header);
    void PatchCodingExtension(std::span<std::uint8_t> extension);

    Frames frames_;
    Timecodes timecodes_;
    std::uint32_t pictures_before_group_ = 0;
    std::uint32_t group_pictures_ = 0;
    std::uint32_t display_index_ = 0;
};

}  // namespace Vidurer
