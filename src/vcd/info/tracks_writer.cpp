/*
 * Builds the record of TRACKS.SVD from the disc description, then writes it out in whole sectors.
 * Build fills one row per MPEG track and must run before Write, which refreshes the header's count
 * and streams header, times and contents. EndOffset does the size calculation for the stored
 * sector count, Size, SizeFor and the padding, so these agree.
 */
#include "vcd/info/tracks_writer.h"

#include <ostream>

#include "model/project/svcd/svcd_editor.h"
#include "storage/bsp/bsp_stream.h"
#include "storage/bsp/bsp_table.h"
#include "vcd/info/info_file_limits.h"

std::uint32_t SVD_TRACKS::Layout(std::uint32_t offset) {
    header.count = static_cast<std::uint32_t>(contents.size());
    return EndOffset(offset);
}

// The rounding covers the record alone and the offset is added afterwards, so the offset need not
// lie on a sector boundary.
std::uint32_t SVD_TRACKS::EndOffset(std::uint32_t offset) const {
    return offset +
           SVCDBaseWriter::kSectorSize * SectorsFor(bsp::EndOffset(0, header, playing_times, contents));
}

void SVD_TRACKS::Write(std::ostream& out) const {
    bsp::Write(out, header, playing_times, contents);
    const std::uint32_t rows_end = bsp::EndOffset(0, header, playing_times, contents);
    // Zero bytes fill the gap between the last row and the rounded-up end.
    BSPWrite(out, std::vector<std::uint8_t>(EndOffset() - rows_end));
}

void SVD_TRACKS::Clear() { *this = SVD_TRACKS(); }

void SVCDTracksWriter::Build() {
    const SVCDEditor disc = Description();
    SVCDLimits::CheckTracks(disc);
    record_.Clear();
    record_.header.identifier = "TRACKSVD";
    record_.playing_times.resize(disc.GetNumOfTracks());
    record_.contents.resize(disc.GetNumOfTracks());
    record_.header.count = disc.GetNumOfTracks();

    std::uint32_t row = 0;
    for (const SVCDTrackEditor& track : disc.FindTrackArray()) {
        // Segment play items get no row, so the row number advances separately from the track
        // loop.
        if (track.GetIsSPItem()) continue;
        TRK_Contents& contents = record_.contents.at(row);
        contents.AudioDescription = track.GetAudioDescription();
        contents.VideoDescription = track.GetVideoDescription();
        contents.written = true;
        contents.OGTDescription = track.GetOGTDescription();
        record_.playing_times.at(row) = MSF_BCD::FromSectors(track.GetNoOfSectors());
        ++row;
    }
    // Size depends on the length of both vectors, so this comes after the resizing.
    Description().SetTracksSectors(Size() / kSectorSize);
    SetBuilt();
}

void SVCDTracksWriter::Write(std::ostream& out) {
    record_.Layout();
    record_.Write(out);
}

std::uint32_t SVCDTracksWriter::Size() const { return record_.EndOffset(); }

// Blank rows suffice, because the size depends on their number and not on their values.
std::uint32_t SVCDTracksWriter::SizeFor(std::uint32_t mpeg_tracks) {
    SVD_TRACKS record;
    record.playing_times.resize(mpeg_tracks);
    record.contents.resize(mpeg_tracks);
    return record.EndOffset();
}
