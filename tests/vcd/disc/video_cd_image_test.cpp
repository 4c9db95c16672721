/*
 * Builds a small Video CD or Super Video CD project through the image driver and checks the
 * resulting BIN, folder or recorded disc. MakeProject sets up the project, ScriptFor points its
 * image script at a destination, and Build plans, prepares and builds. The results are then read
 * by the checker in vcdcheck and by command-line tools such as cd-info and ffmpeg. Further tests
 * cover refusals, cancelling, a recorder simulated on a socket, and the recording layer's own
 * layout of a finished file set. Many expected numbers follow from the menu, the two titles and
 * the three buttons made here.
 */
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "core/errors/authoring_messages.h"
#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_file_system.h"
#include "devices/recording/padus_device_manager.h"
#include "dvd/driver/image.h"
#include "feedback/dided_status.h"
#include "macros/menus/menu_buttons.h"
#include "model/image/dir_entry.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "platform/clock.h"
#include "platform/scsi/scsi_device.h"
#include "schema/deduva/to_do.h"
#include "sessions/movie_fixture.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "support/vcd/cd_image.h"
#include "support/vcd/info_files.h"
#include "vcd/disc/recorded_file_set.h"
#include "vcd/formatter/cd_formatter.h"

namespace {

/// A motion menu of three buttons over two titles, A with a second entry point at 1 s and B, built through
/// the driver into a BIN, or a folder.
class VideoCDImage : public MovieFixture {
protected:
    void MakeProject(eProjectType type) {
        // The kind of disc also chooses the television standard, so the Super Video CD runs as
        // NTSC and the Video CD as PAL.
        const bool svcd = type == eProjectType::SVCD;
        root.SetProjectType(type);
        root.GetZROverview().SetIsNTSC(svcd);
        Import(Write("clip.mpg", svcd ? Clip("svcd.mpg", "-aspect 4:3 -target ntsc-svcd", "30000/1001")
                                      : Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")));
        const Streams clip = OpenStreams();
        const DVDStream still = ImportStill(svcd);

        // The menu has a session file entry of its own, and the highlight track below refers to it
        // by name.
        const SFEditor menu_entry = root.AddSF();
        menu_entry.SetSFType(SFType::Menu);
        const MenuCore::MenuEditor menu = menu_entry.GetMenuEditor();
        menu.Setup();
        menu_ = AddMenu();
        ZevavMacroUtils::CreateFirstStream(menu_.GetFirstVideoTrack(), still_entry_, still);
        TrackEditor highlight = menu_.GetFirstHLITrack();
        // A new menu may have no highlight track yet, so one is added when the lookup comes back
        // invalid.
        if (!highlight.IsValid()) highlight = menu_.AddTrack(ETrackType::Highlight);
        highlight.AddSegment().GetSegmentStreamRef().SetSFRef(menu_entry.Name());

        const PGCEditor a = AddTitle(clip);
        // The second entry point gives title A two chapters. Together with B this makes three
        // entries on the disc, and three targets for buttons.
        a.InsertEntryPointByTime(1.0);
        const PGCEditor b = AddTitle(clip);
        AddJump(a.GetPostCommandArray(), b.Name());
        const std::pair<PGCEditor, std::uint32_t> targets[] = {{a, 0}, {a, 1}, {b, 0}};
        std::uint32_t number = 1;
        for (const auto& [pgc, point] : targets) {
            const MenuCore::MenuItemEditor button = menu.GetMenuItemArray().Append();
            button.GetHLILayer().GetHLICommandArray().Append();
            button.GetHLILayer().SetButtonNumber(number);
            // The number is raised only here, after the button has taken it. Button 2 thus gets
            // number 2 and a top edge of 240, and with a height of 60 the buttons do not overlap.
            const std::int32_t y = 120 * static_cast<std::int32_t>(number++);
            button.SetBounds({90, y, 270, y + 60});
            Deduva::LinkMenuItemToEntryPoint(button, pgc, pgc.GetEntryPoint(point));
        }
        root.GetVolInfo().SetDiscName_W(u"disc");
    }

    /// One picture, in an entry of its own.
    DVDStream ImportStill(bool svcd) {
        const std::string size = svcd ? "480x480" : "352x288";
        // The name in the media cache carries the kind of disc, because the two pictures differ in
        // size and target.
        const test::Bytes picture = test::ReadFile(
            test::CachedMedia(std::string("vcd_still_") + (svcd ? "svcd" : "vcd") + ".mpg",
                              "-f lavfi -i testsrc=s=" + size + ":r=25 -frames:v 1 -aspect 4:3 -target " +
                                  (svcd ? "ntsc-svcd" : "pal-vcd")));
        still_entry_ = root.AddSF();
        SourceMediaImporter(decoders).Import(Write("still.mpg", picture), Spec("still_ses/still.ses"),
                                             still_entry_);
        // Kept in a member, so the manager stays alive for the whole test while the project uses
        // the stream that is returned.
        still_media_ = BasicSessionFileMgr(still_entry_, 0);
        for (std::uint32_t index = 0; index < still_media_.GetStreamCount(); ++index) {
            if (still_media_.GetStreamByIndex(index).IsVideo()) return still_media_.GetStreamByIndex(index);
        }
        // Without a video stream the failure is recorded and an empty stream returned, since a
        // function with a result cannot use a fatal assertion.
        ADD_FAILURE() << "the still has no picture";
        return {};
    }

    // Each build comes through here and sets the file and the folder flag anew, so one test can
    // build to several destinations in turn.
    Image::ImageScript ScriptFor(const std::string& output, bool folder) const {
        const Image::ImageScript script = root.GetImageScript();
        const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetProjectSlot();
        slot.SetIsAuthoringScript(true);
        slot.GetFile().Clear();
        script.GetImageSink().SetFile(FileSpec(output));
        script.GetImageSink().SetIsFolder(folder);
        root.GetToDo().SetHasBeenChecked(true);
        return script;
    }

    /// Answers the CUE sheet.
    std::string Build(const std::string& output, bool folder = false, std::uint64_t capacity = 0) const {
        const Image::ImageScript script = ScriptFor(output, folder);
        // The capacity counts bytes. With the default of zero the discs in these tests build
        // without being refused for their size.
        script.GetImageSink().SetCapacity(capacity);
        Image::image image(script, nullptr);
        // The three calls belong in this order; some tests below make them one at a time to see
        // which of them refuses.
        image.plan();
        image.make_media_ready();
        image.build();
        // A folder has no cue sheet. The bare name disc.bin works for a BIN because WriteCue puts
        // the sheet into the same folder.
        return folder ? std::string() : image.GetCueSheet("disc.bin");
    }

    std::string WriteCue(const std::string& sheet) const {
        // The temporary stream closes at the end of the statement, so the sheet is complete on
        // disk before a tool gets its path.
        std::ofstream(Path("disc.cue")) << sheet;
        return Path("disc.cue");
    }

    // These three are empty until MakeProject has run; the still's entry and manager are filled by
    // ImportStill on the way.
    PGCEditor menu_;
    SFEditor still_entry_;
    BasicSessionFileMgr still_media_;
};

// Rounds up to whole sectors of 2,048 bytes: 2,049 bytes give 2 sectors, and an empty file gives
// 0. Sizes in the directory count in this unit for the MPEG files too, although their sectors
// carry more.
std::uint32_t SectorsOf(const vcdcheck::DiscFile& file) { return (file.size + 2047) / 2048; }

// A second has 75 sectors and a minute 4,500. Sector 4725 becomes 01:03:00: one minute, 63 % 60 =
// 3 seconds and no remainder.
std::string MSF(std::uint32_t sectors) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60, sectors % 75);
    return text;
}

TEST_F(VideoCDImage, AVideoCDIsABinOfCheckedSectorsThatLibcdioReadsAsAVideoCD) {
    MakeProject(eProjectType::VCD);
    const std::string sheet = Build(Path("disc.bin"));
    // Opening the image is a check in itself: the constructor throws on a sector whose bytes do
    // not agree with its codes.
    const vcdcheck::CDImage disc(test::ReadFile(Path("disc.bin")));

    EXPECT_EQ(disc.SystemIdentifier(), "CD-RTOS CD-BRIDGE");
    EXPECT_TRUE(disc.HasXASignature());
    EXPECT_EQ(disc.VolumeSpace(), disc.SectorCount());
    const auto& files = disc.Files();
    const auto at = [&](const std::string& path) { return files.at(path).lbn; };
    EXPECT_EQ(at("VCD/INFO.VCD"), 150u);
    EXPECT_EQ(at("VCD/ENTRIES.VCD"), 151u);
    EXPECT_EQ(at("VCD/LOT.VCD"), 152u);
    // These 65,536 bytes fill 32 sectors, which is why the next file starts at 152 + 32 = 184.
    EXPECT_EQ(files.at("VCD/LOT.VCD").size, 65'536u);
    EXPECT_EQ(at("VCD/PSD.VCD"), 184u);
    EXPECT_EQ(at("EXT/LOT_X.VCD"), 184 + SectorsOf(files.at("VCD/PSD.VCD")));
    // The extended table has the same 32 sectors as the plain one, so only the length of PSD.VCD
    // is left to be looked up.
    EXPECT_EQ(at("EXT/PSD_X.VCD"), at("EXT/LOT_X.VCD") + 32);
    EXPECT_EQ(files.at("VCD/INFO.VCD").attributes, 0x0D55);
    // The folder has the file's attributes with the top bit added, which XA uses to mark a
    // directory.
    EXPECT_EQ(files.at("MPEGAV").attributes, 0x8D55);

    // The menu's segment item, then each track behind its pregap of 150 sectors and 30 empty ones.
    const vcdcheck::DiscFile item = files.at("SEGMENT/ITEM0001.DAT");
    EXPECT_EQ(item.lbn, 300u);
    EXPECT_EQ(item.attributes, 0x1555);
    EXPECT_EQ(item.file_number, 1);
    // Space for play items is given out in segments of 150 sectors, so an item of 151 sectors
    // takes two.
    const std::uint32_t segments = (SectorsOf(item) + 149) / 150;
    const vcdcheck::DiscFile a = files.at("MPEGAV/AVSEQ01.DAT");
    const vcdcheck::DiscFile b = files.at("MPEGAV/AVSEQ02.DAT");
    const std::uint32_t n_a = SectorsOf(a), n_b = SectorsOf(b);
    // The first track starts after the segments, and its file 180 sectors later: 150 of pregap and
    // 30 empty ones.
    EXPECT_EQ(a.lbn, 300 + 150 * segments + 180);
    EXPECT_EQ(a.file_number, 1);
    // Another 45 empty sectors follow the data of A before the pregap of the next track begins.
    // The last track ends with 45 as well, which the total below counts.
    EXPECT_EQ(b.lbn, a.lbn + n_a + 45 + 180);
    EXPECT_EQ(b.file_number, 2);
    EXPECT_EQ(disc.SectorCount(), b.lbn + n_b + 45);
    // INDEX 00 marks the start of the pregap, 180 sectors before the file. INDEX 01 marks the
    // start of the track, whose first 30 sectors are the empty ones, so it lies 30 before the
    // file.
    EXPECT_EQ(sheet,
              "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
              "  TRACK 02 MODE2/2352\n    INDEX 00 " +
                  MSF(a.lbn - 180) + "\n    INDEX 01 " + MSF(a.lbn - 30) +
                  "\n  TRACK 03 MODE2/2352\n    INDEX 00 " + MSF(b.lbn - 180) + "\n    INDEX 01 " +
                  MSF(b.lbn - 30) + "\n");

    // Track n's packs carry file n, channel 1, and end the file on the last.
    for (const auto& [file, number] : {std::pair{a, 1}, std::pair{b, 2}}) {
        for (std::uint32_t s = 0; s < SectorsOf(file); ++s) {
            const vcdcheck::RawSector& sector = disc.Sector(file.lbn + s);
            ASSERT_TRUE(sector.form2) << file.lbn + s;
            ASSERT_EQ(sector.subheader[0], number) << file.lbn + s;
            ASSERT_EQ(sector.subheader[1], 1) << file.lbn + s;
        }
        // The top bit of the submode byte marks the end of a file, so it has to be set on the
        // final sector.
        EXPECT_EQ(disc.Sector(file.lbn + SectorsOf(file) - 1).subheader[2] & 0x80, 0x80);
    }
    // The sector just before the file is one of the empty ones: Form 2, with neither a file number
    // nor a channel.
    EXPECT_EQ(disc.Sector(a.lbn - 1).subheader, (std::array<std::uint8_t, 4>{0, 0, 0x20, 0}));

    // The information files read as the standard lays them out, and the menu plays as its links say.
    const test::Bytes info_file = disc.FileData("VCD/INFO.VCD");
    EXPECT_EQ(std::string(info_file.begin(), info_file.begin() + 8), "VIDEO_CD");
    const vcdcheck::Info info = vcdcheck::ReadInfo(info_file);
    // Times in the information files count the disc's first two seconds, so the segments at LBN
    // 300 are given as 300 + 150 = 450.
    EXPECT_EQ(info.first_segment.Sectors(), 450u);
    EXPECT_EQ(info.segment_count, segments);
    // The disc carries its play sequence twice, plain and extended, and both have to lead the
    // buttons to the same places.
    for (const bool extended : {false, true}) {
        const vcdcheck::Lot lot =
            vcdcheck::ReadLot(disc.FileData(extended ? "EXT/LOT_X.VCD" : "VCD/LOT.VCD"));
        const vcdcheck::Psd psd =
            vcdcheck::ReadPsd(disc.FileData(extended ? "EXT/PSD_X.VCD" : "VCD/PSD.VCD"), lot,
                              info.max_list_id, vcdcheck::DiscKind::VideoCD, extended);
        // List 1 is where playing starts, and here it has to be the menu, showing the first
        // segment.
        const vcdcheck::SelectionList& menu = psd.SelectionListAt(lot.at(1));
        EXPECT_EQ(vcdcheck::DecodePlayItem(menu.item),
                  (vcdcheck::PlayItem{vcdcheck::PlayItem::Kind::Segment, 1}));
        // A title of this kind of video has a selection list for each chapter that a button reaches.
        std::vector<unsigned> items;
        for (const std::uint16_t selection : menu.selections) {
            const vcdcheck::Descriptor& target = psd.At(selection);
            // A button may lead to a play list or to a selection list. The first names its items
            // in an array and the second has just one, so both are reduced to a single item
            // number.
            const auto* play = std::get_if<vcdcheck::PlayList>(&target);
            items.push_back(play ? play->items.at(0) : std::get<vcdcheck::SelectionList>(target).item);
        }
        // The first two buttons reach the entry points of A, numbered from 100, so they give 100
        // and 101. The third plays track 3, which is B, as a whole.
        EXPECT_THAT(items, testing::ElementsAre(100, 101, 3)) << extended;
    }
    const vcdcheck::Entries entries = vcdcheck::ReadEntries(disc.FileData("VCD/ENTRIES.VCD"));
    ASSERT_EQ(entries.entries.size(), 3u);
    EXPECT_EQ(entries.entries[0].track, 2u);
    // The first picture follows the two packs of headers.
    EXPECT_EQ(entries.entries[0].position.Sectors(), a.lbn + 150 + 2);
    EXPECT_EQ(entries.entries[2].track, 3u);

    const std::string cue = WriteCue(sheet);
    const std::string report = test::OutputOf(
        "cd-info --no-header --no-device-info --iso9660 --cue-file=" + test::Quoted(cue) + " 2>&1");
    EXPECT_THAT(report, testing::HasSubstr("CD-ROM with CD-RTOS and ISO 9660 filesystem"));
    EXPECT_THAT(report, testing::HasSubstr("XA sectors   Video CD"));
    // A line for a third track shows that the tool has read the whole cue sheet.
    EXPECT_THAT(report, testing::HasSubstr("  3: "));
    EXPECT_THAT(report, testing::HasSubstr("[LSN    300]"));

    // A reader of 2,048-byte frames sees the same file system in the first track's Form 1 data.
    test::OutputOf("cd-read --cue-file=" + test::Quoted(cue) +
                   " --mode=m2f1 --start=0 --number=300 --no-hexdump "
                   "--output-file=" +
                   test::Quoted(Path("t1.iso")) + " 2>&1");
    const std::string listing =
        test::OutputOf("iso-info --no-header -l -i " + test::Quoted(Path("t1.iso")) + " 2>&1");
    EXPECT_THAT(listing, testing::HasSubstr("CD-RTOS CD-BRIDGE"));
    // The listing has to show a Form 2 file with file number 2 at the place that the checker found
    // for B.
    EXPECT_THAT(listing, testing::ContainsRegex("---2-xrxrxr 0 0 \\[fn 02\\] \\[LSN +" +
                                                std::to_string(b.lbn) + "\\]"));

    // Every entry is a sector whose video packet has a time stamp and begins a sequence.
    for (const vcdcheck::Entry& entry : entries.entries) {
        // Entry positions include the two seconds before LBN 0, so 150 is taken off to find the
        // sector.
        const vcdcheck::RawSector& sector = disc.Sector(entry.position.Sectors() - 150);
        const std::uint8_t* pack = sector.data.data();
        ASSERT_EQ(pack[3], 0xBA);
        // An MPEG-1 pack header is 12 bytes long, and the first packet follows it.
        const std::uint8_t* packet = pack + 12;
        // A system header may come before the video packet. It is skipped by its own length field
        // plus the 6 bytes of start code and length.
        if (packet[3] == 0xBB) packet += 6 + (packet[4] << 8 | packet[5]);
        ASSERT_EQ(packet[3], 0xE0) << entry.position.Sectors();
        // Skips the packet's start code and length. Stuffing bytes of 0xFF may follow, and then a
        // two-byte buffer size, recognised by its top bits 01.
        std::size_t at = 6;
        while (packet[at] == 0xFF) ++at;
        if ((packet[at] & 0xC0) == 0x40) at += 2;
        // The upper four bits are 2 for a presentation time alone and 3 when a decoding time
        // follows, so testing the bit 0x2 accepts both.
        EXPECT_EQ(packet[at] >> 4 & 0x2, 0x2) << "no time stamp at " << entry.position.Sectors();
        // One time stamp takes 5 bytes and two take 10; the picture data begins right after them.
        at += (packet[at] >> 4) == 3 ? 10 : 5;
        // This is the start code of a sequence header, which a player needs in order to begin
        // decoding at the entry.
        EXPECT_EQ(test::Bytes(packet + at, packet + at + 4), test::FromHex("00 00 01 B3"));
    }

    const std::string track = Path("avseq01.mpg");
    test::WriteFile(track, disc.FileData("MPEGAV/AVSEQ01.DAT"));
    // At this level ffmpeg prints errors alone, so empty output means that the whole track was
    // decoded without one.
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(track) + " -f null - 2>&1"), "");
    EXPECT_THAT(
        test::OutputOf("ffprobe -v error -show_entries stream=codec_name -of compact " + test::Quoted(track)),
        testing::AllOf(testing::HasSubstr("mpeg1video"), testing::HasSubstr("mp2")));
}

}  // namespace

