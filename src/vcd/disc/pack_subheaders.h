#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "vcd/disc/cd_sectors.h"

/// The CD-ROM XA subheaders of an MPEG file of a Video CD or Super Video CD, told from its 2,324-byte packs
/// alone: what a disc needs when it is recorded from the standard folder set rather than from its plan. The
/// values are those that the packs carry when the plan writes the disc itself.
namespace cd_image {

struct PackFileKind {
    bool super_video_cd = false;
    /// A play item of the SEGMENT folder, rather than an MPEG track.
    bool segment_item = false;
    /// The file number of a Video CD's MPEG track: its number among the tracks, from 1.
    std::uint8_t track_file_number = 1;
};

/// Takes the packs of one file in order and answers one subheader for each. The end-of-record mark of a
/// still picture is known only once the next picture of its stream begins, so the answers come at the end.
class PackSubheaders {
public:
    explicit PackSubheaders(PackFileKind kind);

    void Add(std::span<const std::uint8_t, cd_sectors::kForm2Data> pack);
    /// The subheaders of every pack added.
    std::vector<cd_sectors::Subheader> Finish();

private:
    enum class Content : std::uint8_t { AudioHeader, VideoHeader, Audio, Video };

    /// The elementary stream of a still picture, for where each picture ends.
    struct StillStream {
        bool seen_unit = false;
        bool after_slice = false;
        std::uint32_t window = 0xFFFFFFFF;
        std::uint64_t bytes = 0;
        /// The byte count at the end of each pack that carried the stream, and its pack.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> ends;
        std::vector<std::uint64_t> boundaries;
    };

    void Scan(StillStream& stream, std::span<const std::uint8_t> payload);

    PackFileKind kind_;
    std::vector<Content> contents_;
    std::vector<std::uint8_t> marks_;
    std::array<StillStream, 2> stills_;
    bool mpeg2_video_ = false;
};

}  // namespace cd_image
