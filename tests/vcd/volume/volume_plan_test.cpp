#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "model/image/dir_entry.h"
#include "model/project/svcd/svcd_editor.h"
#include "sessions/movie_fixture.h"
#include "vcd/volume/info_file_set.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

/// A volume of two segment items and two sequence tracks, in the order item, track, item, track.
class VolumePlan : public MovieFixture {
protected:
    SVCDVolumePlan& MakePlan(eProjectType type) {
        root.SetProjectType(type);
        const SVCDEditor disc = root.GetSVCD();
        for (const auto& [item, sectors] :
             {std::pair{true, 100u}, {false, 1000u}, {true, 301u}, {false, 500u}}) {
            const SVCDTrackEditor track = disc.AddTrack();
            track.SetIsSPItem(item);
            track.SetNoOfSectors(sectors);
        }
        disc.SetPSDSize(2048);
        disc.SetPSD_XSize(2049);
        disc.SetSearchSectors(3);
        disc.SetTracksSectors(1);
        plan_.emplace(root);
        const FileSpec folder(Path("out"));
        plan_->Init(&folder, "disc");
        return *plan_;
    }

    /// Name and sectors of every file, folder by folder.
    std::vector<std::string> Listing() {
        AVTree tree;
        const Image::DirEntryInfo image{&tree};
        plan_->AddFileEntries(image);
        plan_->AddFileEntries(image);  // adds nothing more
        EXPECT_EQ(image.GetFileName(), "disc");
        std::vector<std::string> lines;
        const Image::DirEntryArray folders = image.GetDirEntryArray();
        for (std::uint32_t f = 0; f < folders.Size(); ++f) {
            const Image::DirEntry folder = folders.At(f);
            EXPECT_TRUE(folder.GetIsDirectory());
            lines.push_back(folder.GetFileName() + "/");
            const Image::DirEntryArray files = folder.GetDirEntryArray();
            for (std::uint32_t n = 0; n < files.Size(); ++n) {
                const Image::DirEntry file = files.At(n);
                lines.push_back(file.GetFileName() + " " + std::to_string(file.GetSectors()) + " " +
                                std::to_string(file.GetSectorSize()));
            }
        }
        return lines;
    }

    std::optional<SVCDVolumePlan> plan_;
};

TEST_F(VolumePlan, AVideoCDNamesItsFilesAndDescribesThemToTheImage) {
    const SVCDVolumePlan& plan = MakePlan(eProjectType::VCD);
    EXPECT_EQ(plan.GetSequenceTrackName(0), "AVSEQ01.DAT");
    EXPECT_EQ(plan.GetSegmentItemName(0), "ITEM0001.DAT");
    EXPECT_EQ(plan.GetSequenceTrackPath(1), Path("out/disc/MPEGAV/AVSEQ02.DAT"));
    EXPECT_EQ(plan.GetSegmentItemPath(4), Path("out/disc/SEGMENT/ITEM0005.DAT"));
    // Each file of the play sequence has the sectors it fills, at least one.
    EXPECT_THAT(Listing(), testing::ElementsAre("VCD/", "INFO.VCD 1 2048", "ENTRIES.VCD 1 2048",
                                                "LOT.VCD 32 2048", "PSD.VCD 1 2048", "MPEGAV/",
                                                "AVSEQ01.DAT 1000 2324", "AVSEQ02.DAT 500 2324", "SEGMENT/",
                                                "ITEM0001.DAT 100 2324", "ITEM0002.DAT 301 2324", "EXT/",
                                                "LOT_X.VCD 32 2048", "PSD_X.VCD 2 2048"));
}

TEST_F(VolumePlan, ASuperVideoCDKeepsItsSearchAndTrackTablesBesideTheInformation) {
    const SVCDVolumePlan& plan = MakePlan(eProjectType::SVCD);
    EXPECT_EQ(plan.GetSequenceTrackPath(0), Path("out/disc/MPEG2/AVSEQ01.MPG"));
    EXPECT_EQ(plan.GetSegmentItemName(1), "ITEM0002.MPG");
    EXPECT_THAT(Listing(),
                testing::ElementsAre("SVCD/", "INFO.SVD 1 2048", "ENTRIES.SVD 1 2048", "LOT.SVD 32 2048",
                                     "PSD.SVD 1 2048", "SEARCH.DAT 3 2048", "TRACKS.SVD 1 2048", "MPEG2/",
                                     "AVSEQ01.MPG 1000 2324", "AVSEQ02.MPG 500 2324", "SEGMENT/",
                                     "ITEM0001.MPG 100 2324", "ITEM0002.MPG 301 2324", "EXT/"));

    plan.SetAuthoringScriptLocation();
    EXPECT_EQ(root.GetAuthoringScriptSpec().FullPath(), Path("out/build.zr"));
}

/// INFO, ENTRIES and LOT take 34 sectors on both discs; behind PSD come LOT_X and PSD_X, or SEARCH.DAT with
/// its 13 bytes and three a scan point and TRACKS.SVD with its 11 bytes and four a track, in whole sectors.
TEST(InfoFileSectors, CountEveryFileOfTheDiscAsItsWriterWillMakeIt) {
    const struct {
        bool svcd;
        InfoFileSizes sizes;
        std::uint32_t sectors;
    } cases[] = {
        {false, {.psd_bytes = 49288, .psd_x_bytes = 139048, .scan_points = 700}, 34 + 25 + 32 + 68},
        {false, {.psd_bytes = 8, .psd_x_bytes = 8}, 34 + 1 + 32 + 1},
        {true, {.psd_bytes = 233848, .psd_x_bytes = 139048, .mpeg_tracks = 1}, 34 + 115 + 1 + 1},
        {true, {.psd_bytes = 8, .scan_points = 678, .mpeg_tracks = 98}, 34 + 1 + 1 + 1},
        {true, {.psd_bytes = 8, .scan_points = 679, .mpeg_tracks = 98}, 34 + 1 + 2 + 1},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(InfoFileSectorsOnDisc(row.svcd, row.sizes), row.sectors)
            << row.svcd << " " << row.sizes.psd_bytes << " " << row.sizes.scan_points;
    }
}

}  // namespace