namespace {

TEST_F(VideoCDImage, ASuperVideoCDKeepsItsSearchAndTrackFilesInItsOwnFolder) {
    MakeProject(eProjectType::SVCD);
    const std::string sheet = Build(Path("disc.bin"));
    const vcdcheck::CDImage disc(test::ReadFile(Path("disc.bin")));
    // The information files keep the places they have on a Video CD, with INFO at 150 and PSD at
    // 184, but SEARCH.DAT and TRACKS.SVD follow PSD in the same folder.
    const auto& files = disc.Files();
    EXPECT_EQ(files.at("SVCD/INFO.SVD").lbn, 150u);
    EXPECT_EQ(files.at("SVCD/PSD.SVD").lbn, 184u);
    EXPECT_EQ(files.at("SVCD/SEARCH.DAT").lbn, 184 + SectorsOf(files.at("SVCD/PSD.SVD")));
    EXPECT_EQ(files.at("SVCD/TRACKS.SVD").lbn,
              files.at("SVCD/SEARCH.DAT").lbn + SectorsOf(files.at("SVCD/SEARCH.DAT")));
    // The EXT folder is still there, only without the extended lists.
    EXPECT_TRUE(files.at("EXT").directory);
    EXPECT_FALSE(files.contains("EXT/LOT_X.VCD"));

    // No margins around a Super Video CD's tracks, and every MPEG file is file 1.
    const std::uint32_t segments = (SectorsOf(files.at("SEGMENT/ITEM0001.MPG")) + 149) / 150;
    const vcdcheck::DiscFile a = files.at("MPEG2/AVSEQ01.MPG");
    const vcdcheck::DiscFile b = files.at("MPEG2/AVSEQ02.MPG");
    // Only the pregap of 150 sectors lies between the segments and the first file; a Video CD
    // would add 30 more.
    EXPECT_EQ(a.lbn, 300 + 150 * segments + 150);
    EXPECT_EQ(b.lbn, a.lbn + SectorsOf(a) + 150);
    // The disc ends with the last sector of B, as no empty ones follow it.
    EXPECT_EQ(disc.SectorCount(), b.lbn + SectorsOf(b));
    EXPECT_EQ(a.file_number, 1);
    EXPECT_EQ(b.file_number, 1);
    // The second track's sectors say file 1 as well, in agreement with the directory, where a
    // Video CD would say 2.
    EXPECT_EQ(disc.Sector(b.lbn).subheader[0], 1);

    const test::Bytes info = disc.FileData("SVCD/INFO.SVD");
    EXPECT_EQ(std::string(info.begin(), info.begin() + 8), "SUPERVCD");
    const std::string report = test::OutputOf("cd-info --no-header --no-device-info --iso9660 --cue-file=" +
                                              test::Quoted(WriteCue(sheet)) + " 2>&1");
    EXPECT_THAT(report, testing::HasSubstr("Super Video CD (SVCD) or Chaoji Video CD (CVD)"));

    // The second track is decoded here, while the Video CD test takes the first, so both positions
    // are covered.
    const std::string track = Path("avseq02.mpg");
    test::WriteFile(track, disc.FileData("MPEG2/AVSEQ02.MPG"));
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(track) + " -f null - 2>&1"), "");
    EXPECT_THAT(
        test::OutputOf("ffprobe -v error -show_entries stream=codec_name -of compact " + test::Quoted(track)),
        testing::HasSubstr("mpeg2video"));
}

