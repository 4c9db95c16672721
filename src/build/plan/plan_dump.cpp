// The plan's listings for the trace files. Times are in 90 kHz units.

#include <algorithm>
#include <array>
#include <iomanip>
#include <ostream>
#include <string>

#include "build/plan/vobs_node.h"

namespace {

// The lines of one node: a heading, then labelled values in a column.
class NodeListing {
public:
    // The heading goes out on construction, so a listing can be an unnamed temporary whose chained
    // calls print in the order written.
    NodeListing(std::ostream& out, std::size_t indent, const char* heading)
        : out_(out), indent_(indent, ' ') {
        out_ << indent_ << heading << '\n';
    }

    // Labels bring their own trailing spaces, which is what lines the values up; a new label must
    // be padded to the width of its neighbours.
    NodeListing& Value(const char* label, const auto& value) {
        out_ << indent_ << label << value << '\n';
        return *this;
    }

    NodeListing& Time(const char* label, Ticks time) { return Value(label, time / kTicksPer90kHz); }

private:
    std::ostream& out_;
    std::string indent_;
};

// Breaks the line before each slot in kLineStarts: slot 0 stands alone, then come slots 1 to 4, 5
// to 19, 20, 21, 22 to 36, 37 to 40, and the rest from 41. The array must stay sorted, as
// binary_search relies on it.
void ListSearchIndexes(std::ostream& out, const CVobuNode& vobu) {
    constexpr std::array<std::size_t, 7> kLineStarts = {1, 5, 20, 21, 22, 37, 41};
    const std::string indent(15, ' ');
    out << indent;
    for (std::size_t slot = 0; slot < CVobuNode::kSRICount; ++slot) {
        if (std::ranges::binary_search(kLineStarts, slot)) out << '\n' << indent;
        // setw holds for one output only, so it is repeated for each slot.
        out << ' ' << std::setw(6) << vobu.GetSRIIndex(slot);
    }
    out << '\n';
}

void ListAudioGap(std::ostream& out, const AudioGap& gap) {
    NodeListing(out, 10, "##AUDIOGAP")
        .Time("Gap1Start:    ", gap.Gap1Start)
        .Time("Gap1Duration: ", gap.Gap1Duration)
        .Time("Gap2Start:    ", gap.Gap2Start)
        .Time("Gap2Duration: ", gap.Gap2Duration);
}

}  // namespace

// SRI_Indexes gets an empty value so that its label closes the column and the table follows on the
// lines below.
std::ostream& operator<<(std::ostream& out, const CVobuNode& vobu) {
    NodeListing(out, 12, "##VOBUNODE")
        .Time("StartTime:   ", vobu.GetStartTime())
        .Time("PlayTime:    ", vobu.GetPlayTime())
        .Time("StopTime:    ", vobu.GetStopTime())
        .Value("LBNumber:    ", vobu.GetLBN())
        .Value("PackCount:   ", vobu.GetPackCount())
        .Value("MuxRate:     ", vobu.GetMuxRate())
        .Value("ILVUNum:     ", vobu.GetILVUNum())
        .Time("VidPlayTime: ", vobu.GetVidPlayTime())
        .Value("SeqEnd:      ", vobu.GetSeqEnd())
        .Value("SRI_Indexes: ", "");
    ListSearchIndexes(out, vobu);
    return out;
}

// int{} makes the cell ID print as a number, where a byte type would print as a character. The
// VOBUs follow their cell, two columns further in.
std::ostream& operator<<(std::ostream& out, const CCellNode& cell) {
    NodeListing(out, 10, "##CNODE")
        .Time("StartTime:    ", cell.GetStartTime())
        .Time("PlayTime:     ", cell.GetPlayTime())
        .Time("StopTime:     ", cell.GetStopTime())
        .Value("LBN:          ", cell.GetLBN())
        .Value("ID:           ", int{cell.GetCellID()})
        .Value("Discon:       ", cell.GetDiscontinuity());
    for (const CVobuNode& vobu : cell.GetVOBUs()) out << vobu;
    return out;
}

// Audio gaps and cells share an indent of 10, as both hang directly under the VOB; all the gaps
// come before the first cell.
std::ostream& operator<<(std::ostream& out, const CVNode& vob) {
    NodeListing(out, 8, "##VNODE")
        .Time("PlayTime:      ", vob.GetPlayTime())
        .Value("LBN:           ", vob.GetLBN())
        .Value("VOBID:         ", vob.GetVOBID())
        .Value("TimeOffset:    ", vob.GetTimeOffset())
        .Value("AudioBound:    ", int{vob.GetAudioBound()})
        .Value("AngleNumber:   ", int{vob.GetAngleNumber()});
    for (const AudioGap& gap : vob.GetAudioGaps()) ListAudioGap(out, gap);
    for (const CCellNode& cell : vob.GetCells()) out << cell;
    return out;
}

// The block type is listed as the number of its enumerator, not by name.
std::ostream& operator<<(std::ostream& out, const CBlockNode& block) {
    NodeListing(out, 6, "##BLOCK").Value("BlockType: ", static_cast<int>(block.GetBlockType()));
    for (const CVNode& vob : block.GetVNodes()) out << vob;
    return out;
}

// There is no heading at this level, so a VOBS without blocks prints nothing. Each level prints
// its children through their own operator, which lists the tree depth first in plan order.
std::ostream& operator<<(std::ostream& out, const CVOBSNode& vobs) {
    for (const CBlockNode& block : vobs.GetBlockNodes()) out << block;
    return out;
}
