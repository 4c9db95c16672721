/*
 * Turns one entry of an MPEG map into access units, working from the header bytes and numbers that
 * the entry stores. The headers go through a `GOPBuilder`, `TimePictures` has it stamp the
 * pictures and writes missing times back into the entry, and each picture then becomes a unit.
 * `PlaceUnits` shares out the entry's bytes among them. `DescribeWhole` comes last, since it needs
 * the finished units and the stored duration.
 */
#include "sessions/estreams/video/mapped_gop.h"

#include <algorithm>

#include "core/errors/stream_messages.h"
#include "core/media/pes_header.h"
#include "core/util/text_bytes.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "mpegparse/gop_builder.h"
#include "sessions/estreams/reading/stream_map.h"
#include "sessions/estreams/video/picture_struct.h"

using Stream::EntryEditor;

namespace {

constexpr std::uint32_t kUnknown = Stream::MPEGMapEditor::kUnknown;

/// Returns the time of the first picture shown, which is negative if the clock wrapped after it.
Ticks TimePictures(GOPBuilder& builder, const EntryEditor& entry) {
    const bool is_stamped = entry.GetPTS() != kUnknown;
    // The stamp may belong to a picture other than the first shown, so the picture's number goes
    // with it. Without a stamp, times count from 0.
    const Ticks end = is_stamped ? builder.ComputePTSs(entry.GetPTS() * kTicksPer90kHz,
                                                       static_cast<std::int32_t>(entry.GetPTSPictureNumber()))
                                 : builder.ComputePTSs(0, 0);
    const Ticks start = builder.GetInPresentionOrder(0).pts;

    // The stamp moves to the first picture shown. Left in place, the number would tie it to the
    // wrong picture at the next build. SPTM is filled after this, as it copies the moved stamp.
    if (entry.GetPTSPictureNumber() != kUnknown) {
        entry.SetPTS(To90kHz(start));
        entry.SetPTSPictureNumber(kUnknown);
    }
    if (entry.GetSPTM() == kUnknown) entry.SetSPTM(entry.GetPTS());
    if (entry.GetVideoDuration() == kUnknown) entry.SetVideoDuration(To90kHz(end - start));
    return start;
}

// A missing SPTM is filled when its entry is built, and a later entry may be built before the
// first one.
std::uint32_t StreamStart(const EntryEditor& first_entry) {
    return first_entry.GetSPTM() != kUnknown ? first_entry.GetSPTM() : first_entry.GetPTS();
}

AUInfo DescribePicture(const PictureRecord& picture, Ticks start_time) {
    return {
        .classType = Stream::eStreamClassMPEGMap,
        .startTime = TicksToSeconds(start_time),
        .duration = TicksToSeconds(picture.duration),
        .position = AUInfo::kUnknownPosition,
        .filePosition = AUInfo::kUnknownPosition,
        .hasHeaders = picture.after_gop_header,
        .secondMarker = picture.followed_by_sequence_end,
        .temporalRef = picture.temporal_reference,
        .picType = static_cast<std::uint32_t>(picture.picture_coding_type),
        .picStruct = ToPictureStruct(picture.structure),
        .topFieldFirst = picture.top_field_first,
        .repeatFirstField = picture.repeat_first_field,
    };
}

/// The units fill the entry: the first takes in the headers, and the last whatever follows its picture.
void PlaceUnits(std::span<AUInfo> units, const EntryEditor& entry, bool is_bare_video) {
    if (entry.GetPictureStartSize() < units.size())
        QK_X::Throw(msg::kNotValidMPEG, "picture without a start");
    units.front().picPosition = entry.GetPictureStart(0);

    std::uint32_t begin = 0;
    // With starts at 100, 5000 and 7000 and a GOP end of 9000, the sizes are 5000, 2000 and 2000:
    // the first unit begins at 0, not at 100.
    for (std::uint32_t next = 1; AUInfo & unit : units) {
        const std::uint32_t end = next < units.size() ? entry.GetPictureStart(next++) : entry.GetGOPEnd();
        // Every picture has bytes of its own, at least its start code.
        if (end <= begin) QK_X::Throw(msg::kNotValidMPEG, "pictures out of order");
        unit.size = end - begin;
        // In a multiplex, pack and packet headers lie among the video bytes, so an offset into the
        // video gives no place in the file.
        if (is_bare_video) unit.position = entry.GetBytePos() + begin;
        if (unit.hasHeaders) unit.gopHeaderOffset = entry.GetGOPHeaderOffset();
        begin = end;
    }
}

AUInfo DescribeWhole(std::span<const AUInfo> units, const EntryEditor& entry) {
    // The first unit shown need not be the first decoded: of I B B shown as B B I, the second is
    // copied.
    AUInfo whole = units.empty() ? AUInfo{.classType = Stream::eStreamClassMPEGMap}
                                 : *std::ranges::min_element(units, {}, &AUInfo::startTime);
    whole.size = entry.GetGOPEnd();
    whole.position = entry.GetBytePos();
    whole.duration = TicksToSeconds(entry.GetVideoDuration() * kTicksPer90kHz);
    return whole;
}

}  // namespace

MappedGOP BuildGOPAUs(const Stream::MPEGMapEditor& map, std::uint32_t entry_index, Ticks field_ticks,
                      bool progressive_sequence) {
    const Stream::EntryArray entries = map.FindEntryArray();
    const EntryEditor entry = entries[entry_index];

    GOPBuilder builder(field_ticks, progressive_sequence);
    builder.Feed(BytesOfText(entry.GetHeaderData()));
    builder.FinishOnce();

    MappedGOP gop;
    if (!builder.Pictures().empty()) {
        const Ticks first_shown = TimePictures(builder, entry);
        // Read after `TimePictures`, which may just have filled in the first entry itself.
        const Ticks start =
            MapTicksSince(StreamStart(entries.Front()), To90kHz(first_shown)) * kTicksPer90kHz;
        gop.units.reserve(builder.Pictures().size());
        for (const PictureRecord& picture : builder.Pictures()) {
            const Ticks time = start + static_cast<Ticks>(picture.pts - first_shown);
            // Stamps in whole 90 kHz ticks can miss the field grid: at 59.94 fields a second a
            // field lasts 1501.5 ticks. Rounding puts each picture back on a field boundary.
            gop.units.push_back(DescribePicture(picture, RoundToNearestMultiple(time, field_ticks)));
        }
        PlaceUnits(gop.units, entry, map.GetMPEGStreamType() == Stream::eMPEGStreamType::Elementary);
    } else if (entry.GetPictureStartSize() > 0) {
        // The map places pictures that its headers do not describe.
        QK_X::Throw(msg::kNotValidMPEG, "pictures without their headers");
    } else if (entry.GetVideoDuration() == kUnknown) {
        // A stored 0 marks the entry as having no pictures, and stepping through the map then
        // passes over it.
        entry.SetVideoDuration(0);
    }
    gop.whole = DescribeWhole(gop.units, entry);
    return gop;
}
