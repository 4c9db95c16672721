// Video whose pictures are not simply frames in closed groups, and discs of our own as sources.

#include "authoring/title_media.h"
#include "core/media/start_code.h"
#include "core/util/sector.h"
#include "e2e/built_disc.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/dvd_session.h"
#include "support/builds.h"
#include "support/media.h"
#include "support/overlays.h"
#include "support/shell.h"

namespace test {
namespace {

/// Makes NTSC of film, by showing three fields of every second picture. `phase` shifts the cadence.
Bytes WithPulldown(Bytes video, int phase) {
    constexpr std::uint8_t kNTSCRate = 4;
    constexpr int kSequenceExtension = 1;
    constexpr int kPictureCodingExtension = 8;
    constexpr std::uint8_t kProgressiveSequence = 0x08;
    constexpr std::uint8_t kTopFirst = 0x80;
    constexpr std::uint8_t kRepeat = 0x02;
    // A repeated field turns the parity of what follows, so each entry begins with the field that
    // the one before leaves due: top-bottom-top, bottom-top, bottom-top-bottom, top-bottom. Four
    // pictures fill 3+2+3+2 = 10 fields, or five frames, and the next round can start with a top
    // field again.
    constexpr std::uint8_t kCadence[] = {kTopFirst | kRepeat, 0, kRepeat, kTopFirst};

    int pictures = 0;
    int group_start = 0;
    int shown_as = 0;
    // Adding to `at`, rather than subtracting from the unsigned size, lets an input of eight bytes
    // or fewer skip the loop.
    for (std::size_t at = 0; at + 8 < video.size(); ++at) {
        const auto is = [&](std::uint8_t code) {
            return start_code::Begins(std::span(video).subspan(at), code);
        };
        std::uint8_t* const body = &video[at + start_code::kSize];
        // The low four bits hold the frame rate code; the high four, the aspect ratio, stay as
        // encoded.
        if (is(start_code::kSequenceHeader)) body[3] = (body[3] & 0xF0) | kNTSCRate;
        if (is(start_code::kGroup)) group_start = pictures;
        if (is(start_code::kPicture)) {
            // Pictures are stored in decoding order, but the cadence must follow the order of
            // display. The ten-bit temporal reference counts within the group: in a group that
            // starts after 12 pictures, reference 2 is shown as 14.
            shown_as = group_start + (body[0] << 2 | body[1] >> 6);
            ++pictures;
        }
        if (!is(start_code::kExtension)) continue;
        // In a progressive sequence the repeat flag would repeat whole frames instead of one
        // field.
        if (body[0] >> 4 == kSequenceExtension) body[1] &= ~kProgressiveSequence;
        // The picture's header comes before this extension, so `shown_as` is already its own. The
        // OR can only set flags and relies on the encoder having left both clear.
        if (body[0] >> 4 == kPictureCodingExtension) body[3] |= kCadence[(shown_as + phase) % 4];
    }
    return video;
}

struct Video {
    std::string name;
    bool pal = false;
    std::string options{};  ///< ffmpeg's. Its groups are open unless these say otherwise.
    // When set, the video is encoded at film rate and then flagged by WithPulldown, starting at
    // this place of the cadence.
    std::optional<int> pulldown_phase{};
};

// GoogleTest finds this by the argument's namespace and names each test by it, so the names must
// be unique and made of letters, digits or underscores.
void PrintTo(const Video& video, std::ostream* out) { *out << video.name; }

// The phases 0 to 3 start the cadence at each of its four places. Groups of 9 or 13 pictures are
// no multiple of four, so the cadence runs across their borders.
const Video kVideos[] = {
    {"OpenGroups", true, "-g 15"},
    {"PalBottomFirst", true, "-g 12 -flags +ildct+ilme -vf setfield=bff"},
    {"NtscBottomFirst", false, "-g 15 -flags +ildct+ilme -vf setfield=bff"},
    {"Pulldown", false, "-g 12", 0},
    {"PulldownBottomFirst", false, "-g 12", 1},
    {"PulldownInOddGroups", false, "-g 9", 2},
    {"PulldownInClosedGroups", false, "-g 13 -flags +cgop", 3},
};

class VideoSources : public BuiltDisc, public testing::WithParamInterface<Video> {
protected:
    // A multiple of four, so that pulldown ends on a whole cadence: 300 fields, or 5.005 s.
    static constexpr int kPictures = 120;

