/*
 * Checks a disc's description against the limits of the information files and throws on the first
 * value that does not fit. `CheckTracks` covers tracks, entry points and segments, and
 * `CheckLists` the play and selection lists with their offsets. `ListOffsetField` both checks an
 * offset and converts it to the 16 bits of its field, so the check and the conversion follow the
 * same rule.
 */
#include "vcd/info/info_file_limits.h"

#include <string>

#include "core/errors/authoring_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "model/project/svcd/svcd_editor.h"

namespace SVCDLimits {
namespace {

// Called only for the exception; the converted values are dropped.
void CheckOffsets(std::initializer_list<std::uint32_t> offsets, std::string_view table) {
    for (const std::uint32_t offset : offsets) ListOffsetField(offset, table);
}

template <typename List>
void CheckCommonOffsets(const List& list, std::string_view table) {
    CheckOffsets({list.GetPrevListOffset(), list.GetNextListOffset(), list.GetRetListOffset(),
                  list.GetPrevListOffsetX(), list.GetNextListOffsetX(), list.GetRetListOffsetX()},
                 table);
}

}  // namespace

std::uint16_t ListOffsetField(std::uint32_t offset, std::string_view table) {
    // Both ways of saying that there is no list become the one 16-bit value. They are tested first
    // because they are exempt from the limit below, as is the marker.
    if (offset == kNoList || offset == kNoList16) return kNoList16;
    if (offset <= kMaxListOffset || offset == kListOffsetMarker) return static_cast<std::uint16_t>(offset);
    QK_X::Throw(msg::kNotSupportedInVCD,
                std::string(table) + ": the play sequence is too large, offset " + std::to_string(offset));
}

void CheckCount(std::uint32_t count, std::uint32_t limit, std::string_view table) {
    if (count <= limit) return;
    QK_X::Throw(msg::kNotSupportedInVCD, std::string(table) + ": " + std::to_string(count) +
                                             " where at most " + std::to_string(limit) + " fit");
}

void CheckTracks(const SVCDEditor& disc) {
    std::uint32_t entries = 0;
    std::uint32_t mpeg_tracks = 0;
    std::uint32_t segments = 0;
    for (const SVCDTrackEditor& track : disc.FindTrackArray()) {
        if (track.GetIsSPItem()) {
            // The limit is on segments, not items: one long item can use up several.
            segments += VCDSegmentsFor(track.GetNoOfSectors());
            continue;
        }
        ++mpeg_tracks;
        entries += track.FindEPArray().Size();
        // Track numbers count from 0, so the limit itself is already too high.
        if (track.GetAVTrackNo() >= kMaxMPEGTracks) QK_X::Throw(msg::kTooManyTitles);
    }
    if (entries > kMaxEntries) QK_X::Throw(msg::kTooManyChapterPoints);
    if (mpeg_tracks > kMaxMPEGTracks) QK_X::Throw(msg::kTooManyTitles);
    CheckCount(segments, kMaxSegments, "segment play items");
    // The stored count is compared with the tracks found, so that a description that contradicts
    // itself is not used.
    if (mpeg_tracks != disc.GetNumOfTracks()) {
        QK_X::Throw(msg::kInternalSoftwareError, "the disc counts " + std::to_string(disc.GetNumOfTracks()) +
                                                     " MPEG tracks but holds " + std::to_string(mpeg_tracks));
    }
}

void CheckLists(const SVCDEditor& disc) {
    const auto lot = disc.FindListIDArray();
    // One entry of the table does not count towards the limit: 5 entries are checked as 4. An
    // empty table is handled apart, so that 1 is not subtracted from 0.
    CheckCount(lot.Size() == 0 ? 0 : lot.Size() - 1, kMaxListIDs, "list identifiers");
    for (const ListIDEditor& list : lot) {
        CheckOffsets({list.GetListIDOffset(), list.GetListIDOffsetX()}, "LOT");
    }
    for (const SVCDPlayListEditor& list : disc.FindPlayListArray()) {
        CheckCount(list.GetNoOfItems(), kMaxListItems, "play list items");
        CheckCommonOffsets(list, "PSD");
    }
    for (const SVCDSelectListEditor& list : disc.FindSelectListArray()) {
        CheckCount(list.GetSOFCount(), kMaxListItems, "selections");
        CheckCommonOffsets(list, "PSD");
        CheckOffsets({list.GetDefaultListOffset(), list.GetTimeoutListOffset(), list.GetDefaultListOffsetX(),
                      list.GetTimeoutListOffsetX()},
                     "PSD");
        for (const SOFEditor& selection : list.FindSOFArray()) {
            CheckOffsets({selection.GetSelectionOffset(), selection.GetSelectionOffsetX()}, "PSD");
        }
    }
}

}  // namespace SVCDLimits
