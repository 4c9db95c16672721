#pragma once

#include <cstdint>
#include <span>

#include "core/util/sector.h"
#include "dvd/mux/packs/svcd_pack_info.h"
#include "vcd/packs/payload_reader.h"

/// What the two kinds of pack share: the stream they carry, where its bytes come from, and the CD-ROM XA
/// subheader that a sector of it carries when a disc image asks for one.
class CDPack {
public:
    /// The user data of a Mode 2 Form 2 sector.
    static constexpr std::size_t kPackSize = cd::kForm2DataSize;
    /// File, channel, submode and coding information, written twice.
    static constexpr std::size_t kSubheaderSize = 8;

    /// The XA subheader of a sector.
    struct Subheader {
        std::uint8_t file = 1;
        std::uint8_t channel = 1;
        std::uint8_t submode = 0;
        std::uint8_t coding = 0;
    };

    // The submode bits of an MPEG sector.
    static constexpr std::uint8_t kSubmodeEndOfRecord = 0x01;
    static constexpr std::uint8_t kSubmodeVideo = 0x02;
    static constexpr std::uint8_t kSubmodeAudio = 0x04;
    static constexpr std::uint8_t kSubmodeForm2 = 0x20;
    static constexpr std::uint8_t kSubmodeRealTime = 0x40;
    static constexpr std::uint8_t kSubmodeEndOfFile = 0x80;
    /// A segment play item's last sector also ends its file of the CD-i kind.
    static constexpr std::uint8_t kSubmodeTrigger = 0x10;

    CDPack(const ZREditor& project, const SVCDTrackEditor& track, const TrackEditor& project_track,
           std::uint32_t first_segment, std::uint8_t stream_id, const AVTrackEditor& stream);
    virtual ~CDPack();
    CDPack(const CDPack&) = delete;
    CDPack& operator=(const CDPack&) = delete;

    std::uint8_t GetStreamID() const { return stream_id_; }

protected:
    /// Writes the subheader, if asked, and answers the room for the pack after it.
    static std::span<std::uint8_t> PutSubheader(const Subheader& subheader, bool with_subheader,
                                                std::span<std::uint8_t> buffer);
    static bool IsAudio(std::uint8_t stream_id) { return stream_id < ::stream_id::kVideo; }

    const SVCDTrackEditor& Track() const { return track_; }
    PayloadReader& Payload() { return payload_; }

private:
    SVCDTrackEditor track_;
    std::uint8_t stream_id_;
    PayloadReader payload_;
};
