// The plan's listings for the trace files. Times are in 90 kHz units.

#include <algorithm>
#include <array>
#include <iomanip>
#include <ostream>
#include <string>

#include "dvd/plan/volume_plan.h"

namespace {

// The lines of one node: a heading, then labelled values in a column.
class NodeListing {
public:
    // The heading is written at once, so building a listing and calling nothing on it still prints
    // a line.
    NodeListing(std::ostream& out, std::size_t indent, const char* heading)
        : out_(out), indent_(indent, ' ') {
        out_ << indent_ << heading << '\n';
    }

    // Returns the listing itself so that calls can be chained on a temporary, which lives until
    // the end of the statement. The value goes to the stream as its own type: a byte would come
    // out as a character, which is why callers widen such fields with `int{}`, and enumerations
    // are cast to `int`.
    NodeListing& Value(const char* label, const auto& value) {
        out_ << indent_ << label << value << '\n';
        return *this;
    }

    // The division is between whole numbers, so a fraction of a 90 kHz unit is dropped.
    NodeListing& Time(const char* label, Ticks time) { return Value(label, time / kTicksPer90kHz); }

private:
    // The stream belongs to the caller and must outlive the listing.
    std::ostream& out_;
    std::string indent_;
};

// Prints the search indexes as a table whose rows begin at the slots in `kLineStarts`: slot 0
// stands alone, then come 1 to 4, 5 to 19, 20, 21, 22 to 36, 37 to 40, and the rest from 41.
void ListSearchIndexes(std::ostream& out, const CVobuNode& vobu) {
    // Must stay in ascending order, since it is looked up by binary search.
    constexpr std::array<std::size_t, 7> kLineStarts = {1, 5, 20, 21, 22, 37, 41};
    const std::string indent(15, ' ');
    out << indent;
    for (std::size_t slot = 0; slot < CVobuNode::kSRICount; ++slot) {
        if (std::ranges::binary_search(kLineStarts, slot)) out << '\n' << indent;
        // The width applies to the next output only, so it is set again for each index.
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

// Lists every reference of the program, each angle included, so there can be more cells here than
// the program plays one after another.
void ListProgram(std::ostream& out, const PGNode& program) {
    NodeListing(out, 10, "##PG")
        .Value("CellCount: ", program.GetCellCount())
        .Value("PGRef:     ", program.GetPGRef())
        .Value("IsPtt:     ", program.GetIsPtt());
    const std::string indent(12, ' ');
    for (const CellRefNode& reference : program.GetCellRefs()) {
        // The IDs are read from the cell itself and not from the reference, so a reference to a
        // cell that isn't in the VOB set makes the listing throw.
        const CCellNode& cell = reference.GetCell();
        out << indent << "VobID:   " << cell.GetParent().GetVOBID() << '\n'
            << indent << " CellID: " << int{cell.GetCellID()} << '\n';
    }
}

// Prints the protection settings that the video manager and the title sets have in common; the
// menus and titles are added by the callers.
void ListDomain(std::ostream& out, const char* heading, const CDomainNode& domain) {
    NodeListing(out, 2, heading)
        .Value("Copyrighted:  ", domain.GetCopyrighted())
        .Value("IsCSSEnabled: ", domain.IsCSSEnabled())
        .Value("CGMS:         ", int{domain.GetCGMS()})
        .Value("APS:          ", int{domain.GetAPS()});
}

}  // namespace

// The last label has an empty value and so ends its line, leaving the table of indexes to start
// below it.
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

std::ostream& operator<<(std::ostream& out, const CCellNode& cell) {
    NodeListing(out, 10, "##CNODE")
        .Time("StartTime:    ", cell.GetStartTime())
        .Time("PlayTime:     ", cell.GetPlayTime())
        .Time("StopTime:     ", cell.GetStopTime())
        .Value("LBN:          ", cell.GetLBN())
        .Value("ID:           ", int{cell.GetCellID()})
        .Value("Discon:       ", cell.GetDiscontinuity());
    // Each level prints its own values before its children, so the VOBUs follow the cell that
    // holds them, two columns further in.
    for (const CVobuNode& vobu : cell.GetVOBUs()) out << vobu;
    return out;
}

std::ostream& operator<<(std::ostream& out, const CVNode& vob) {
    NodeListing(out, 8, "##VNODE")
        .Time("PlayTime:      ", vob.GetPlayTime())
        .Value("LBN:           ", vob.GetLBN())
        .Value("VOBID:         ", vob.GetVOBID())
        .Value("TimeOffset:    ", vob.GetTimeOffset())
        .Value("AudioBound:    ", int{vob.GetAudioBound()})
        .Value("AngleNumber:   ", int{vob.GetAngleNumber()});
    // The gaps belong to the VOB as a whole and are listed ahead of its cells, at the same indent
    // as these.
    for (const AudioGap& gap : vob.GetAudioGaps()) ListAudioGap(out, gap);
    for (const CCellNode& cell : vob.GetCells()) out << cell;
    return out;
}

std::ostream& operator<<(std::ostream& out, const CBlockNode& block) {
    NodeListing(out, 6, "##BLOCK").Value("BlockType: ", static_cast<int>(block.GetBlockType()));
    for (const CVNode& vob : block.GetVNodes()) out << vob;
    return out;
}

// The VOB set has no heading of its own; its blocks follow directly on whatever was printed
// before, and an empty set prints nothing.
std::ostream& operator<<(std::ostream& out, const CVOBSNode& vobs) {
    for (const CBlockNode& block : vobs.GetBlockNodes()) out << block;
    return out;
}

// Walks the tree from language units down to cells, indenting by two more columns at each level: 6
// for a unit, 8 for a chain, 10 for a program and 12 for its cells.
std::ostream& operator<<(std::ostream& out, const NavNode& nav) {
    for (const LUNode& unit : nav.GetLUNodes()) {
        NodeListing(out, 6, "##LU").Value("LangCode: ", unit.GetLangCode());
        for (const PGCNode& pgc : unit.GetPGCNodes()) {
            NodeListing(out, 8, "##PGC")
                .Value("Ref:      ", pgc.GetRef())
                .Value("TitleNum: ", pgc.GetTitleNum());
            for (const PGNode& program : pgc.GetPGNodes()) ListProgram(out, program);
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const CVideoNode& video) {
    const DomainInfo& info = video.GetInfo();
    NodeListing(out, 6, "##INFO")
        .Value("VideoFormat:          ", static_cast<int>(info.VideoFormat))
        .Value("AspectRatio:          ", static_cast<int>(info.AspectRatio))
        .Value("DisplayMode:          ", info.DisplayMode)
        .Value("Line21Switch1:        ", info.Line21Switch1)
        .Value("Line21Switch2:        ", info.Line21Switch2)
        .Value("HorizontalResolution: ", info.HorizontalResolution)
        .Value("VerticalResolution:   ", info.VerticalResolution);
    // Navigation comes before the VOBs, so the IDs in the cell references can be looked up in the
    // blocks further down.
    return out << video.GetNavNode() << video.GetVOBS();
}

// The video manager has a menu and no title part, so one video node follows its settings.
std::ostream& operator<<(std::ostream& out, const CVMGNode& manager) {
    ListDomain(out, "##VMG", manager);
    return out << "    ##VMGM\n" << manager.GetMenu();
}

// The headings of the two video nodes tell them apart, since both print the same kind of listing
// below.
std::ostream& operator<<(std::ostream& out, const CVTSNode& title_set) {
    ListDomain(out, "##VTS", title_set);
    return out << "    ##VTSM\n" << title_set.GetMenu() << "    ##VTS_TT\n" << title_set.GetTitle();
}

// Starts the listing of the whole plan: volume settings, then the video manager, then the title
// sets in plan order. Everything below is reached through the operators above. The output is
// written as the walk goes on, so if a reference fails to resolve, the part listed up to then is
// already in the stream.
std::ostream& operator<<(std::ostream& out, const CVolumePlan& plan) {
    NodeListing(out, 0, "##Volume")
        .Value("DiskEncryptStatus: ", static_cast<int>(plan.GetDiskEncryptStatus()))
        .Value("BaseDirectory:     ", plan.GetBaseDirectory());
    out << plan.GetVMGNode();
    for (const CVTSNode& title_set : plan.GetVTSNodes()) out << title_set;
    return out;
}
