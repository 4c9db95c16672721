#pragma once

#include <optional>

#include "model/project/pgc/pgc_editor.h"

class SRPArray;

/// What follows for a program chain from its tracks and the media that they play. Times are seconds.
namespace PGCStreamInfo {

/// The defaults are what a domain without video is taken to have.
struct VideoAttributes {
    bool ntsc = true;
    bool not_16x9 = true;
};

/// Those of the first listed program chain that has video. Throws `QK_X` if its stream is not available.
std::optional<VideoAttributes> GetSRPVideoAttributes(const SRPArray& srps, const PGCArray& pgcs);

/// A domain has one kind of video, so these answer for the program chain's whole domain.
VideoAttributes GetPGCVideoAttributes(const PGCEditor& pgc);
inline bool IsNTSC(const PGCEditor& pgc) { return GetPGCVideoAttributes(pgc).ntsc; }
inline bool IsNot16x9(const PGCEditor& pgc) { return GetPGCVideoAttributes(pgc).not_16x9; }
double GetFrameRate(const PGCEditor& pgc);
/// The duration of a frame.
double GetFrameSize(const PGCEditor& pgc);

/// How long the program chain plays, to the nearest field. A user play time may lengthen it, but shortens
/// only a timeline; on any other program chain, one that the tracks have outgrown is cleared.
double CalcPGCPlayTime(const PGCEditor& pgc);

/// The chapter in which a segment starts, and where the segment ends.
struct SegmentChapter {
    EntryPointEditor entry_point;
    bool ends_at_chapter_end = false;
    bool ends_in_chapter = false;  ///< At its end too.
};

/// Empty for a segment that starts at the end of the program chain or after it.
std::optional<SegmentChapter> FindSegmentEntryPoint(const PGCEditor& pgc, const SegmentEditor& segment);

}  // namespace PGCStreamInfo