TEST_F(VideoCDImage, AFolderHoldsTheFilesOfTheImageByteForByte) {
    MakeProject(eProjectType::VCD);
    Build(Path("disc.bin"));
    const vcdcheck::CDImage disc(test::ReadFile(Path("disc.bin")));
    Build(Path("out"), /*folder=*/true);

    std::size_t compared = 0;
    for (const auto& [path, file] : disc.Files()) {
        if (file.directory) continue;
        // The destination gets a folder with the disc's name, and the disc's files lie below it.
        EXPECT_EQ(test::ReadFile(Path("out/disc/" + path)), disc.FileData(path)) << path;
        ++compared;
    }
    // The count guards against a loop that compared too little: four files in VCD, two in EXT, the
    // play item and two tracks.
    EXPECT_EQ(compared, 9u);
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(Path("out/disc"))) {
        folders.push_back(entry.path().filename());
    }
    EXPECT_THAT(folders, testing::UnorderedElementsAre("EXT", "MPEGAV", "SEGMENT", "VCD"));
}

TEST_F(VideoCDImage, ADiscOneSectorTooLargeForItsDestinationIsRefusedBeforeAnythingIsWritten) {
    MakeProject(eProjectType::VCD);
    Build(Path("disc.bin"));
    const std::uint64_t sectors = test::ReadFile(Path("disc.bin")).size() / 2352;
    // Removed so that the check for the file below tells whether the refused build wrote anything.
    std::filesystem::remove(Path("disc.bin"));

    // The check counts the disc's size before its play sequence exists: 150 sectors more than the BIN.
    const std::uint64_t capacity = (sectors + 150 - 1) * 2352;
    EXPECT_QK_X(Build(Path("disc.bin"), false, capacity), msg::kInsufficientSpace);
    EXPECT_FALSE(std::filesystem::exists(Path("disc.bin")));
    // One sector more is exactly enough, which fixes the limit from both sides.
    EXPECT_NO_THROW(Build(Path("disc.bin"), false, capacity + 2352));
}

