// Discs of full size, read back by programs that we did not write. The environment's DEDUVA_BENCH_MEDIA names
// the folder that inputs.py has filled, and TMPDIR must have room for 10 GB.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <dvdread/nav_read.h>
#include <gmock/gmock.h>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/plan_messages.h"
#include "core/util/sector.h"
#include "core/util/string_printf.h"
#include "dvd/driver/image.h"
#include "dvd/udf/image_fixture.h"
#include "model/image/image_source.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/mapped_vobus.h"
#include "support/shell.h"
#include "support/vob_checker.h"

namespace {

namespace fs = std::filesystem;
using namespace test;

// 524,272 sectors, a whole number of 16-sector blocks, and 32 KiB short of 1 GiB.
constexpr std::uint64_t kFullVOBFile = 1'073'709'056;
// The first four are full and the fifth takes the rest. Four full files end 128 KiB short of 4
// GiB, so the title must reach into the fifth to cross that boundary.
constexpr int kVOBFiles = 5;

class FullDisc : public testing::Test {
protected:
    // The disc name also names the output folder, which is why video_ts_ looks under FILM.
    FullDisc() {
        project_.Root().GetVolInfo().SetDiscName_W(u"FILM");
        project_.Root().SetTempDirectory(FileSpec(folder_.Path()));
    }

    /// Each title gets a link of its own, since titles of the same file would share their VOB.
    void AddFullTitle(const std::string& name, const std::vector<double>& chapters = {}) {
        // Checked first because a path cannot be made from a null pointer. The folder must share a
        // file system with the temporary folder, or the hard link throws.
        const char* const media = std::getenv("DEDUVA_BENCH_MEDIA");
        if (!media) throw std::runtime_error("DEDUVA_BENCH_MEDIA is not set");
        fs::create_hard_link(fs::path(media) / "full.mpg", folder_ / name);
        project_.AddTitle(folder_ / name, {}, chapters);
    }

    std::string Shell(const std::string& command) const {
        return OutputOf("cd " + Quoted(folder_.Path()) + " && " + command);
    }

    // Plans once and builds twice, so that image and folder come from the same layout and can be
    // compared byte for byte.
    void BuildImageAndFolderFromOnePlan() const {
        Image::image image(script_, nullptr);
        SetSink(script_, image_, Output::ImageFile);
        image.plan();
        image.make_media_ready();
        image.build();

        // Only the sink changes here; calling plan() again would defeat the comparison.
        SetSink(script_, folder_.Path(), Output::Folder);
        image.make_media_ready();
        image.build();
    }

    void ExpectImageHoldsFolder() const {
        Shell("7z t film.iso && udfinfo film.iso | grep integrity=closed");
        // Each file is fetched through both file systems of the image, since one directory could
        // point to the wrong sectors while the other is right.
        for (const fs::path& file : fs::directory_iterator(video_ts_)) {
            for (const char* view : {"udf", "iso"}) {
                Shell(StringPrintf("7z x -t%s -so film.iso VIDEO_TS/%s | cmp - %s", view,
                                   file.filename().c_str(), Quoted(file).c_str()));
            }
        }
    }

