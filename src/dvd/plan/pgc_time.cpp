/*
 * Translates a time in a VOB into a position in the program chain that plays it, for display and
 * error reports. The small converters pick a VOB and a time and pass them to `MakePGCTime`, which
 * finds the cell, then its chain through the navigation tree. `pgc_error` carries the result along
 * with the message.
 */
#include "dvd/plan/pgc_time.h"

#include <ostream>

#include "core/errors/mux_messages.h"
#include "core/util/string_printf.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

// A time at which one cell ends and the next starts belongs to the one that ends.
const CCellNode& CellAt(const CVNode& vob, Ticks time) {
    // Needs at least one cell, and cells in order of start time. With starts at 0 and 100, time
    // 100 gives the first cell and 101 the second; a time before all starts gives the first.
    const CCellNode* found = &vob.GetCells().front();
    for (const CCellNode& cell : vob.GetCells()) {
        if (cell.GetStartTime() < time) found = &cell;
    }
    return *found;
}

}  // namespace

std::string PGCTime::GetTimeString() const {
    if (video_type_ != VideoType::PAL && video_type_ != VideoType::NTSC)
        return StringPrintf("%.4fs", GetSeconds());

    const HMSF time = TicksToHMSF(time_, video_type_);
    return StringPrintf("%02d:%02d:%02d:%02d", time.hours, time.minutes, time.seconds, time.frames);
}

void PGCTime::SetVideoTypeFromPeriod(Ticks period) {
    if (period == 0) {
        video_type_ = VideoType::None;
    } else {
        // A frame lasts two fields, so both NTSC periods are multiples of the field. Any other
        // period counts as PAL.
        video_type_ = period % kNTSCFieldTicks == 0 ? VideoType::NTSC : VideoType::PAL;
    }
}

std::string ToString(const PGCTime& time) {
    return time.GetTimeString() + " in PGC \"" + time.PGCName() + '"';
}

std::ostream& operator<<(std::ostream& out, const PGCTime& time) { return out << ToString(time); }

PGCTime MakePGCTime(const CVNode& vob, Ticks time) {
    PGCTime position;
    position.SetTime(time - vob.GetTimeOffset());
    if (const VideoAUList* video = vob.GetAULists().FindVideo()) {
        position.SetVideoTypeFromPeriod(video->GetFieldPeriod());
    }

    // The position is wanted for the report of a failure, which a plan without navigation must not hide.
    const NavNode& nav = vob.GetVOBS().GetParent().GetNavNode();
    // A count of 0 also covers a missing language unit, for which the search below would throw.
    if (vob.GetCells().empty() || nav.GetPGCNodeCount() == 0) return position;

    const CCellNode& cell = CellAt(vob, time);
    if (const auto place = nav.FindPGCNodeOfCell(cell)) {
        const ZREditor& project = vob.GetVOBS().GetDomain().GetVolumePlan().GetZREditor();
        // If the cell starts at 100 in the VOB and 500 into the chain, time 130 becomes 530.
        position.SetTime(place->offset + time - cell.GetStartTime());
        position.SetPGCRef(place->pgc->GetRef());
        position.SetPGCName(project.GetPGC(place->pgc->GetRef()).GetUserNameA());
    }
    return position;
}

// The time offset is where the VOB starts, so the fallback position is 0.
PGCTime VOBToPGCTime(const CVNode& vob) { return MakePGCTime(vob, vob.GetTimeOffset()); }

std::string VOBToPGCName(const CVNode& vob) { return VOBToPGCTime(vob).PGCName(); }

PGCTime CellToPGCTime(const CCellNode& cell) { return MakePGCTime(cell.GetParent(), cell.GetStartTime()); }

PGCTime EntryToPGCTime(const CVobuNode& vobu, Ticks time) {
    // Climbs from the VOBU through its cell to the VOB.
    return MakePGCTime(vobu.GetParent().GetParent(), time);
}

pgc_error::pgc_error(std::string_view message, PGCTime time)
    : pgc_error(message, msg::kPGCError, std::move(time)) {}

pgc_error::pgc_error(std::string_view message, std::int32_t code, PGCTime time)
    : QK_X(ErrorFamily::DVD, code, message), time_(std::move(time)) {}
