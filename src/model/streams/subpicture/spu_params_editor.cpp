/*
 * Finds, adds and removes the display control sequences of a subpicture and sums their bytes. The
 * sequences are told apart by position alone: index 0 starts the display and index 1 stops it, so
 * the start sequence has to be there before AddData appends a stop.
 */
#include "model/streams/subpicture/spu_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/media/spu_format.h"
#include "model/streams/track_search.h"

namespace Stream {
namespace {

const EditorPrototypes<SPUTracksEditor, SPUParamsEditor> kPrototypes;

constexpr std::uint32_t kStartSequence = 0;
constexpr std::uint32_t kStopSequence = 1;

}  // namespace

DataEditor SPUTracksEditor::GetDataAtOrAfter(double time) const {
    return FindAtOrAfter(FindDataArray(), time);
}

bool SPUParamsEditor::GetDataCount() const { return GetSPUTrack().GetDataCount() > kStopSequence; }

void SPUParamsEditor::AddData(double stop_time) const {
    const SPUTracksEditor track = GetSPUTrack();
    const bool has_stop = GetDataCount();
    if (stop_time > 0) {
        const DataEditor stop = has_stop ? track.GetData(kStopSequence) : track.AddData();
        stop.SetTime(stop_time);
        stop.SetDisplayStatus(DisplayStatus::Stop);
    } else if (has_stop) {
        track.DeleteData(kStopSequence);
    }
}

std::uint32_t SPUParamsEditor::GetControlSequenceSize(bool with_stop) const {
    const SPUTracksEditor track = GetSPUTrack();
    const std::uint32_t start = track.GetData(kStartSequence).GetSequenceSize();
    // A start sequence with all five commands and a stop with just its display status give 24 + 6
    // = 30 bytes. Without a stop sequence, with_stop changes nothing.
    return with_stop && GetDataCount() ? start + track.GetData(kStopSequence).GetSequenceSize() : start;
}

std::uint32_t SPUParamsEditor::GetUnitSize(bool with_stop) const {
    return kSPUHeaderSize + GetPXD_Size() + GetControlSequenceSize(with_stop);
}

}  // namespace Stream