TEST_F(VideoCDImage, ACancelStopsTheWritingOfAnImageOrAFolder) {
    MakeProject(eProjectType::VCD);
    struct Cancelling : DidedStatus {
        // The override turns the flag into an exception, so the build stops at the next place
        // where it asks.
        void ThrowIfCancelling() override {
            if (IsCancelling()) QK_X::Throw(msg::kUserCancel);
        }
    };
    for (const bool folder : {false, true}) {
        Cancelling status;
        Image::image image(ScriptFor(Path(folder ? "out" : "disc.bin"), folder), &status);
        image.plan();
        image.make_media_ready();
        // Set only once planning and preparation are done, so the cancel has to be noticed by the
        // build itself.
        status.IsCancelling(true);
        EXPECT_QK_X(image.build(), msg::kUserCancel) << folder;
    }
    // The second track would be the last large file of the folder, so its absence shows that the
    // writing stopped early.
    EXPECT_FALSE(std::filesystem::exists(Path("out/disc/MPEGAV/AVSEQ02.DAT")));
}

TEST_F(VideoCDImage, AnythingBesideTheDiscsOwnFoldersIsRefused) {
    MakeProject(eProjectType::VCD);
    const Image::ImageScript script = ScriptFor(Path("disc.bin"), false);
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(Image::zr_inclusions::Project);
    Image::image image(script, nullptr);
    // The refusal comes from planning, before a destination is prepared.
    EXPECT_QK_X(image.plan(), msg::kNotSupportedInVCD);
}

