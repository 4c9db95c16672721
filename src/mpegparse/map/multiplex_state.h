#pragma once

#include <cstdint>
#include <map>

#include "model/streams/mpeg/mpeg_map_editor.h"
#include "mpegparse/push/private_stream_parsers.h"

/// A place in the input at which the video can be entered.
struct AccessPoint {
    Stream::eEntryType type = Stream::eEntryType::Other;
    std::uint64_t position = 0;
};

/// What all streams of an input share while it is mapped: the kind of input, the current pack and VOBU, the
/// time base and the latest access point. Positions are offsets in the input, times 90 kHz ticks.
class MultiplexState {
public:
    /// The input is a bare video stream, whose first sequence header lies at `origin`.
    void BeginElementaryStream(std::uint64_t origin);
    void OnPackHeader(std::uint64_t position);
    void OnPCI(const PCI_GI& pci);
    /// False when the packet is ignored, because no PCI packet has shown the input to be a VOB.
    bool OnDSI(const DSI_GI& dsi);

    /// Notes that a video entry of `type` begins at `position`, and answers what the entry is to say. The
    /// first of a VOBU is moved back to the navigation pack.
    AccessPoint StartAccessPoint(Stream::eEntryType type, std::uint64_t position);

    /// Appends an entry with all that does not depend on the stream.
    Stream::EntryEditor AppendEntry(const Stream::MPEGMapEditor& map, AccessPoint point) const;

    Stream::eMPEGStreamType Mode() const { return mode_; }
    /// Of the latest pack, or of the start of a bare video stream.
    std::uint64_t PackPosition() const { return pack_position_; }
    std::uint32_t VOBId() const { return dsi_.vob_id; }

    AccessPoint LatestAccessPoint() const { return latest_; }
    /// Changes with every access point, even one at the place of the last.
    std::uint64_t AccessPointCount() const { return access_point_count_; }

    bool IsBeforeTimeBase(std::uint64_t pts) const { return static_cast<std::int64_t>(pts) < time_base_; }
    std::uint32_t Rebased(std::uint64_t pts) const { return static_cast<std::uint32_t>(pts - time_base_); }

private:
    static constexpr std::uint32_t kUnknown = Stream::MPEGMapEditor::kUnknown;

    struct VOBTiming {
        std::uint32_t last_vobu_end = 0;
        std::int64_t gap_total = 0;  ///< The time before the first VOBU counts as a gap.
    };

    void SetAccessPoint(AccessPoint point);

    Stream::eMPEGStreamType mode_ = Stream::eMPEGStreamType::None;
    std::uint64_t pack_position_ = 0;
    AccessPoint latest_;
    std::uint64_t access_point_count_ = 0;

    PCI_GI pci_ = [] {
        PCI_GI unknown;
        unknown.start_time = unknown.end_time = unknown.sequence_end_time = kUnknown;
        return unknown;
    }();
    DSI_GI dsi_;
    std::uint64_t navigation_pack_position_ = 0;
    bool vobu_has_entry_ = false;

    std::map<std::uint32_t, VOBTiming> vob_timings_;
    std::int64_t time_base_ = 0;
};
