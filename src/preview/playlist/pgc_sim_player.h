#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "dvd/plan/es_plan.h"
#include "preview/players/pgc_player.h"
#include "preview/playlist/play_items.h"

class BasicSessionFileMgr;
class SFEditor;
class SimPlayer;

/// Where a cell's stretch of a VOB, from `vob_time`, falls in segment `segment`, in seconds: how long after
/// the stretch's start the segment begins, and the range of its own stream that plays. With `clamp` the
/// range lasts `max_duration` whatever the segment's length.
struct SegmentRange {
    double lead_in = 0.0;
    double start = 0.0;
    double end = 0.0;
};
SegmentRange SegmentWindow(Ticks vob_time, const CESSegment& segment, double max_duration, bool clamp);

/// The program-chain player of the preview: it cuts each queued cell out of the volume plan's VOB, as its
/// video, its selected audio and subpicture and its highlight, and queues the play item on a `SimPlayer`.
class CPGCSimPlayer : public CPGCPlayer {
public:
    explicit CPGCSimPlayer(SimPlayer* player);
    ~CPGCSimPlayer() override;

    std::string GetCurrentPGCName() const override { return pgc_name_; }

protected:
    void QueueCell(PGCCellRecord& record, std::uint8_t angle_count, std::uint64_t start_offset,
                   double& elapsed, bool& stop) override;

private:
    /// The cell being queued: where it lies in the plan and on the play list's clock, and its play item.
    struct CellContext;

    /// Finds the cell in the volume plan and starts its play item; `elapsed` moves on to the cell's end.
    static CellContext LocateCell(PGCCellRecord& record, std::uint64_t start_offset, double& elapsed,
                                  bool& stop);
    /// Throws unless the angle block that starts at the cell has a cell for each of the title's angles.
    static void CheckAngleBlock(const PGCCellRecord& record, std::uint8_t angle_count);

    // One for each kind of stream that a cell carries.
    void QueueVideo(CellContext& context);
    void QueueRecordedVideo(CellContext& context, const CESSegment& segment, const SegmentRange& range,
                            bool loop);
    void QueueAudio(CellContext& context);
    void QueueSubpicture(CellContext& context);
    static const CESTrack* ChosenSubpictureTrack(const CellContext& context);
    void QueueMenuSubpicture(CellContext& context, const CESSegment& segment, const SFEditor& sf,
                             double start, double end);
    void QueueHighlight(CellContext& context);
    /// False where a menu has no highlight to show.
    static bool WriteHighlight(const CellContext& context, const CESSegment& segment, std::ostream& out);

    SimPlayer* sim_player_;
    std::string pgc_name_;
};

/// The bytes of the access units of the session's stream from `start` to `end` (its end when 0), as one
/// piece.
void PieceFromAccessUnits(BasicSessionFileMgr& session, double start, double end, StreamPieces& pieces);
/// A piece for each file part of the session's stream that holds it from `start` to `end`.
void PiecesFromFileParts(const BasicSessionFileMgr& session, double start, double end, StreamPieces& pieces);
