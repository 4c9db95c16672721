/*
 * Checks the Video CD and Super Video CD formatters without burning or reading a disc, plus the
 * packing of a drive identifier. The simpler tests build a formatter on a null pointer and ask it
 * for names. The archive tests lay out a volume tree by hand, run the session step on it, and then
 * read the results back from three places: the name map, the directory entries and the project
 * root.
 */
#include "vcd/formatter/cd_formatter.h"

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "devices/ostrem/ostrem_support.h"
#include "dvd/driver/formatter/cd_formatter_slot.h"
#include "model/image/device_identity.h"
#include "model/image/dir_entry.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/project/root/project_fixture.h"
#include "model/project/session_files/sf_editor.h"
#include "support/errors.h"

namespace {

// Derives from the real formatter and re-exports some of its members as public, so the tests call
// the production code directly and override nothing.
template <typename Base>
class Exposed : public Base {
public:
    Exposed() : Base(nullptr) {}
    using Base::create_archive_sessions;
    using Base::disc_file_name;
    using Base::get_own_folder_names;
};

// Appends an entry and returns a handle to it, so calls can be nested to build a path from the
// outside in. Folders keep the default of zero sectors.
Image::DirEntry AddChild(const Image::DirEntry& folder, const std::string& name, bool directory,
                         std::uint32_t sectors = 0) {
    const Image::DirEntry child = folder.GetDirEntryArray().Append();
    child.SetFileName(name);
    child.SetIsDirectory(directory);
    child.SetSectors(sectors);
    return child;
}

TEST(CDFormatters, NameTheFoldersOfTheirKindOfDisc) {
    const Exposed<Image::SVCDFormatter> svcd;
    EXPECT_EQ(svcd.disc_kind_name(), "SVCD");
    // The order is free, but a missing or additional folder fails the match.
    EXPECT_THAT(svcd.get_own_folder_names(),
                testing::UnorderedElementsAre("MPEG2", "SVCD", "SEGMENT", "EXT"));
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_EQ(vcd.disc_kind_name(), "VCD");
    EXPECT_THAT(vcd.get_own_folder_names(), testing::UnorderedElementsAre("MPEGAV", "VCD", "SEGMENT", "EXT"));
    // One string for the whole run.
    EXPECT_EQ(&vcd.segment_folder_name(), &svcd.segment_folder_name());
}

TEST(CDFormatters, AreWhatTheDriverMakesForVideoCDProjects) {
    const auto maker = Image::CDFormatterSlot::Instance().Get();
    // Stops the test here if the slot is empty, because the next lines dereference it.
    ASSERT_TRUE(maker);
    EXPECT_EQ((*maker)(eProjectType::SVCD, nullptr)->disc_kind_name(), "SVCD");
    EXPECT_EQ((*maker)(eProjectType::VCD, nullptr)->disc_kind_name(), "VCD");
}

TEST(CDFormatters, NumberTheNextFileOfASeries) {
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_EQ(vcd.disc_file_name("ITEM0001.DAT"), "ITEM0002.DAT");
    // The number grows to five digits rather than wrapping or being cut to four.
    EXPECT_EQ(vcd.disc_file_name("ITEM9999.DAT"), "ITEM10000.DAT");
}

TEST(CDFormatters, GiveNoArchiveOrModelBeforeTheDiscIsPlanned) {
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_THROW(vcd.GetVolumePlan(), QK_X);
}

class CDArchive : public RootTest {};

TEST_F(CDArchive, GivesEveryMPEGFileAHiddenSessionSizedForItsMap) {
    // Declared before the script that points to it, and so destroyed after it.
    AVTree script_tree;
    const Image::ImageScript script(EditorEmbryo::ForRoot(&script_tree));
    script.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetVolumeSlot();
    const Image::DirEntry volume = slot.GetDirEntry();
    volume.SetFileName("disc");
    // The sessions go below this folder pair, which has to exist before the call; the next test
    // leaves out the inner one and gets an error.
    AddChild(AddChild(volume, "Brisol", true), "Sources", true);
    const Image::DirEntry item = AddChild(AddChild(volume, "SEGMENT", true), "ITEM0001.DAT", false, 100);
    const Image::DirEntry track = AddChild(AddChild(volume, "MPEGAV", true), "AVSEQ01.DAT", false, 1000);
    AddChild(volume, "VCD", true);

    Exposed<Image::VCDFormatter> vcd;
    // The stale entry must be gone afterwards: the call replaces the map's content instead of
    // adding to it.
    Image::Formatter::ArchiveNameMap names{{"stale", "x"}};
    vcd.create_archive_sessions(root_, slot, names);

    EXPECT_EQ(names, (Image::Formatter::ArchiveNameMap{{"ITEM0001.DAT", "ITEM0001_DAT"},
                                                       {"AVSEQ01.DAT", "AVSEQ01_DAT"}}));
    // The handle taken before the call sees the path set during it. The path starts with the
    // volume's own name, and the dot of the file name becomes an underscore.
    EXPECT_EQ(item.GetMPEGMapPath(), "disc/Brisol/Sources/ITEM0001_DAT/ITEM0001_DAT.ses");
    const Image::DirEntry map = volume.FindByPath("disc/Brisol/Sources/AVSEQ01_DAT/AVSEQ01_DAT.ses");
    EXPECT_EQ(track.GetMPEGMapPath(), map.GetPathName());
    EXPECT_TRUE(map.GetHidden());
    // The size follows the MPEG file's length: 1000 sectors give 13 here, while the 100 of the
    // segment item give 9.
    EXPECT_EQ(map.GetSectors(), 5u + 8);
    EXPECT_EQ(volume.FindByPath("disc/Brisol/Sources/ITEM0001_DAT/ITEM0001_DAT.ses").GetSectors(), 1u + 8);
    EXPECT_EQ(map.GetFileType(), 0x53655353u);
    EXPECT_EQ(root_.GetSF("AVSEQ01_DAT").GetSFType(), SFType::ArchivedSlideshow);
}

TEST_F(CDArchive, NeedsTheArchiveFolders) {
    AVTree script_tree;
    const Image::ImageScript script(EditorEmbryo::ForRoot(&script_tree));
    script.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetVolumeSlot();
    AddChild(slot.GetDirEntry(), "Brisol", true);
    Exposed<Image::VCDFormatter> vcd;
    Image::Formatter::ArchiveNameMap names;
    EXPECT_QK_X(vcd.create_archive_sessions(root_, slot, names), msg::kInternalSoftwareError);
}

TEST(OstremSupport, TheDriveIdentifierHoldsTheBusAndTheTarget) {
    // The low byte of the bus lands in the top byte and the target in the next: 0x1234 and 0x56
    // give 0x3456 in the upper half. Transport and lun leave no trace.
    EXPECT_EQ(block_device::MakeOstremDriveID({.transport = 6, .bus = 0x1234, .target = 0x56, .lun = 0x78}),
              0x34560000u);
    // A bus of -1 keeps just its low byte, 0xFF, and doesn't spill into the target's bits.
    EXPECT_EQ(block_device::MakeOstremDriveID({.transport = 1, .bus = -1, .target = 0, .lun = 0}),
              0xFF000000u);
    EXPECT_EQ(block_device::GetOstremSDKHandle(), 0u);
}

}  // namespace