    std::string MakeVideo() const {
        const std::string format = video_.pal              ? "576:r=25"
                                   : video_.pulldown_phase ? "480:r=24000/1001"
                                                           : "480:r=30000/1001";
        // The huge scene change threshold keeps the encoder from starting groups of its own at a
        // cut.
        const std::string path =
            CopyOfMedia(project_.Folder(), "video.m2v",
                        "-f lavfi -i testsrc=s=352x" + format + " -frames:v " + std::to_string(kPictures) +
                            " -pix_fmt yuv420p -aspect 4:3 -b:v 1M -maxrate 8M -bufsize 1835008 -bf 2 "
                            "-sc_threshold 1000000000 " +
                            video_.options);
        if (video_.pulldown_phase) WriteFile(path, WithPulldown(ReadFile(path), *video_.pulldown_phase));
        return path;
    }

    // In ticks of 90 kHz: 90000 / 50 for PAL and 90000 * 1001 / 60000 for NTSC.
    double FieldTicks() const { return video_.pal ? 1800 : 1501.5; }
    // Multiplying first matters in integers: 120 * 5 / 2 is 300, while 5 / 2 alone would be 2.
    int Fields() const { return video_.pulldown_phase ? kPictures * 5 / 2 : kPictures * 2; }

    const Video& video_ = GetParam();
};

TEST_P(VideoSources, KeepTheirPicturesAndTheirLengthAlsoFromADiscOfOurOwn) {
    const std::string source = MakeVideo();
    const std::vector<double> chapters = {0.8, 1.5, 2.2, 3};
    const PGCEditor title = project_.AddTitle(source, {MakeTone(project_.Folder(), "tone.ac3", 6)}, chapters);
    title.GetStreamAttributes().GetSubpicture().SetStreamCount(1);
    const OverlaySession overlays(root_, project_.Folder() / "overlays.ses");
    const TrackEditor track = title.AddTrack(ETrackType::Subpicture);
    for (const double start : {0.0, 1.1, 2.2})
        overlays.Place(overlays.AddSubpicture({.pal = video_.pal, .stop_time = 1}), track, start, 1.1);
    Build();

    // Used for both discs: the video must match the source byte for byte, last as long as its
    // fields (300 * 1501.5 = 450450 ticks with pulldown), and end in cell 5, since four chapters
    // after the start make five cells.
    const auto expect_whole = [&](const vob::VOB& vob) {
        EXPECT_TRUE(vob.streams.at(vob::kVideo).data == ReadFile(source));
        const sml_pbi_t times = vob.vobus.front().dsi.sml_pbi;
        EXPECT_NEAR(times.vob_v_e_e_ptm - times.vob_v_s_s_ptm, Fields() * FieldTicks(), 1);
        EXPECT_EQ(vob.vobus.back().dsi.dsi_gi.vobu_c_idn, 5);
    };
    expect_whole(VOBs("VTS_01_1.VOB").at(1));
    // Warnings go to standard error, which is joined to the output, so a single one fails the
    // test.
    EXPECT_EQ(
        OutputOf("ffmpeg -v warning -threads 1 -i " + Quoted(PathOf("VTS_01_1.VOB")) + " -f null - 2>&1"),
        "");
    EXPECT_THAT(DVDPlayer(image_).Play(9), testing::ElementsAre("1.1", "1.2", "1.3", "1.4", "1.5", "stop"));

    AuthoredProject copy;
    // No sound file is given here, so the AC-3 compared at the end can only come from the first
    // disc's VOB.
    copy.AddTitle(PathOf("VTS_01_1.VOB"), {}, chapters);
    test::Build(copy.Root().GetImageScript(), out_ / "copy", Output::Folder);
    const vob::VOB copied =
        vob::ExpectSoundFolder(out_ / "copy/DVDVolume/VIDEO_TS").at("VTS_01_1.VOB").vobs.at(1);
    expect_whole(copied);
    EXPECT_TRUE(copied.streams.at(vob::kAC3).data == VOBs("VTS_01_1.VOB").at(1).streams.at(vob::kAC3).data);
}

INSTANTIATE_TEST_SUITE_P(, VideoSources, testing::ValuesIn(kVideos), testing::PrintToStringParamName());

using CutVideo = BuiltDisc;

TEST_F(CutVideo, MustStartItsVOBWithAGroupOfPictures) {
    // The groups start at 0, 0.52 and 1.12 s.
    const SegmentEditor video = project_.AddTitle({.seconds = 2}).GetFirstVideoSegment();
    video.SetPGCRelativePlayTime(1.2);
    // This is 0.08 s before the group at 0.52 s, and the refusal is the same as for video placed
    // 0.08 s late in the title, at the end of this test.
    video.SetESRelativeStart(0.44);
    ExpectRefused("Video is required a the cell start 00:00:00:00");
    video.SetESRelativeStart(0.6);
    ExpectRefused("begins in the middle of a GOP.");

    video.SetESRelativeStart(0.52);
    Build();
    // 1.2 s at 25 pictures a second are 30.
    EXPECT_EQ(VOBs("VTS_01_1.VOB").at(1).streams.at(vob::kVideo).units.size(), 30u);

    video.SetPGCRelativeStartTime(0.08);
    ExpectRefused("Video is required a the cell start 00:00:00:00");
}

TEST_F(CutVideo, AChapterThatStartsANewVOBMustBeOnAGroupOfPictures) {
    // The nearest group starts 0.28 s before this chapter.
    const EntryPointEditor chapter = project_.AddTitle({.seconds = 4}, {2.0}).GetEntryPoint(1);
    chapter.SetPGCRelativeTime(2.0);
    // Without the seamless flag the chapter begins a new VOB, which cannot start between the
    // groups at 1.72 and 2.32 s.
    chapter.SetUserSeamlessFlag(false);
    ExpectRefused("begins in the middle of a GOP.");
}

using OwnDisc = BuiltDisc;

TEST_F(OwnDisc, InNineFilesIsMappedAsItsTablesDescribeIt) {
    const PGCEditor title = project_.AddTitle({.seconds = 10}, {3, 6});
    Build();
    const Bytes vob = Read("VTS_01_1.VOB");
    // Rounded up to whole sectors, so that no sector is split and nine files suffice: 100 sectors
    // make eight parts of 12 and one of 4. A very short VOB would make fewer files, as 20 sectors
    // give seven parts of 3.
    const std::size_t part = (vob.size() / kSectorSize / 9 + 1) * kSectorSize;
    for (std::size_t at = 0; at < vob.size(); at += part) {
        WriteFile(PathOf("VTS_01_" + std::to_string(at / part + 1) + ".VOB"),
                  std::span(vob).subspan(at, std::min(part, vob.size() - at)));
    }

    const AuthoredProject other;
    // Only the first file is named; the import has to find the other eight itself.
    const authoring::SourceStream video =
        authoring::ImportTitleMedia(other.Root(), FileSpec(PathOf("VTS_01_1.VOB")), {}, {}).video;
    const BasicSessionFileMgr session(video.entry, 0);
    const Stream::StreamFileEditor file =
        session.GetSession().GetSessionFile().GetStreamByID(video.stream.ID());
    EXPECT_EQ(file.GetMPEGMap().GetMPEGStreamType(), Stream::eMPEGStreamType::VOB);
    EXPECT_EQ(file.GetSystemStreamParts().Size(), 9u);

    std::vector<std::uint32_t> sectors;
    for (const Stream::EntryEditor& entry : file.GetMPEGMap().GetEntryArray()) {
        EXPECT_EQ(entry.GetEntryType(), Stream::eEntryType::NavPack);
        sectors.push_back(entry.GetBytePos() / kSectorSize);
    }
    const vobu_admap_t& map = *TitleSet(1).vts_vobu_admap;
    // `last_byte` is the offset of the table's last byte, counted from its four-byte header. With
    // n entries of four bytes it is 4n + 3, so the division gives n: 15 / 4 is 3. The sectors
    // count on through all nine files.
    EXPECT_EQ(sectors, std::vector(map.vobu_start_sectors, map.vobu_start_sectors + map.last_byte / 4));

    ASSERT_EQ(file.GetChapterPoints().Size(), 3u);
    for (const std::uint32_t cell : {0, 1, 2})
        EXPECT_NEAR(file.GetChapterPoints()[cell].GetTime(), title.GetEntryPoint(cell).GetPGCRelativeTime(),
                    1e-9);
}

}  // namespace
}  // namespace test