TEST_F(VideoCDImage, ADiscNamedForTheParentFolderStaysInsideTheDestination) {
    MakeProject(eProjectType::VCD);
    // Joined to the destination out, this name would lead back to the test's own folder. The
    // marker and the missing VCD and MPEGAV folders show that nothing was replaced or written
    // there.
    root.GetVolInfo().SetDiscName_W(u"..");
    test::WriteFile(Path("marker"), test::Bytes{1, 2, 3});
    Build(Path("out"), /*folder=*/true);
    EXPECT_EQ(test::ReadFile(Path("marker")), (test::Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(Path("VCD")));
    EXPECT_FALSE(std::filesystem::exists(Path("MPEGAV")));
}

/// The same disc recorded on a CD recorder on a socket: the driver hands the recorder the disc's file set,
/// and the recording layer lays it out again from the set's own information files.
class VideoCDRecording : public VideoCDImage {
protected:
    // The search list belongs to the whole process, so it has to be restored even when a test
    // stops early. It is empty here if Record never replaced it.
    ~VideoCDRecording() override {
        block_device::PadusDeviceManager::Cleanup();
        if (previous_search_) platform::SetScsiSearch(*previous_search_);
    }

    /// Answers the recorded bin and the cue sheet of the recorder's medium.
    std::pair<test::Bytes, std::string> Record() {
        std::filesystem::create_directory(Path("drive"));
        drives::MmcDriveModel model(
            Path("drive"), {.product = "CD-R", .profiles = {0x0009, 0x000A}, .write_speeds = {706, 1412}});
        // Declared after the model that it serves, so it is destroyed before the model.
        const drives::DriveServer server(Path("drive.socket"), model);
        model.Load(drives::Medium::CdR);
        // The names of a CD's medium, which the model forgets once the disc is ejected.
        const std::string bin = model.MediumPath();
        const std::string cue = model.CueSheetPath();
        // From here on the search finds the simulated recorder alone, and the previous search is
        // kept for the destructor.
        previous_search_ = platform::SetScsiSearch(std::vector<std::string>{server.path()});
        // Drops the devices found earlier, so that find_targets below starts from the new search.
        block_device::PadusDeviceManager::Cleanup();

        const Image::ImageScript script = ScriptFor("", false);
        // With no file as destination, the device chosen below is what the image goes to.
        script.GetImageSink().SetFile(FileSpec());
        Image::image image(script, nullptr);
        image.find_targets(0);
        const Image::ImageTargetArray targets = script.GetImageTargets();
        const auto found = std::ranges::find_if(
            targets, [&](const Image::ImageTargets& entry) { return entry.GetDriveName() == server.path(); });
        // The function returns a value, so a fatal assertion is not available; the explicit return
        // keeps the end iterator from being dereferenced.
        EXPECT_NE(found, targets.end());
        if (found == targets.end()) return {};
        script.GetImageSink().SetDevice(*found);
        script.GetImageSink().GetDeviceInfo().SetDriveName(server.path());
        script.GetImageSink().GetDeviceInfo().SetInTest(Image::testOptions::NoTest);
        // Has to follow the choice of the device in the sink and come before planning.
        image.set_target();
        image.plan();
        image.make_media_ready();
        image.build();
        return {test::ReadFile(bin), test::ReadTextFile(cue)};
    }

    void ExpectTheRecordedDiscIsTheImage(eProjectType type, const std::string& kind) {
        MakeProject(type);
        test::Bytes recorded;
        std::string recorded_sheet;
        {
            // The inner block ends this clock before a second one is set up for the image.
            const platform::ManualClock clock;
            std::tie(recorded, recorded_sheet) = Record();
        }
        // The BIN, built as the recorder's disc was, at the time that its volume gives.
        std::tm date{};
        // Sector 16 holds the volume descriptor. Its data starts after 24 bytes of sync, header
        // and subheader, and the creation date lies 813 bytes further in, as 14 digits from year
        // to second.
        const std::string created(reinterpret_cast<const char*>(recorded.data()) + 16 * 2352 + 24 + 813, 14);
        strptime(created.c_str(), "%Y%m%d%H%M%S", &date);
        // The image is built at the very time that the recorded volume states; otherwise the dates
        // in the two discs would differ and the bytes with them.
        const platform::ManualClock clock(timegm(&date));
        const std::string sheet = Build(Path("disc.bin"));
        const test::Bytes image = test::ReadFile(Path("disc.bin"));

        ASSERT_EQ(recorded.size(), image.size());
        // Compared as a truth value, so a difference is reported without printing two whole discs.
        EXPECT_TRUE(recorded == image);
        // The sheets may differ in the name of the BIN alone, so the eight characters of disc.bin
        // are replaced before comparing.
        EXPECT_EQ(recorded_sheet, std::string(sheet).replace(sheet.find("disc.bin"), 8, "medium.bin"));
        const vcdcheck::CDImage disc(recorded);
        const std::string report =
            test::OutputOf("cd-info --no-header --no-device-info --iso9660 --cue-file=" +
                           test::Quoted(Path("drive/medium.cue")) + " 2>&1");
        EXPECT_THAT(report, testing::HasSubstr(kind));
        EXPECT_THAT(report, testing::HasSubstr("  3: "));
    }

private:
    std::optional<std::vector<std::string>> previous_search_;
};

TEST_F(VideoCDRecording, AVideoCDIsRecordedAsItsImage) {
    ExpectTheRecordedDiscIsTheImage(eProjectType::VCD, "XA sectors   Video CD");
}

TEST_F(VideoCDRecording, ASuperVideoCDIsRecordedAsItsImage) {
    ExpectTheRecordedDiscIsTheImage(eProjectType::SVCD, "Super Video CD (SVCD) or Chaoji Video CD (CVD)");
}

/// The recording layer's tree of a folder on the host.
std::shared_ptr<block_device::recording::CdxFileSystemNode> TreeOf(const std::filesystem::path& folder) {
    auto node = std::make_shared<block_device::recording::CdxFileSystemNode>();
    std::vector<std::filesystem::path> children;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) children.push_back(entry.path());
    // A directory is listed in no defined order, so the children are sorted to give the same tree
    // on each run.
    std::ranges::sort(children);
    for (const auto& child : children) {
        auto made = std::filesystem::is_directory(child)
                        ? TreeOf(child)
                        : std::make_shared<block_device::recording::CdxFileSystemNode>();
        made->set_name(unicode::ConvertByteToWide(child.filename().string()));
        // Only files get a source path; a folder is known by having none, and its children come
        // from the recursive call.
        if (!std::filesystem::is_directory(child))
            made->set_source_path(unicode::ConvertByteToWide(child.string()));
        made->attach(*node, 0);
    }
    return node;
}