    /// Reads every NAV pack from where the title set's address map has it.
    void ExpectAddressMapFinds(const std::vector<vob::VOBU>& vobus) const {
        DVDReader reader(image_);
        // Refers to data reached through `reader`, which therefore has to stay in scope for the
        // whole check.
        const vobu_admap_t& map = *reader.Open(1).vts_vobu_admap;
        EXPECT_EQ(reader.Complaints(), "");
        // last_byte is an offset counted from the table's start, hence the + 1. With its 4-byte
        // header and 4-byte entries, a last_byte of 11 means (12 - 4) / 4 = 2 VOBUs.
        ASSERT_EQ((map.last_byte + 1 - VOBU_ADMAP_SIZE) / sizeof(std::uint32_t), vobus.size());

        // Declared before `titles`, so that it is destroyed after it: the file must be closed
        // before its disc.
        const std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> disc(DVDOpen(image_.c_str()), DVDClose);
        // libdvdread presents the title VOBs of the set as one run of blocks, so an address can
        // lie in any of the five files.
        const std::unique_ptr<dvd_file_t, decltype(&DVDCloseFile)> titles(
            DVDOpenFile(disc.get(), 1, DVD_READ_TITLE_VOBS), DVDCloseFile);
        for (std::size_t index = 0; index < vobus.size(); ++index) {
            const std::uint32_t address = map.vobu_start_sectors[index];
            ASSERT_EQ(address, vobus[index].sector);
            std::uint8_t pack[kSectorSize];
            ASSERT_EQ(DVDReadBlocks(titles.get(), address, 1, pack), 1);
            dsi_t dsi{};
            navRead_DSI(&dsi, pack + DSI_START_BYTE);
            // A NAV pack records its own sector number, so a match proves that the address leads
            // to that very pack.
            ASSERT_EQ(std::uint32_t{dsi.dsi_gi.nv_pck_lbn}, address);
        }
    }

    // Hashes the video stream copied without decoding, so the different packing of the VOBs and
    // the source does not matter. `files` goes to the shell unquoted so that its wildcards expand,
    // in name order.
    std::string VideoChecksum(const std::string& files) const {
        return Shell("cat " + files + " | ffmpeg -v error -i - -map 0:v -c copy -f data - | md5sum");
    }

    // The error alone is not enough: the image file must not have been created either.
    void ExpectRefused(std::int32_t code) const {
        EXPECT_QK_X(Build(script_, image_), code);
        EXPECT_FALSE(fs::exists(image_));
    }

    const CapturedDiagnostics quiet_;
    AuthoredProject project_;
    // A reference into project_, so it must be declared after it; the paths below are in turn
    // built from it.
    const TempDir& folder_ = project_.Folder();
    const Image::ImageScript script_ = project_.Root().GetImageScript();
    const std::string image_ = folder_ / "film.iso";
    const std::string video_ts_ = folder_ / "FILM/VIDEO_TS";
};

TEST_F(FullDisc, IsSoundAcrossTheBoundariesOfItsFilesAndOfFourGibibytes) {
    // The last chapter starts beyond 4 GiB.
    AddFullTitle("full.mpg", {1500, 3000, 4500, 5520});
    BuildImageAndFolderFromOnePlan();

    // 2^32 bytes is where a byte offset held in 32 bits would wrap round.
    EXPECT_GT(fs::file_size(image_), std::uint64_t{1} << 32);
    for (int part = 1; part < kVOBFiles; ++part)
        EXPECT_EQ(fs::file_size(video_ts_ + StringPrintf("/VTS_01_%d.VOB", part)), kFullVOBFile);
    ExpectImageHoldsFolder();
    Shell("cd FILM/VIDEO_TS && cmp VIDEO_TS.IFO VIDEO_TS.BUP && cmp VTS_01_0.IFO VTS_01_0.BUP");
    // Joined again, the VOB files must give the video of the source unchanged, with nothing lost
    // where one file ends and the next begins.
    EXPECT_EQ(VideoChecksum("FILM/VIDEO_TS/VTS_01_[1-9].VOB"), VideoChecksum("full.mpg"));
    ExpectAddressMapFinds(vob::ExpectSoundFolder(video_ts_).at("VTS_01_1.VOB").vobs.at(1).vobus);

    for (const std::string& disc : {image_, video_ts_}) {
        // Four chapter marks after the start make five chapters, played in order before the player
        // stops.
        EXPECT_THAT(DVDPlayer(disc).Play(10),
                    testing::ElementsAre("1.1", "1.2", "1.3", "1.4", "1.5", "stop"));
        DVDPlayer player(disc);
        player.NextCell();
        // 10 s into the last chapter, which begins at 5520, so the seek must land beyond 4 GiB.
        EXPECT_NEAR(player.Seek(5530), 5530, 5);
    }
}

TEST_F(FullDisc, ItsCopyOnTheDiscMapsTheTitleAcrossItsFiles) {
    AddFullTitle("full.mpg", {1500, 3000});
    script_.GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(Image::zr_inclusions::Project);
    Build(script_, image_);

    Shell("7z x -tudf -oM film.iso Brisol");
    std::uint64_t title_sectors = 0;
    // 7z's own wildcards know no brackets, so the listing is filtered by path.
    std::istringstream sizes(
        Shell("7z l -slt film.iso | awk '/^Path = /{path = $3} /^Size = /"
              "{if (path ~ /^VIDEO_TS\\/VTS_01_[1-9]\\.VOB$/) print $3}'"));
    for (std::uint64_t size = 0; sizes >> size;) title_sectors += size / kSectorSize;
    const std::string session = folder_ / "M/Brisol/Sources/VTS_01_1_VOB/VTS_01_1_VOB.ses";
    // One sector for every 200 of the title, rounded up, and 8 more: 2,000,001 sectors give 10,001
    // + 8 = 10,009.
    EXPECT_EQ(fs::file_size(session) / kSectorSize, (title_sectors + 199) / 200 + 8);

    // Every VOBU of all five files is in the map, where the title set's address map has it.
    DVDReader reader(image_);
    const vobu_admap_t& map = *reader.Open(1).vts_vobu_admap;
    const std::size_t count = (map.last_byte + 1 - VOBU_ADMAP_SIZE) / sizeof(std::uint32_t);
    // Comparing whole lists checks the number and order of the entries as well as their values.
    EXPECT_EQ(MappedVOBUs(session),
              std::vector<std::uint32_t>(map.vobu_start_sectors, map.vobu_start_sectors + count));
}

TEST_F(FullDisc, TooMuchForATitleSetIsRefusedBeforeAnythingIsWritten) {
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) AddFullTitle(name);
    ExpectRefused(msg::kTitlesTooLargeCode);
}

