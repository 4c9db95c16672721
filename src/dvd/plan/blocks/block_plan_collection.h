#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "dvd/plan/blocks/planning_key.h"
#include "dvd/plan/es_plan.h"

// What `BlockPlanner` hands to `VobPlanner`. A name is that of a node of the project. VOBs are numbered from
// 1, by their position in the collection.

/// The part of a project segment that lies in one cell.
struct SegmentPlanningRecord {
    /// Its `VOBOffset` counts from the start of the cell. Audio that leads into a seamless cell is earlier.
    CESSegment segment;
    std::string stream_name;
};

/// One cell of one VOB.
struct CellPlan {
    std::map<PlanningKey, std::vector<SegmentPlanningRecord>> streams;  ///< Each in order of time.
    Ticks duration = 0;                                                 ///< A whole number of fields.
    bool seamless = false;
    bool next_seamless = false;  ///< Of the cell that follows in the program chain.
    std::string name;            ///< Of the entry point that starts it.
    std::uint32_t angle_count = 1;
    std::uint32_t uop_mask = 0;
};

using VOBPlan = std::vector<CellPlan>;

/// Where one angle of a cell lies.
struct CellPiece {
    std::uint32_t vob_number = 0;
    std::uint32_t cell_id = 0;  ///< From 1 within the VOB.
};

/// A cell of a program chain, with the video of all its angles.
struct CellPlanningRecord : CellPlan {
    std::vector<CellPiece> pieces;
};

struct PGPlanningRecord {
    std::string name;  ///< As the user sees it.
    std::vector<CellPlanningRecord> cells;
};

struct PGCPlanningRecord {
    std::string name;
    std::vector<PGPlanningRecord> programs;
    std::uint32_t angle_count = 1;

    /// The cells of all programs, in order.
    std::vector<CellPlanningRecord*> ListCells();
};

struct BlockPlan {
    bool interleaved = false;
    bool angle = false;
    std::uint32_t first_vob = 0;
    std::uint32_t vob_count = 0;
};

/// One domain, cut into cells, VOBs and blocks.
struct BlockPlanCollection {
    std::vector<VOBPlan> vobs;
    std::vector<BlockPlan> blocks;        ///< In playback order.
    std::vector<PGCPlanningRecord> pgcs;  ///< One for each node of the navigation tree, in its order.
};

std::ostream& operator<<(std::ostream& out, const SegmentPlanningRecord& record);
std::ostream& operator<<(std::ostream& out, const CellPlan& cell);
std::ostream& operator<<(std::ostream& out, const CellPiece& piece);
std::ostream& operator<<(std::ostream& out, const PGCPlanningRecord& pgc);
std::ostream& operator<<(std::ostream& out, const BlockPlan& block);
std::ostream& operator<<(std::ostream& out, const BlockPlanCollection& collection);
