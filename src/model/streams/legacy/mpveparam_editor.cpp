/*
 * Keeps a stretch of video's encoder settings as a list of items ordered by time. The time of an
 * item is an offset in seconds from the start of the stretch, and the item applies until the next
 * one begins or the stretch ends. Lookups turn a movie time into an offset, search the list and
 * add the start again. `InsertStaticItem` checks the range, lets the array make room for it and
 * then copies the settings that applied at its start. Changes to the start or duration are passed
 * on to the dynamic and intermediate timelines.
 */
#include "model/streams/legacy/mpveparam_editor.h"

#include <sstream>

#include "core/editors/editor_prototype.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "model/streams/encoder/timeline_time.h"
#include "model/streams/legacy/encoder_settings_editors.h"
#include "model/streams/legacy/tl_params_editors.h"
#include "schema/old_streams/mpvdynamicparams.h"
#include "schema/old_streams/mpvintermediate.h"

namespace OldStreams {
namespace {

using Stream::TLTimeEqual;
using Stream::TLTimeGreater;
using Stream::TLTimeGreaterEqual;
using Stream::TLTimeLess;

const EditorPrototypes<MPVSTATICITEMEditor, MPVSTATICITEMArray, MPVEPARAMEditor> kPrototypes;

[[noreturn]] void ThrowBadRange(double start, double length, double stretch_start) {
    std::ostringstream text;
    text << "No range of encoder settings can begin at " << start << " s for " << length
         << " s: their stretch begins at " << stretch_start << " s";
    QK_X::ThrowDVDErr(msg::kInternalSoftwareError.code, text.str());
}

}  // namespace

MPVSEditor MPVSTATICITEMEditor::GetMPVS() const { return MPVSEditor(GetMPVSTATIC_ENTRYBase()); }

void MPVSTATICITEMEditor::SetMPVS(const MPVSEditor& settings) const { SetMPVSTATIC_ENTRY(settings); }

// The time of `other` is left alone. Equal times are taken to mean the same item, so nothing is
// copied.
void MPVSTATICITEMEditor::CopySettingsTo(const MPVSTATICITEMEditor& other) const {
    if (GetTIME() == other.GetTIME()) return;
    other.SetMPVSTATIC_ENTRY(GetMPVSTATIC_ENTRY<EditorBase>());
    other.SetPASSSTYLE(GetPASSSTYLE());
    other.SetSEGMENT(GetSEGMENT());
}

bool IsMPVSEntryGreaterThan::operator()(const MPVSTATICITEMEditor& item) const {
    return TLTimeGreater(item.GetTIME(), time);
}

bool IsMPVSEntryGreaterThanEqualTo::operator()(const MPVSTATICITEMEditor& item) const {
    return TLTimeGreaterEqual(item.GetTIME(), time);
}

void MPVSTATICITEMArray::Log() const {
    DebugPrintf("MPVSTATICITEMArray::Log :: \n");
    for (std::uint32_t index = 0; index < Size(); ++index)
        DebugPrintf("Index %u  Time %g\n", index, Get(index).GetTIME());
}

// Does not look for the right place: the caller must pass the index that keeps the times in order.
MPVSTATICITEMEditor MPVSTATICITEMArray::InsertAt(std::uint32_t index, double time) const {
    const MPVSTATICITEMEditor item = Insert(index);
    item.SetTIME(time);
    return item;
}

// Makes one item cover `start` to `end` and lets the earlier settings resume at `end`. Items at 0,
// 10, 20 and 30 with a range from 5 to 25 become 0, 5, 25 and 30, where 25 takes the settings of
// 20. A newly inserted item at `start` gets no settings here; the caller fills them in.
MPVSTATICITEMEditor MPVSTATICITEMArray::InsertStaticRange(double start, double end, double duration) const {
    const std::uint32_t count = Size();
    if (count == 0) {
        const MPVSTATICITEMEditor item = InsertAt(0, 0.0);
        Log();
        Log();
        return item;
    }
    if (count == 1 && TLTimeEqual(Get(0).GetTIME(), start)) {
        const MPVSTATICITEMEditor item = Get(0);
        if (end < duration) item.CopySettingsTo(InsertAt(1, end));
        Log();
        Log();
        return item;
    }
    if (TLTimeGreater(start, Get(count - 1).GetTIME())) {
        // The end item goes in first, at `count`, and the start item then takes that index and
        // pushes it back. A single item at 0 with a range from 10 to 20 gives 0, 20 and then 0,
        // 10, 20.
        if (end < duration) {
            Get(count - 1).CopySettingsTo(InsertAt(count, end));
            Log();
        }
        const MPVSTATICITEMEditor item = InsertAt(count, start);
        Log();
        Log();
        return item;
    }

    // The first item at or after `start` exists, and so does one before `end`: the first item is at 0.
    const auto not_before = [](double time) {
        return [time](const MPVSTATICITEMEditor& item) { return !TLTimeLess(item.GetTIME(), time); };
    };
    const std::uint32_t first = FindIf(not_before(start));
    std::uint32_t after = first;
    while (after < count && !not_before(end)(Get(after))) ++after;

    if (after == count || !TLTimeEqual(Get(after).GetTIME(), end)) {
        const MPVSTATICITEMEditor resumed = InsertAt(after, end);
        // The item before `end` holds the settings to resume. They must be copied now, as the loop
        // below may delete that item.
        if (after > 0) Get(after - 1).CopySettingsTo(resumed);
        Log();
    }
    MPVSTATICITEMEditor item;
    if (TLTimeEqual(Get(first).GetTIME(), start)) {
        item = Get(first);
    } else {
        item = InsertAt(first, start);
        // The insertion moved the item at `end` up by one.
        ++after;
    }
    Log();
    if (first != after) {
        // Every item that started strictly inside the range goes; the one at its end stays.
        for (std::uint32_t index = after; index > first && TLTimeGreater(Get(index).GetTIME(), start);
             --index) {
            // Going from the back, a deletion shifts only items that have already been looked at.
            if (TLTimeLess(Get(index).GetTIME(), end)) Delete(index);
        }
        Log();
    }
    Log();
    return item;
}

void MPVEPARAMEditor::SetStart(const MovieSeconds& start) const {
    SetMPVPARAMSTART(start.GetSeconds());
    SyncTimelines();
}

void MPVEPARAMEditor::SetDuration(const MovieSeconds& duration) const {
    SetMPVPARAMDURATION(duration.GetSeconds());
    SyncTimelines();
}

// Reads the stored values back, so the setters must store theirs before calling it. The static
// items need no change, since their offsets move along with the start.
void MPVEPARAMEditor::SyncTimelines() const {
    const double start = GetMPVPARAMSTART();
    const double duration = GetMPVPARAMDURATION();
    const auto sync = [&](const auto&... timelines) {
        (timelines.SetTLSTART(start), ...);
        (timelines.SetTLDURATION(duration), ...);
    };
    const MPVDYNAMICPARAMSEditor dynamic = GetMPVDYNAMICPARAMS();
    sync(dynamic.GetBITRATE(), dynamic.GetCPOINT(), dynamic.GetEXTIVT(), dynamic.GetIFORCE(),
         dynamic.GetTBYTEDELTA(), dynamic.GetVBRMQ());
    const MPVINTERMEDIATEEditor intermediate = GetMPVINTERMEDIATE();
    sync(intermediate.GetDCCOEFFMATCH(), intermediate.GetDCCOEFFPAIR(), intermediate.GetIVTREDUNDANCY(),
         intermediate.GetIVTREDUNDANTFIELD(), intermediate.GetIVTREGION(), intermediate.GetVBVLEVEL());
}

MPVSTATICITEMEditor MPVEPARAMEditor::ClearStaticItems() const {
    const MPVSTATICITEMArray items = GetMPVSTATIC_ARRAY();
    // Deletes from the back, so the remaining indices stay valid; the test before the decrement
    // ends the unsigned count at 0.
    for (std::uint32_t index = items.Size(); index-- > 0;) items.Delete(index);
    const MPVSTATICITEMEditor item = items.Insert(0);
    item.SetTIME(0.0);
    return item;
}

MPVSTATICITEMEditor MPVEPARAMEditor::GetFirstStaticItem(bool create) const {
    const MPVSTATICITEMArray items = create ? GetMPVSTATIC_ARRAY() : FindMPVSTATIC_ARRAY();
    if (!items.Empty()) return items.Front();
    if (!create) return {};
    const MPVSTATICITEMEditor item = items.Insert(0);
    item.SetTIME(0.0);
    return item;
}

// Takes the item before the first later one. With items at 0, 10 and 20, an offset of 15 finds
// index 2 and gives 1; an offset of 25 finds none, which yields the size 3, and gives 2.
std::optional<std::uint32_t> MPVEPARAMEditor::ItemInForce(double offset) const {
    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    if (items.Empty()) return std::nullopt;
    const std::uint32_t later = items.FindIf(IsMPVSEntryGreaterThan{offset});
    // Before a first item that does not start at 0, that item is the one in force.
    return later > 0 ? later - 1 : 0;
}

MPVSTATICITEMEditor MPVEPARAMEditor::GetStaticItemAt(const MovieSeconds& time) const {
    const double start = GetMPVPARAMSTART();
    // Both ends belong to the stretch, so its very last moment still has an item.
    if (time.GetSeconds() < start || time.GetSeconds() > start + GetMPVPARAMDURATION()) return {};
    const std::optional<std::uint32_t> index = ItemInForce(OffsetOf(time));
    return index ? FindMPVSTATIC_ARRAY()[*index] : MPVSTATICITEMEditor();
}

auto MPVEPARAMEditor::GetStaticItemRangeAt(const MovieSeconds& time) const -> std::optional<ItemRange> {
    const MPVSTATICITEMEditor item = GetStaticItemAt(time);
    if (!item.IsValid()) return std::nullopt;
    const MPVSTATICITEMArray items = GetMPVSTATIC_ARRAY();
    const std::uint32_t next = item.Index() + 1;
    const double start = GetMPVPARAMSTART();
    const MovieSeconds item_start = time.WithSeconds(start + item.GetTIME());
    // The last item runs to the end of the stretch. For a start of 100, a duration of 60 and items
    // at 0 and 20, time 130 gives the item at 20, starting at 120 with a length of 40.
    const double end = start + (next < items.Size() ? items[next].GetTIME() : GetMPVPARAMDURATION());
    return ItemRange{item, item_start, time.WithSeconds(end - item_start.GetSeconds())};
}

std::optional<MovieSeconds> MPVEPARAMEditor::GetNextStaticItemTime(const MovieSeconds& time) const {
    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    const std::uint32_t next = items.FindIf(IsMPVSEntryGreaterThan{OffsetOf(time)});
    // Items at or past the duration can remain in the list but never come into force, so they do
    // not count.
    if (next == items.Size() || items[next].GetTIME() >= GetMPVPARAMDURATION()) return std::nullopt;
    return time.WithSeconds(GetMPVPARAMSTART() + items[next].GetTIME());
}

std::optional<MovieSeconds> MPVEPARAMEditor::GetPrevStaticItemTime(const MovieSeconds& time) const {
    const MPVSTATICITEMArray items = FindMPVSTATIC_ARRAY();
    if (items.Empty()) return std::nullopt;
    // An item exactly at `time` is passed over: with items at 0, 10 and 20, offset 10 finds index
    // 1 and returns the time of item 0.
    const std::uint32_t later = items.FindIf(IsMPVSEntryGreaterThanEqualTo{OffsetOf(time)});
    if (later == 0) return std::nullopt;
    return time.WithSeconds(GetMPVPARAMSTART() + items[later - 1].GetTIME());
}

MPVSTATICITEMEditor MPVEPARAMEditor::InsertStaticItem(const MovieSeconds& start,
                                                      const MovieSeconds& length) const {
    const double begin = OffsetOf(start);
    if (TLTimeLess(begin, 0.0) || length.GetSeconds() < 0)
        ThrowBadRange(start.GetSeconds(), length.GetSeconds(), GetMPVPARAMSTART());

    // The source is chosen before the list changes. It normally starts at or before the range, and
    // the insertion deletes only items that start later, so it is still there to copy from. When
    // an item already begins at `start`, source and result are the same and the copy does nothing.
    MPVSTATICITEMEditor source = GetStaticItemAt(start);
    // Covers an empty list, and a start past the end of the stretch, which borrows from the first
    // item.
    if (!source.IsValid()) source = GetFirstStaticItem(true);
    const MPVSTATICITEMEditor item =
        GetMPVSTATIC_ARRAY().InsertStaticRange(begin, begin + length.GetSeconds(), GetMPVPARAMDURATION());
    source.CopySettingsTo(item);
    return item;
}

}  // namespace OldStreams
