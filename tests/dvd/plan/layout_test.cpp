/*
 * Tests where a volume plan puts its files on the disc and how many sectors they take. The fixture
 * fills a plan with artificial title sets that have pack counts but no media; Place then assigns
 * numbers and sectors, and LayOut writes the result as directory entries into a separate image
 * tree, from which the tests read it back. Place has to run before LayOut and before names or
 * positions are asked for. Further tests cover the disc budget, protection marks and the output
 * folder.
 */
#include "core/errors/edit_disc_errors.h"
#include "core/errors/plan_messages.h"
#include "core/tree/av_tree.h"
#include "dvd/plan/layout/disc_budget.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/planner_fixture.h"
#include "model/image/dir_entry.h"
#include "model/image/image_additions.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using testing::ElementsAre;

constexpr std::uint32_t kFirstSector = 8192;

class LayoutTest : public testing::Test {
protected:
    // Returns the tree that it was given, so that the status can be set inside the initialiser of
    // `plan_`, before the plan is constructed.
    static AVTree* Encrypted(AVTree& tree) {
        ZREditor(&tree, {}).GetVolInfo().SetDiscEncryptionStatus(
            DDPMasterDefs::eDiscEncryptionStatus::Encrypted);
        return &tree;
    }

    LayoutTest() { layout_.GetVMG().SetIFOSectors(12); }

    /// With an IFO of 10 sectors, and a block of one cell for each size.
    TitleSetLayout& AddTitleSet(const std::string& name, const std::vector<std::uint32_t>& blocks) {
        // The plan node and the layout record are separate objects that are tied together by
        // `name`.
        CVOBSNode& vobs = plan_.AppendVTS(name).GetTitle().GetVOBS();
        TitleSetLayout& record = layout_.GetOrAddVTS(name);
        for (const std::uint32_t packs : blocks) {
            // Read before the block is appended, the pack count is the sector at which the new
            // title starts. Blocks of 1,000,000, 900,000 and 900,000 packs give boundaries at
            // 1,000,000 and 1,900,000, and none at 0.
            if (!vobs.IsEmpty()) record.AddTitleBoundary(vobs.GetPackCount());
            // All packs of a block sit in a single VOBU of a single cell, so the start of a block
            // is the one place in it where a cell starts.
            vobs.AppendBlock(BlockType::Contiguous)
                .AppendVNode()
                .AppendCell()
                .AppendVOBU()
                .SetPackCount(packs);
        }
        record.SetIFOSectors(10);
        record.SetTitleVOBSectors(vobs.GetPackCount());
        return record;
    }

    // Both sides must know of the file: the record holds its path, the layout the sector where it
    // lies on the disc.
    void Keep(TitleSetLayout& record, const std::string& path, std::uint32_t sector) {
        record.SetExistingFile(path);
        layout_.NoteExistingFile(path, sector);
    }

    // The layer count is set first because the placement limits are computed from the project's
    // settings.
    void PlaceOnTwoLayers() {
        plan_.GetZREditor().GetVolInfo().SetDiscLayerCount(DDPMasterDefs::eDiscLayerCount::Dual);
        const PlacementLimits limits = GetPlacementLimits(plan_.GetZREditor());
        layout_.Place(limits.first_sector, limits.end_sector, false, limits.layer_break);
    }

    Image::DirEntryArray VideoFolder() const {
        return root_.GetDirEntryArray().GetByName("VIDEO_TS").GetDirEntryArray();
    }

    /// "name sectors@extent" of each file.
    std::vector<std::string> LayOut() const {
        // The listing is read back from the image tree, so it shows what LayOut stored there and
        // in which order.
        plan_.LayOut(root_);
        std::vector<std::string> files;
        for (const Image::DirEntry& file : VideoFolder()) {
            files.push_back(file.GetFileName() + ' ' + std::to_string(file.GetSectors()) + '@' +
                            std::to_string(file.GetExtent()));
        }
        return files;
    }

    // The order of the members matters: `root_` refers to `image_`, `plan_` is built on
    // `project_`, and `layout_` is a reference into `plan_`.
    test::CapturedDiagnostics silence_;
    AVTree project_;
    AVTree image_;
    const Image::DirEntryInfo root_{&image_};
    CVolumePlan plan_{Encrypted(project_)};
    VIDEOTSLayout& layout_ = plan_.GetVIDEOTSLayout();
};