// A file set whose files do not match its information files is refused before anything is recorded, as is
// anything beside the disc's own folders.
/// Lets a test ask for the copy of the project that no Video CD carries.
class ArchivingVCDFormatter : public Image::VCDFormatter {
public:
    ArchivingVCDFormatter() : VCDFormatter(nullptr) {}
    using VCDFormatter::create_archive_sessions;
    using VCDFormatter::reference_archive_streams;
};

TEST_F(VideoCDImage, EachTitleOfTheArchivedProjectPlaysItsTrackOnTheDisc) {
    MakeProject(eProjectType::VCD);
    const Image::ImageScript script = ScriptFor(Path("disc.bin"), false);
    const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetProjectSlot();
    ArchivingVCDFormatter formatter;
    // Has to run first, as it fills the slot with the disc's files that the archive steps refer
    // to.
    formatter.format(root, script.GetImageSink(), slot);
    // The archive's folder and its Sources folder are laid out by hand before the two archive
    // steps run on the slot.
    const Image::DirEntry archive = slot.GetDirEntry().GetDirEntryArray().Append();
    archive.SetFileName("Brisol");
    archive.SetIsDirectory(true);
    const Image::DirEntry sources = archive.GetDirEntryArray().Append();
    sources.SetFileName("Sources");
    sources.SetIsDirectory(true);

    Image::Formatter::ArchiveNameMap names;
    // Fills the map from a track's file name to the session entry made for it; the next call needs
    // that map to point the titles at the entries.
    formatter.create_archive_sessions(root, slot, names);
    formatter.reference_archive_streams(root, slot, names);

    std::vector<std::string> played;
    for (const PGCEditor& pgc : root.GetPGCArray()) {
        // The menu and the first-play chain have no track of their own, so only the two titles are
        // looked at.
        if (pgc.IsMenuPGC() || pgc.IsFPPGC()) continue;
        const TrackEditor video = pgc.GetFirstVideoTrack();
        ASSERT_EQ(video.GetSegmentCount(), 1u);
        // The segment starts at 0 because a title's track on the disc holds that title from its
        // beginning.
        EXPECT_DOUBLE_EQ(video.GetSegment(0).GetESRelativeStart(), 0.0);
        played.push_back(video.GetSegment(0).GetSegmentStreamRef().GetSFRef());
    }
    EXPECT_THAT(played, testing::ElementsAre(names.at("AVSEQ01.DAT"), names.at("AVSEQ02.DAT")));
    EXPECT_EQ(root.GetSF(played[0]).GetSFType(), SFType::ArchivedSlideshow);
}

