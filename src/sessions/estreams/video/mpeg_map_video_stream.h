#pragma once

#include "schema/stream/mpeg_map.h"
#include "sessions/estreams/reading/program_stream_reader.h"
#include "sessions/estreams/video/mapped_gop.h"
#include "sessions/estreams/video/mpeg_video_stream.h"

/// Imported video, in a program stream, a VOB set, a Video CD track or a file of its own, navigated by its
/// MPEG map. Only reading needs the media.
///
/// Locating goes to the nearest GOP, and halfway between two to the later. `Read` counts from the start of
/// the current GOP, whichever of its pictures is current, and may run on through the GOPs that follow.
/// Stepping or locating across a gap in the map's time looks into the media for GOPs that the map has lost.
class MPEGVideoStreamMPEGMap : public MPEGMotionVideoStream {
public:
    using MPEGMotionVideoStream::MPEGMotionVideoStream;
    using MPEGMotionVideoStream::Size;
    MPEGVideoStreamMPEGMap(const MPEGVideoStreamMPEGMap& other) : MPEGMotionVideoStream(other) {}

    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    /// Counts the GOPs nearest to both times, and all between.
    std::uint64_t Size(double from, double to, bool with_overhead) override;

    void OpenNavigation() override { EnsureSessionLoaded(); }
    void OpenMedia() override;
    void CloseMedia() override { reader_.reset(); }

    bool LocateAU(double time) override { return LocatePE(time, nullptr); }
    bool IncrementAU() override;
    bool DecrementAU() override;
    /// Throws `std::out_of_range` after a step beyond the last unit.
    const AUInfo* GetAU() override { return &CurrentGOP().units.at(unit_index_); }
    bool LocatePE(double time, double* pe_time) override;
    bool IncrementPE() override { return StepToPictures(+1); }
    bool DecrementPE() override { return StepToPictures(-1); }
    const AUInfo* GetPE() override { return &CurrentGOP().whole; }
    /// Moves to the GOP that holds `time`.
    std::uint64_t BytePositionAt(double time) override;
    std::optional<bool> BeginsEntryAsRecorded() override;
    bool BeginsEveryEntryAsRecorded() override;

    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;
    /// Appends whole packs, up to the GOP nearest to `end`, and moves to `start`.
    double AppendToMultiStream(multi_rt_stream& target, double start, double end) override;

private:
    /// Never empty.
    Stream::EntryArray Entries() const;
    const MappedGOP& CurrentGOP();
    const ProgramStreamReader::EntryStart& CurrentStart();
    void MoveToEntry(std::uint32_t index);
    bool StepToPictures(int direction);
    /// Throws that the session is damaged where the map has lost the GOPs that the media hold between the
    /// entry at `index` and the one with pictures before it.
    void CheckGapBefore(std::uint32_t index);

    std::uint32_t entry_index_ = 0;
    std::size_t unit_index_ = 0;
    // Of the current entry, once asked for.
    std::optional<MappedGOP> gop_;
    std::optional<ProgramStreamReader::EntryStart> start_;

    std::optional<ProgramStreamReader> reader_;
    bool is_bare_video_ = false;  ///< The media hold nothing but this stream.
};