TEST(DiscBudget, InformationFilesGrowWithTheirMenusTablesAndPointers) {
    AVTree tree;
    const ZREditor project(&tree, {});
    for (int i = 0; i < 2; ++i) project.AddVTS();
    EXPECT_EQ(VMGIBlocks(project), 3u);
    EXPECT_EQ(VMGI_BUPBlocks(project), 19u);

    for (int i = 0; i < 3; ++i) project.AddVTS();
    // With five title sets, a menu language and the PTL flag the file is expected to grow from 3
    // blocks to 21.
    project.GetVMG().FindMenuLU(0x656E, true);
    project.GetVMG().GetOverview().SetInitialHasPTL(true);
    EXPECT_EQ(VMGIBlocks(project), 9u + 3 + 9);

    const VTSEditor title_set = project.GetVTS(0);
    EXPECT_EQ(VTSIBlocks(project, 0), 5u);
    title_set.FindMenuLU(0x656E, true);
    const std::pair<int, std::uint32_t> kPointers[] = {{9, 11}, {12, 23}};
    for (const auto& [pointers, blocks] : kPointers) {
        // Pointers accumulate over the cases: the second one adds three to the nine that are
        // already there.
        while (title_set.GetTitleSRPCount() < static_cast<std::uint32_t>(pointers))
            title_set.GetTitleSRPArray().Append();
        EXPECT_EQ(VTSIBlocks(project, 0), blocks) << pointers;
        EXPECT_EQ(VTSI_BUPBlocks(project, 0), blocks) << pointers;
    }

    EXPECT_EQ(UDFOverheadBlocks(4, false), 298u);
    EXPECT_EQ(UDFOverheadBlocks(4, true), 301u);
    // The factor by which a stream grows in packs of 2048 bytes: with 2005 bytes of video in a
    // pack it is about 1.021.
    EXPECT_DOUBLE_EQ(PESOverhead(ETrackType::Video), 2048.0 / 2005);
    EXPECT_DOUBLE_EQ(PESOverhead(ETrackType::Audio), 2048.0 / 2016);
    EXPECT_DOUBLE_EQ(PESOverhead(ETrackType::Subpicture), 2048.0 / 2010);
    EXPECT_EQ(PESOverhead(ETrackType::Highlight), 0.0);
}