TEST_F(VideoCDImage, AFileSetThatItsInformationFilesDoNotDescribeIsNotLaidOut) {
    MakeProject(eProjectType::VCD);
    Build(Path("out"), /*folder=*/true);
    const std::filesystem::path disc = Path("out/disc");
    const block_device::recording::CdxVolumeDescriptor volume{.volume_id = u"DISC"};
    {
        // The untouched set has to be laid out without complaint first, so the refusals below can
        // be put down to the changes made.
        const auto tree = TreeOf(disc);
        const cd_image::Layout layout = cd_image::LayOutRecordedFileSet(*tree, volume);
        // The places are written back into the tree's nodes, and they are the ones that the driver
        // gives in a BIN.
        EXPECT_EQ(tree->child(u"SEGMENT")->child(u"ITEM0001.DAT")->address, 300);
        EXPECT_EQ(tree->child(u"VCD")->child(u"PSD.VCD")->address, 184);
        EXPECT_EQ(layout.tracks.size(), 3u);
    }

    struct Case {
        const char* what;
        std::function<void()> change;
        // Puts the folder back as it was, so that each case starts from a complete set and meets a
        // single fault.
        std::function<void()> undo;
        DidedMessage refusal;
    };
    const std::string track = disc / "MPEGAV/AVSEQ02.DAT";
    const test::Bytes track_bytes = test::ReadFile(track);
    const std::string item = disc / "SEGMENT/ITEM0001.DAT";
    const test::Bytes item_bytes = test::ReadFile(item);
    // The last two cases cut the same track differently. Losing 100 bytes leaves the final pack
    // incomplete, while 2,324 bytes are one whole pack, too few for the track's entry.
    const Case cases[] = {
        {"a file beside the folders", [&] { test::WriteFile(disc / "README.TXT", test::Bytes{1}); },
         [&] { std::filesystem::remove(disc / "README.TXT"); }, msg::kNotSupportedInVCD},
        {"a file in the information folder", [&] { test::WriteFile(disc / "VCD/NOTE.VCD", test::Bytes{1}); },
         [&] { std::filesystem::remove(disc / "VCD/NOTE.VCD"); }, msg::kNotSupportedInVCD},
        {"a missing play item", [&] { std::filesystem::remove(item); },
         [&] { test::WriteFile(item, item_bytes); }, msg::kInternalSoftwareError},
        {"a track cut inside a pack", [&] { std::filesystem::resize_file(track, track_bytes.size() - 100); },
         [&] { test::WriteFile(track, track_bytes); }, msg::kInternalSoftwareError},
        {"a track too short for its entry", [&] { std::filesystem::resize_file(track, 2324); },
         [&] { test::WriteFile(track, track_bytes); }, msg::kInternalSoftwareError},
    };
    for (const Case& row : cases) {
        row.change();
        // The tree is read from the folder again for each case, as one built earlier would not
        // show the change.
        EXPECT_QK_X(cd_image::LayOutRecordedFileSet(*TreeOf(disc), volume), row.refusal) << row.what;
        row.undo();
    }
}

}  // namespace