TEST_F(FullDisc, TooMuchForTwoLayersIsRefusedBeforeAnythingIsWritten) {
    project_.Root().GetVolInfo().SetDiscLayerCount(DDPMasterDefs::eDiscLayerCount::Dual);
    // Two films of 4.37 GB come to 8.74 GB, more than the roughly 8.5 GB of a dual-layer disc. The
    // refusal expected is the one about the layer break, not the one for titles too large.
    for (const char* name : {"a.mpg", "b.mpg"}) AddFullTitle(name);
    ExpectRefused(msg::kMustSetLayerBreak.code);
}

using CrowdedDisc = ImageFixture;

TEST_F(CrowdedDisc, TwentyThousandFilesReadBack) {
    // Half of them share a folder, and all the start of their name, so that ISO 9660 must tag each.
    for (int i = 0; i < 20'000; ++i) {
        // Even numbers put 10,000 files in "crowd"; odd ones spread over the folders 1, 3 to 199,
        // with 100 files in each.
        const std::string folder = i % 2 == 0 ? "crowd" : std::to_string(i % 200);
        const std::string name = "a photograph with the long number " + std::to_string(i);
        // Each file holds its own name, so the diffs below also notice when two files have changed
        // places.
        WriteFile(host / ("data/" + folder + "/" + name), name);
    }
    script.GetImageSource().GetImageFolders().Append().SetFile(FileSpec(host / "data"), {});
    options.SetBuildJoliet(true);
    Build(script, host / "disc.iso");
    Build(script, host / "out", Output::Folder);

    const std::string in_host = "cd " + Quoted(host.Path()) + " && ";
    OutputOf(in_host + "7z x -tudf -oudf disc.iso && 7z x -tiso -ojoliet disc.iso");
    for (const char* view : {"udf", "joliet", "out/data"}) OutputOf(in_host + "diff -r data " + view);
    // ISO 9660 names that were cut to the same text would merge in `sort -u` and lower the count.
    // The ;1 at the end picks files and passes over folders.
    EXPECT_EQ(OutputOf(in_host + "isoinfo -f -i disc.iso | sort -u | grep -c ';1$'"), "20000\n");
}

}  // namespace