TEST_F(LayoutTest, TitleSetsAreNumberedByNameWhateverTheirOrderInThePlan) {
    const TitleSetLayout& b = AddTitleSet("b", {1'200'000});
    TitleSetLayout& a = AddTitleSet("a", {9'000});
    // The file name contains the number of the title set, which is unknown until Place has run.
    EXPECT_QK_X(a.GetIFOFileName(), msg::kLayoutNotReady);
    // The end sector of 100 lies below the first sector; with nothing kept from a disc, Place is
    // expected to accept it.
    layout_.Place(kFirstSector, 100, false, 0);

    EXPECT_EQ(a.GetIFOFileStart(), 8232u);
    EXPECT_EQ(b.GetIFOFileStart(), a.GetBUPFileStart() + 10);
    // "b" was appended first, but "a" sorts before it, so node 0 has number 2.
    EXPECT_EQ(plan_.GetVTSNodes()[0].GetVTSN(), 2u);
    EXPECT_EQ(plan_.GetLayoutVTSIndex(1).GetName(), "a");

    // The first call is there to be repeated: laying out twice must not leave double entries.
    LayOut();
    // The 1,200,000 sectors are split into files of at most 524,272, just below 1 GiB: twice
    // 524,272 and a rest of 151,456. The extents are 0 in this layout.
    EXPECT_THAT(LayOut(), ElementsAre("VIDEO_TS.IFO 12@0", "VIDEO_TS.BUP 12@0", "VTS_02_0.IFO 10@0",
                                      "VTS_02_1.VOB 524272@0", "VTS_02_2.VOB 524272@0",
                                      "VTS_02_3.VOB 151456@0", "VTS_02_0.BUP 10@0", "VTS_01_0.IFO 10@0",
                                      "VTS_01_1.VOB 9000@0", "VTS_01_0.BUP 10@0"));
    EXPECT_EQ(VideoFolder().GetByName("VTS_01_1.VOB").GetFileType(), 0x6456564Fu);

    a.SetMenuVOBSectors(500);
    layout_.Place(kFirstSector, 100, true, 0);
    EXPECT_EQ(a.GetGrowthReserve(), 6u + 7'692);
    // IFO, menu, title and BUP sectors add up to 10 + 500 + 9,000 + 10 = 9,520, so the allocation
    // is 16 larger than the contents, plus the growth reserve of 7,698.
    EXPECT_EQ(a.GetAllocatedSectors(), 7'698u + 9'536);
}

TEST_F(LayoutTest, TheLayerBreakFallsOnTheStartOfACell) {
    const TitleSetLayout& small = AddTitleSet("a", {50'000});
    const TitleSetLayout& feature = AddTitleSet("b", {1'000'000, 900'000, 900'000});
    PlaceOnTwoLayers();
    LayOut();

    const auto [file, offset] = plan_.GetZREditor().GetVolInfo().GetLayerBreakPosition();
    // The third cell starts 1,900,000 sectors into the VOBs. Three full files hold 1,572,816 of
    // them, so the break is 327,184 sectors into the fourth.
    EXPECT_EQ(file, "VTS_02_4.VOB");
    EXPECT_EQ(VideoFolder().GetByName(file).GetExtent() + offset, 2'084'960u);
    // This puts the VOBs of "b" at 184,960, although "a" needs little more than 50,000 sectors
    // from 8,232: room is left between the two sets to bring a cell start onto the break.
    EXPECT_EQ(feature.GetVOBFileStart(1) + 1'900'000, 2'084'960u);
    EXPECT_EQ(small.GetIFOFileStart(), 8232u);

    // Placing again without a layer break must also forget the earlier one.
    layout_.Place(kFirstSector, 5'000'000, false, 0);
    EXPECT_EQ(layout_.LocateLayerBreak(), std::nullopt);
}

TEST_F(LayoutTest, TheFirstLayerOfASmallDiscEndsWithItsLastWholeECCBlock) {
    plan_.GetZREditor().GetVolInfo().SetDiscDiameter(DDPMasterDefs::eDiscDiameter::EightCm);
    const TitleSetLayout& feature = AddTitleSet("a", {400'000, 400'000});
    PlaceOnTwoLayers();
    // 649,408 is a multiple of 16, the number of sectors in an ECC block; the second cell has to
    // start exactly there.
    EXPECT_EQ(feature.GetVOBFileStart(1) + 400'000, 649'408u);
}

TEST_F(LayoutTest, RefusesWhatCannotBeSpreadOverTwoLayers) {
    // One cell of 2,500,000 sectors has no cell start inside it that could serve as the layer
    // break.
    TitleSetLayout& seamless = AddTitleSet("a", {2'500'000});
    EXPECT_THROW(PlaceOnTwoLayers(), EditDisc::errMustSetLayerBreak);

    Keep(seamless, "VTS_01_1.VOB", 20'000);
    EXPECT_THROW(PlaceOnTwoLayers(), EditDisc::errInconsistantDisc);
    EXPECT_THROW(layout_.Place(kFirstSector, 4'000'000, true, 2'000'000), EditDisc::errNoDualLayerEOD);
    // A break at 8,200 leaves 8 sectors after the first one, fewer than the 12 of the manager's
    // IFO.
    EXPECT_THROW(layout_.Place(kFirstSector, 4'000'000, true, 8'200), EditDisc::errVMGDoesNotFitOnLayer1);
}

TEST_F(LayoutTest, AnEditedDiscKeepsItsTitleVOBsUnderTheirNewNumber) {
    TitleSetLayout& added = AddTitleSet("new", {5'000});
    Keep(AddTitleSet("kept", {9'000}), "/media/disc/video_ts/vts_01_1.vob", 20'000);
    layout_.Place(kFirstSector, 50'000, true, 0);
    // The image has no entry yet for the VOB that is to be kept.
    EXPECT_THROW(LayOut(), EditDisc::errInconsistantDisc);

    // Removes what the refused run may have left, so that the entry of the existing disc stands
    // alone.
    VideoFolder().Clear();
    const Image::DirEntry on_disc = VideoFolder().Append();
    on_disc.SetFileName("VTS_01_1.VOB");
    on_disc.SetOriginalName("VTS_01_1.VOB");
    on_disc.SetExtent(20'000);
    on_disc.SetSectors(9'000);
    // The kept VOBs stay at 20,000 with their new IFO in the 10 sectors before them. The added set
    // fits in front of them and becomes number 1, so the kept file changes from 01 to 02, although
    // "kept" sorts before "new".
    EXPECT_THAT(LayOut(), testing::IsSupersetOf({"VTS_01_1.VOB 5000@8272", "VTS_02_0.IFO 10@19990",
                                                 "VTS_02_1.VOB 9000@20000"}));
    EXPECT_TRUE(on_disc.GetSkipExtent());

    // The larger gap, behind the kept files, is 20,974 sectors; with its padding a title set needs 58 more
    // than its VOBs, and a gap must be longer than what it takes.
    added.SetTitleVOBSectors(20'915);
    layout_.Place(kFirstSector, 50'000, true, 0);
    // The gap runs from 29,026 to 50,000. A set of 20,915 + 58 = 20,973 sectors fits; one sector
    // more equals the gap and is refused.
    EXPECT_EQ(added.GetStartSector(), 29'026u);
    added.SetTitleVOBSectors(20'916);
    EXPECT_THROW(layout_.Place(kFirstSector, 50'000, true, 0), EditDisc::errMustDefragmentThisDisc);
    added.SetTitleVOBSectors(25'000);
    EXPECT_THROW(layout_.Place(kFirstSector, 50'000, true, 0), EditDisc::errMustDefragmentThisDisc);
}

TEST_F(LayoutTest, ProtectionMarksAreReplacedAtEachPlan) {
    const VTSEditor title_set = plan_.GetZREditor().AddVTS();
    const VideoAttributeEditor video = title_set.GetTitleStreamAttributes().GetVideo();
    video.SetIsCopyrighted(true);
    video.SetCss(true);
    // Uses the name of the project's title set, which links the plan to the video attributes set
    // above.
    AddTitleSet(title_set.Name(), {100});
    layout_.Place(kFirstSector, 40'000, false, 0);

    const Image::ImageAdditions additions = plan_.GetZREditor().GetImageScript().GetImageAdditions();
    additions.Append().SetFileName("README.TXT");
    plan_.AddFileEntries(additions);
    EXPECT_TRUE(additions.Find("VTS_01_9.VOB", Image::NameMatch::Exact).GetIsCopyright());
    EXPECT_FALSE(additions.Find("VTS_01_0.IFO", Image::NameMatch::Exact).GetIsCopyright());
    EXPECT_TRUE(additions.Get(0).GetHasSectorHeaders());

    video.SetCss(false);
    plan_.AddFileEntries(additions);
    // The README entry stays, and the 15 marks of the first run are replaced; had they been kept,
    // there would be 31 entries.
    EXPECT_EQ(additions.Size(), 1u + 3 + 12);
    EXPECT_FALSE(additions.HasCssFiles());
}

TEST_F(LayoutTest, TheDiscNameCannotLeadOutOfTheOutputFolder) {
    const test::TempDir folder;
    const std::pair<const char*, const char*> kCases[] = {
        {"Film", "Film/VIDEO_TS"}, {"", "VIDEO_TS"}, {"..", "_/VIDEO_TS"}, {"../a\\b", ".._a_b/VIDEO_TS"}};
    // Both kinds of slash become underscores, and a name of two dots becomes a single one, so the
    // result stays a single folder below the output folder.
    for (const auto& [name, path] : kCases) {
        plan_.SetOutputFolder(FileSpec(folder.Path()), name, true);
        EXPECT_EQ(plan_.GetVideoTSPath(), folder / path);
        EXPECT_TRUE(FileSpec(plan_.GetAudioTSPath()).IsDirectory());
    }
}

}  // namespace
