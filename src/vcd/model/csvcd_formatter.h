#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/ref_ptr.h"
#include "model/project/root/zr_editor.h"

class AVTree;
class EntryPointEditor;
class ListIDEditor;
class PGCEditor;
class SVCDPackInfo;
class SVCDTrackPackContext;
class SVCDVolumePlan;
class Tickler;

/// The model of a Video CD 2.0 or Super Video CD made from a project: it fills the project's "SVCD"
/// description from the program chains, plans every track into packs, places everything on the disc, and
/// writes the information files and the tracks through its `SVCDVolumePlan`. A project of type SVCD makes a
/// Super Video CD, any other a Video CD.
///
/// The passes run once each, in the order declared below. Sectors are absolute: the first of the disc's
/// program area is 0, and the information files start at 150.
class CSVCDFormatter {
public:
    /// A program chain's position in the project's array; all ones for none.
    static constexpr std::uint32_t kNoPGC = 0xFFFFFFFF;

    explicit CSVCDFormatter(AVTree* tree);
    explicit CSVCDFormatter(const ZREditor& project);
    virtual ~CSVCDFormatter();
    CSVCDFormatter(const CSVCDFormatter&) = delete;
    CSVCDFormatter& operator=(const CSVCDFormatter&) = delete;

    // The passes.

    /// One "SVCDTrack" for each segment play item and each MPEG track.
    std::int32_t CreateSVCDTracks();
    /// Plans the packs of every track; answers the result of the last track's planning.
    std::int32_t PlanTracks(Tickler& tickler);
    std::uint32_t GetTotalSectors() const;
    /// The play lists, the selection lists and their offsets and links.
    void BuildPlaySequence();
    /// The start of every track and entry point, then the information files.
    void AssignSectors(Tickler& tickler);
    void WriteInformationFiles(Tickler& tickler);
    void WriteTracks(Tickler& tickler);

    /// The packing context of the MPEG file of that name in the volume. Throws when no track has the name.
    ref_ptr<SVCDTrackPackContext> OpenTrackStream(const std::string& file_name);

    /// The name on the disc: the one that the user gave it or the project file's, as on every road to the
    /// disc, or else the default name of the kind of disc.
    static std::string VolumeNameOf(const ZREditor& project);

    const ZREditor& GetProject() const { return project_; }
    SVCDVolumePlan& GetVolumePlan() const { return *plan_; }
    bool IsSuperVideoCD() const { return is_svcd_; }

    // What the passes ask of the project.

    /// The buttons of a menu program chain; 0 for any other.
    std::uint32_t CountButtons(const PGCEditor& pgc) const;
    std::uint32_t CountMenusWithButtons() const;
    /// By the program chain's name; `kNoPGC` when the project has none of that name.
    std::uint32_t GetPGCIndex(const PGCEditor& pgc) const;
    bool IsStillTitle(const PGCEditor& pgc) const;
    bool HasLinkedMenus() const;
    /// The list-identifier element of the first selection list of the program chain; invalid for none.
    ListIDEditor GetListIDForPGC(const PGCEditor& pgc) const;

    /// The title-set menu whose button leads to an entry point; invalid for none.
    PGCEditor FindMenuForEntry(const PGCEditor& title, const EntryPointEditor& entry) const;

private:
    void AddTracksForPGC(const PGCEditor& pgc, std::uint32_t pgc_index);
    /// What the chain's first pictures are: high-resolution stills or not, and their lines.
    struct ChainPicture {
        bool high_res = false;
        std::int32_t height = 0;
    };
    ChainPicture PictureOf(const PGCEditor& pgc) const;
    /// A play item for each still or the motion segment of the chain.
    void AddSegmentItems(const PGCEditor& pgc, std::uint32_t pgc_index, const ChainPicture& picture);
    /// One movie track for the chain, with its entry points.
    void AddMovieTrack(const PGCEditor& pgc, std::uint32_t pgc_index, const ChainPicture& picture);
    /// The audio tracks of the chain that its disc track carries, from the first on: a Super Video CD has
    /// room for two audio streams, a Video CD for one. A track without segments ends them.
    std::uint32_t AudioStreamCount(const PGCEditor& pgc) const;
    /// The codes of the info files for the audio of the chain and the disc's MPEG kind. A Super Video CD
    /// counts its audio streams; a Video CD's 2 is stereo.
    std::uint32_t AudioCode(const PGCEditor& pgc) const { return is_svcd_ ? AudioStreamCount(pgc) : 2; }
    std::uint32_t MpegTypeCode() const { return is_svcd_ ? 1 : 0; }
    /// The scan points of the planned MPEG tracks, which SEARCH.DAT holds.
    std::size_t ScanPointCount() const;

    // Per track of "SVCDTracks", as the planning pass found them: the sector offsets of the entry points and
    // of the scan points from the track's start, the packs, and the two lists of pack indexes that the packs
    // of a Super Video CD point to.
    std::vector<std::vector<std::uint32_t>> entry_lists_;
    std::vector<std::vector<std::uint32_t>> scan_lists_;
    std::vector<std::vector<SVCDPackInfo>> pack_lists_;
    std::vector<std::vector<std::uint32_t>> index_lists_a_;
    std::vector<std::vector<std::uint32_t>> index_lists_b_;

    ZREditor project_;
    std::unique_ptr<SVCDVolumePlan> plan_;
    bool is_svcd_ = false;
    std::uint32_t segment_item_count_ = 0;
    std::uint32_t track_count_ = 0;
};
