#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/plan/vob_node.h"

class Tickler;

/// Reads one track of a VOB unit by unit, puts the times on the multiplexer's grid and fills the track's
/// access-unit list. It notes in each segment how many units came from it.
class AUListPlanner {
public:
    virtual ~AUListPlanner() = default;

    /// Answers how many units it listed: 0 once the track is finished. Fails with a `pgc_error`.
    std::uint32_t PlanNext(std::uint32_t max);
    /// From 0 to 1.
    double GetProgress() const;

    /// Lists the whole track, and reports after each `batch` of units.
    void Run(std::uint32_t batch, const Tickler& progress);

protected:
    /// `kind` names the stream in errors.
    AUListPlanner(CTrackESAccessor accessor, CVNode& vob, std::string_view kind);

    /// Makes `list` that of the track in the VOB.
    template <typename List>
    List& Register(std::unique_ptr<List> list, std::uint32_t number) {
        List& stored = vob_.GetAULists().Add(std::move(list), number);
        stored.SetESTrack(&accessor_.GetTrack());
        return stored;
    }

    virtual void PlanUnit(const TrackAU& unit) = 0;
    /// After the last unit.
    virtual void Finish() {}
    /// How far into the VOB the planner has come.
    virtual Ticks GetTime() const = 0;
    /// The code to report for a failure that the accessor has answered.
    virtual std::int32_t ErrorCodeFor(CTrackESAccessor::Result failure) const { return failure; }

    CTrackESAccessor accessor_;
    CVNode& vob_;

private:
    void PlanCurrentUnit();

    std::string_view kind_;
    bool done_ = false;
};
