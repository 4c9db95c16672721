/*
 * Walks one track from its first unit to its last: each step hands the current unit to the derived
 * planner, counts it in its segment and moves the accessor on. The end of the track runs Finish
 * once and makes later batches answer 0, which ends Run. Errors are given a place in the title
 * from GetTime, so they carry the time the derived planner had reached.
 */
#include "dvd/mux/au_planners/au_list_planner.h"

#include "core/util/tickler.h"
#include "dvd/plan/pgc_time.h"
#include "sessions/session_file_io.h"

AUListPlanner::AUListPlanner(CTrackESAccessor accessor, CVNode& vob, std::string_view kind)
    : accessor_(std::move(accessor)), vob_(vob), kind_(kind) {
    // Planning adds to these, so a track that is planned again must start from nothing.
    for (CESSegment& segment : accessor_.GetTrack().segments) {
        segment.unitCount = 0;
        segment.sequenceEnds.clear();
    }
}

std::uint32_t AUListPlanner::PlanNext(std::uint32_t max) {
    try {
        std::uint32_t count = 0;
        for (; count < max && !done_; ++count) PlanCurrentUnit();
        return count;
    } catch (const DamagedSessionFile&) {
        // Said of the session, whatever time of the title met it.
        throw;
    } catch (const QK_X& error) {
        pgc_error placed(error.what(), error.GetValue(), MakePGCTime(vob_, GetTime()));
        placed.SetAdditionalEnglishText(error.GetAdditionalEnglishText());
        throw placed;
    } catch (const std::exception& error) {
        throw pgc_error(error.what(), MakePGCTime(vob_, GetTime()));
    }
}

double AUListPlanner::GetProgress() const {
    const Ticks whole = vob_.GetPlayTime();
    // A VOB with no play time counts as finished, which also avoids a division by zero.
    return whole > 0 ? static_cast<double>(GetTime()) / static_cast<double>(whole) : 1.0;
}

void AUListPlanner::Run(std::uint32_t batch, const Tickler& progress) {
    while (PlanNext(batch) != 0) progress.Tickle(GetProgress());
}

void AUListPlanner::PlanCurrentUnit() {
    PlanUnit(*accessor_.CurrentAU());
    // Counted before the step, because NextAU may move on to another segment.
    ++accessor_.GetSegment().unitCount;

    const CTrackESAccessor::Result result = accessor_.NextAU();
    if (result == CTrackESAccessor::kEndOfTrack) {
        Finish();
        // With 250 units and batches of 100, PlanNext answers 100, 100, 50 and then 0.
        done_ = true;
    } else if (result != 0) {
        accessor_.ThrowFailure(
            ErrorCodeFor(result),
            "DVDStream API " + std::string(kind_) + " stream returned error = " + std::to_string(result));
    }
}
