/*
 * Builds image scripts from a project tree and checks what lands in the options, the image info,
 * the source folders and the additions. A test writes to the volume, the video manager or the
 * folder slots, runs the setup, and reads the result through editors that were fetched before the
 * setup ran. The setup may be repeated on the same tree, so several tests change one input between
 * runs and check that the earlier result doesn't linger.
 */
#include "model/image/image_script.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/errors/image_messages.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "schema/deduva/ats.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/trees.h"

namespace Image {
namespace {

// The order of the members matters, since each editor is fetched from one declared above it:
// `tree`, then `project`, then `volume` and `script`, then `options` and `folders`. They are const
// and yet are written through, because the values live in the tree and not in the editor.
class ImageScriptTest : public testing::Test {
protected:
    ImageScriptTest() { project.UseStaticStorage(AVTreeNode::kRecursiveStorage); }

    // What the setup returns is dropped here at once. It keeps the ROM folder among the sources
    // while it lives, so a test that looks for that folder must hold the result itself.
    void SetUpScript() const { static_cast<void>(script.SetupFromProject(project, 0)); }
    FileSpec MakeFolder(const std::string& name) const {
        std::filesystem::create_directories(temp / name);
        return FileSpec(temp / name);
    }

    test::CapturedDiagnostics diagnostics;
    test::TempDir temp;
    AVTree tree;
    const ZREditor project{&tree, {}};
    const VolInfoEditor volume = project.GetVolInfo();
    const ImageScript script = project.GetImageScript();
    const ImageOptions options = script.GetImageOptions();
    const ImageFolders folders = script.GetImageSource().GetImageFolders();
};

TEST_F(ImageScriptTest, TakesTheSettingsOfATwoLayerDVD) {
    volume.SetDiscName_W(u"TESTDISC");
    volume.GetPrimaryVolumeDescriptor().SetPublisherIdentifier("Éditions");
    volume.SetDiscLayerCount(DDPMasterDefs::eDiscLayerCount::Dual);
    volume.GetLayerBreak().SetFileName("VTS_01_2.VOB");
    volume.GetLayerBreak().SetLBN(77);
    volume.SetImageSize(9'000'000'000);
    // 2048 x 2,200,000 is 4,505,600,000, more than 32 bits hold, so the product needs the `ull`.
    // The setup turns it back into 2,200,000 sectors.
    volume.SetLayer1StartByte(2048ull * 2'200'000);
    // A stored sector size of zero has to come out as 2048. The sector count of the first layer,
    // checked below, depends on that replacement.
    volume.SetSectorSize(0);
    project.GetVMG().SetPlayableRegions(0xFE);
    SetUpScript();

    EXPECT_EQ(options.GetVolumeId(), u"TESTDISC");
    EXPECT_EQ(options.GetVolumeSetId(), u"TESTDISC");
    EXPECT_EQ(options.GetPublisherId(), u"Éditions");
    EXPECT_TRUE(options.GetBuildUDF());
    const MasterOptions master = options.GetMasterOptions();
    EXPECT_EQ(master.GetPlayableRegions(), 0xFEu);
    EXPECT_EQ(master.GetProtocolVersion(), DDPMasterDefs::eDDVVersion::DDP210);
    EXPECT_TRUE(master.GetLayerOptions().GetIsOppositeTrackPath());
    EXPECT_EQ(master.GetLayerOptions().GetLayerBreakFileName(), "VTS_01_2.VOB");
    EXPECT_EQ(master.GetLayerOptions().GetLayerBreakLogicalBlock(), 77u);
    EXPECT_EQ(script.GetImageInfo().GetTransferByteCount(), 9'000'000'000u);
    EXPECT_EQ(script.GetImageInfo().GetSectorSize(), 2048u);
    EXPECT_EQ(script.GetImageInfo().GetFirstLayerSectorCount(), 2'200'000u);
}

TEST_F(ImageScriptTest, AVideoCDHasISO9660Alone) {
    // Switched on beforehand, so that the check below shows the setup clearing it and not just a
    // default of false.
    options.SetBuildJoliet(true);
    volume.SetProjectType(eProjectType::VCD);
    SetUpScript();

    EXPECT_EQ(script.GetProjectType(), eProjectType::VCD);
    EXPECT_FALSE(options.GetBuildUDF() || options.GetBuildJoliet());
    EXPECT_TRUE(options.GetUseLongFileNames());
}

TEST_F(ImageScriptTest, OnlyAnAudioDiscMayBarEveryRegion) {
    project.GetVMG().SetPlayableRegions(0xFF);
    // The setup fails as long as the audio zone has no title set. With one appended, the same 0xFF
    // is accepted and arrives in the master options as 0, whereas the two-layer test sees 0xFE
    // arrive unchanged.
    EXPECT_QK_X(SetUpScript(), msg::kInvalidRegionCodes);

    project.GetAudioZone().GetATSArray().Append();
    SetUpScript();
    EXPECT_EQ(options.GetMasterOptions().GetPlayableRegions(), 0u);
}

TEST_F(ImageScriptTest, TheROMFolderIsASourceForOnePlanOnly) {
    volume.SetDVDROMPath(temp / "extras");
    // The path is set but the folder doesn't exist yet, and that alone stops the setup.
    EXPECT_QK_X(SetUpScript(), msg::kRomDataFolderMissing);

    const FileSpec extras = MakeFolder("extras");
    // `rom_folder` dies at the end of each round and takes the sixth folder with it. If it left
    // the folder behind, the second round would count seven.
    for (int plan = 0; plan < 2; ++plan) {
        const auto rom_folder = script.SetupFromProject(project, 0);
        ASSERT_EQ(folders.Size(), 6u);
        EXPECT_TRUE(folders.Back().GetFile(FileSpec()).IsSameFileAs(extras));
        EXPECT_TRUE(folders.GetProjectSlot().IsEmpty());
    }
    EXPECT_EQ(folders.Size(), 5u);
}

TEST_F(ImageScriptTest, AnUnnamedDiscIsCalledAfterItsFirstSource) {
    // The comma runs the setup first and reads the volume name afterwards. No disc name is stored
    // until the last step, so until then each call derives the name anew from the sources.
    const auto volume_id = [&] { return SetUpScript(), options.GetVolumeId(); };
    EXPECT_EQ(volume_id(), u"DVDVolume");

    // The name of a folder is kept whole, dot included, while the script file `holiday.zr` below
    // loses its extension.
    folders.GetROMContentSlot().SetFile(MakeFolder("bonus.1"), FileSpec());
    EXPECT_EQ(volume_id(), u"bonus.1");

    project.SetAuthoringScriptSpec(FileSpec(temp / "holiday.zr"));
    // The project slot goes before the ROM content slot, which is still filled. Once the slot is
    // marked to be ignored, the name falls back to `bonus.1`.
    folders.GetProjectSlot().SetIsAuthoringScript(true);
    EXPECT_EQ(volume_id(), u"holiday");

    folders.GetProjectSlot().SetIgnoreThisEntry(true);
    EXPECT_EQ(volume_id(), u"bonus.1");

    // A stored disc name beats the sources, and its 40 characters are cut to 32.
    volume.SetDiscName_W(std::u16string(40, u'x'));
    EXPECT_EQ(volume_id(), std::u16string(32, u'x'));
}

TEST_F(ImageScriptTest, AnUnreadableImageSizeIsRepaired) {
    // The tree gives no sector size, so the byte count has to settle it: 204,800 is a multiple of
    // 2048 but not of 2054, and 205,400 of 2054 but not of 2048.
    for (const std::uint32_t sector_size : {2048, 2054}) {
        // Parsed again in each round, so the second size also meets an unrepaired tree.
        AVTree damaged =
            test::ParseTree(R"({ volInfo = { imageSize = "big"; layer1StartByte = 4096ULL; }; })");
        static_cast<void>(script.SetupFromProject(ZREditor(&damaged, {}), 100 * sector_size));

        EXPECT_EQ(script.GetImageInfo().GetTransferByteCount(), 100 * sector_size);
        EXPECT_EQ(script.GetImageInfo().GetSectorSize(), sector_size);
        // The layer start of 4096 bytes would make two sectors of 2048, but for this tree the
        // expected count is 0.
        EXPECT_EQ(script.GetImageInfo().GetFirstLayerSectorCount(), 0u);
    }
}

TEST_F(ImageScriptTest, ReferencesFollowAMovedProject) {
    const ImageSource source = script.GetImageSource();
    EXPECT_FALSE(source.HasFile() || options.HasTempDirectory() || options.GetTempDirectory({}).IsValid());

    test::WriteFile(temp / "old/disc.iso", "image");
    source.SetFile(FileSpec(temp / "old/disc.iso"), MakeFolder("old/project"));
    options.SetTempDirectory(MakeFolder("old/scratch"), MakeFolder("old/project"));
    // File, scratch folder and project folder move together, so their places relative to the
    // project stay the same. The references are found again only because they were stored against
    // the base given when they were set. An absolute path would still point into `old`.
    std::filesystem::rename(temp / "old", temp / "new");

    const FileSpec base(temp / "new/project");
    EXPECT_EQ(source.GetFile(base).FullPath(), temp / "new/disc.iso");
    EXPECT_TRUE(options.GetTempDirectory(base).IsSameFileAs(FileSpec(temp / "new/scratch")));

    // Setting an empty file clears the reference.
    source.SetFile(FileSpec(), base);
    EXPECT_FALSE(source.HasFile());
}

TEST_F(ImageScriptTest, TheFixedSlotsAreMadeOnDemand) {
    EXPECT_FALSE(IsEggEnabled(project));
    EXPECT_EQ(folders.Size(), 5u);
    folders.GetSlot(0).SetIncludeZR(zr_inclusions::Project);
    EXPECT_TRUE(IsEggEnabled(project));

    // The appended folder lands behind the five fixed ones, at index 5, so the fixed slots keep
    // their indices 1, 3 and 4 and asking for them adds nothing.
    folders.Append();
    EXPECT_EQ(folders.GetAddROMContentSlot().Index(), 1u);
    EXPECT_EQ(folders.GetVolumeSlot().Index(), 3u);
    EXPECT_EQ(folders.GetROMContentSlot().Index(), 4u);
    EXPECT_EQ(folders.Size(), 6u);
}

TEST_F(ImageScriptTest, AdditionsAnswerForAnyOfTheirFiles) {
    const ImageAdditions additions = script.GetImageAdditions();
    // An entry with nothing set must not count. The second entry then shows that one file with the
    // flag is enough for the whole array to answer yes.
    additions.Append();
    EXPECT_FALSE(additions.HasCssFiles() || additions.HasSectorHeaders());

    const FileInfo file = additions.Append();
    file.SetFileName("VTS_01_1.VOB");
    file.SetCssType(ProtectionSystemTypes::CssType1);
    file.SetHasSectorHeaders(true);
    EXPECT_TRUE(additions.HasCssFiles() && additions.HasCssType1Files() && additions.HasSectorHeaders());
    EXPECT_FALSE(additions.HasCssType2Files());
    EXPECT_EQ(additions.Find("vts_01_1.vob", NameMatch::IgnoreCase), file);
    // A name that isn't found gives an invalid editor and no exception.
    EXPECT_FALSE(additions.Find("vts_01_1.vob", NameMatch::Exact).IsValid());
}

}  // namespace
}  // namespace Image
