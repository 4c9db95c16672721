/*
 * Divides a span of video into pieces of encoder settings and keeps the windows of the timeline
 * parameters in step with that span. Callers give times of the stream; `OffsetOf` turns them into
 * seconds from the span's start, which is how static items store their times, and `TimeAt` turns
 * them back. Lookups count the items before a time, or at or before it, so they rely on the items
 * standing in ascending time.
 */
#include "model/streams/encoder/mpveparam_editor.h"

#include <stdexcept>

#include "core/editors/editor_prototype.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/errors/video_format_messages.h"
#include "model/streams/encoder/timeline_time.h"
#include "model/streams/encoder/tlcontparams_editor.h"
#include "model/streams/encoder/tlpointparams_editor.h"
#include "schema/stream/mpvdynamicinfo.h"
#include "schema/stream/mpvdynamicparams.h"

namespace Stream {
namespace {

const EditorPrototypes<MPVEPARAMEditor> kPrototypes;

// The copy is wanted for its settings only, so it gets a time of its own. The caller must pick an
// index that keeps the times ascending.
MPVSTATICITEMEditor InsertCopyAt(const MPVSTATICITEMArray& items, std::uint32_t index,
                                 const MPVSTATICITEMEditor& source, double time) {
    const MPVSTATICITEMEditor item = items.InsertCopy(index, source);
    item.SetTIME(time);
    return item;
}

void Log(const MPVSTATICITEMArray& items) {
    DebugPrintf("MPVSTATICITEMArray::Log :: \n");
    for (std::uint32_t index = 0; index < items.Size(); ++index) {
        DebugPrintf("Index %u  Time %g\n", index, items[index].GetTIME());
    }
}

[[noreturn]] void ThrowBadStretch() {
    throw std::range_error("MPVEPARAMEditor::InsertStaticItem() : span out of range");
}

}  // namespace

bool IsPALFrameRate(eMPEGFrameRateCode code) {
    using enum eMPEGFrameRateCode;
    switch (code) {
        case Fps25:
        case Fps50: return true;
        case Fps29_97:
        case Fps30:
        case Fps59_94:
        case Fps60: return false;
        default: QK_X::ThrowDVDErr(msg::kBadVideoFormatCode);
    }
}

// Although const, this may add a static item, because `GetFirstSettings` makes the first one when
// there is none.
bool MPVEPARAMEditor::IsPAL() const { return IsPALFrameRate(GetFirstSettings().GetFRAMERATECODE()); }

void MPVEPARAMEditor::SetStart(const MovieSeconds& start) const {
    SetMPVPARAMSTART(start.GetSeconds());
    SyncDynamicTimes();
}

void MPVEPARAMEditor::SetDuration(const MovieSeconds& duration) const {
    SetMPVPARAMDURATION(duration.GetSeconds());
    SyncDynamicTimes();
}

// Each timeline parameter holds its own start and duration, so every change to the span has to be
// passed on to them. The pack is generic because the parameters need not share one editor type.
void MPVEPARAMEditor::SyncDynamicTimes() const {
    const auto sync = [this](const auto&... parameters) {
        (parameters.SetStart(GetMPVPARAMSTART()), ...);
        (parameters.SetDuration(GetMPVPARAMDURATION()), ...);
    };
    const MPVDYNAMICPARAMSEditor params = GetMPVDYNAMICPARAMS();
    sync(params.GetBITRATE(), params.GetCPOINT(), params.GetEXTIVT(), params.GetIFORCE(),
         params.GetTBYTEDELTA(), params.GetVBRMQ());
    const MPVDYNAMICINFOEditor info = GetMPVDYNAMICINFO();
    sync(info.GetVBVLEVEL(), info.GetDCCOEFFMATCH(), info.GetDCCOEFFPAIR(), info.GetIVTREDUNDANCY(),
         info.GetIVTREGION(), info.GetIVTREDUNDANTFIELD(), info.GetSEQHDR(), info.GetGOPHDR(),
         info.GetPICHDR());
}

void MPVEPARAMEditor::ResetTelecineInfo() const {
    const MPVDYNAMICINFOEditor info = GetMPVDYNAMICINFO();
    info.GetDCCOEFFMATCH().ResetTo(0);
    info.GetDCCOEFFPAIR().ResetTo(0);
    info.GetIVTREDUNDANCY().ResetTo(0);
    info.GetIVTREDUNDANTFIELD().ResetTo(0);
}

MPVSTATICITEMEditor MPVEPARAMEditor::GetFirstStaticItem(bool create) const {
    if (!FindMPVSTATIC_ARRAY().Empty()) return GetMPVSTATIC_ARRAY().Front();
    return create ? GetMPVSTATIC_ARRAY().Append() : MPVSTATICITEMEditor();
}

// The array is empty after the clearing, so asking for the first item appends a fresh one.
MPVSTATICITEMEditor MPVEPARAMEditor::ClearStaticItems() const {
    GetMPVSTATIC_ARRAY().Clear();
    return GetFirstStaticItem(true);
}

// With items at 0 and 10 in a span of 20 seconds, a stretch from 4 to 12 first puts a copy of the
// item of 10 at 12, then a copy of the item of 0 at 4, and then deletes the item of 10. That
// leaves 0, 4 and 12.
MPVSTATICITEMEditor MPVEPARAMEditor::InsertStaticItem(const MovieSeconds& start,
                                                      const MovieSeconds& length) const {
    const double begin = OffsetOf(start);
    const double end = begin + length.GetSeconds();
    if (TLTimeLess(begin, 0.0) || length.GetFrames() < 0) ThrowBadStretch();

    MPVSTATICITEMEditor in_force = GetStaticItemAt(start);
    // Before the first item or past the span no item is in force, so the first one lends its
    // settings.
    if (!in_force.IsValid()) in_force = GetFirstStaticItem(true);

    const MPVSTATICITEMArray items = GetMPVSTATIC_ARRAY();
    const std::uint32_t first = CountBefore(items, begin);
    const std::uint32_t after = CountBefore(items, end);
    const bool starts_at_item = LiesAt(items, first, begin);

    // Where the stretch only divides the final piece, nothing need resume beyond the span.
    const bool in_final_piece = first == items.Size() || (items.Size() == 1 && starts_at_item);
    if (!LiesAt(items, after, end) && (!in_final_piece || TLTimeLess(end, GetMPVPARAMDURATION()))) {
        // No item lies before the end, so there are no settings that could resume there.
        if (after == 0) ThrowBadStretch();
        // This comes before the insertion at `first`: `after` is never the smaller index, so
        // `first` still holds, and the settings to resume are read before anything is deleted.
        InsertCopyAt(items, after, items[after - 1], end);
    }
    const MPVSTATICITEMEditor item =
        starts_at_item ? items[first] : InsertCopyAt(items, first, in_force, begin);
    DeleteUntil(items, first + 1, end);
    Log(items);
    return item;
}

MPVSTATICITEMEditor MPVEPARAMEditor::GetStaticItemAt(const MovieSeconds& time) const {
    const double start = GetMPVPARAMSTART();
    // Both ends of the span count as inside. They are compared exactly, while the item times below
    // are matched within the timeline tolerance.
    if (time.GetSeconds() < start || time.GetSeconds() > start + GetMPVPARAMDURATION()) return {};

    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    const std::uint32_t count = CountAtOrBefore(items, OffsetOf(time));
    return count > 0 ? items[count - 1] : MPVSTATICITEMEditor();
}

auto MPVEPARAMEditor::GetStaticItemSpan(const MovieSeconds& time) const -> std::optional<ItemSpan> {
    const MPVSTATICITEMEditor item = GetStaticItemAt(time);
    if (!item.IsValid()) return std::nullopt;

    const MPVSTATICITEMArray items = GetMPVSTATIC_ARRAY();
    const std::uint32_t next = item.Index() + 1;
    const double end = next < items.Size() ? items[next].GetTIME() : GetMPVPARAMDURATION();
    const MovieSeconds start = TimeAt(item.GetTIME(), time);
    // The length is measured from the start as answered, not from the item's time, so the two
    // still add up to the end if the conversion to the given rate shifted the start.
    return ItemSpan{item, start, time.WithSeconds(end - OffsetOf(start))};
}

std::optional<MovieSeconds> MPVEPARAMEditor::GetNextStaticItemTime(const MovieSeconds& time) const {
    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    const std::uint32_t next = CountAtOrBefore(items, OffsetOf(time));
    // An item at or past the end of the span rules no part of it and is not answered.
    if (next == items.Size() || TLTimeGreaterEqual(items[next].GetTIME(), GetMPVPARAMDURATION())) {
        return std::nullopt;
    }
    return TimeAt(items[next].GetTIME(), time);
}

// A time on an item answers the one before it. With the span starting at 100 and items at 0, 4 and
// 12, the time 104 gives 100 here and 112 from `GetNextStaticItemTime`.
std::optional<MovieSeconds> MPVEPARAMEditor::GetPrevStaticItemTime(const MovieSeconds& time) const {
    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    const std::uint32_t count = CountBefore(items, OffsetOf(time));
    if (count == 0) return std::nullopt;
    return TimeAt(items[count - 1].GetTIME(), time);
}

MovieSeconds MPVEPARAMEditor::TimeAt(double offset, const MovieSeconds& rate) const {
    return rate.WithSeconds(GetMPVPARAMSTART() + offset);
}

}  // namespace Stream
