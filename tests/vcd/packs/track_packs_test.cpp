#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/file_error.h"
#include "core/errors/media_format_messages.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "model/project/svcd/svcd_editor.h"
#include "sessions/movie_fixture.h"
#include "support/file_size_limit.h"
#include "support/media.h"
#include "support/shell.h"
#include "vcd/planning/au_planners.h"
#include "vcd/planning/pack_planner.h"
#include "vcd/tracks/svcd_writer_rt_stream.h"
#include "vcd/volume/svcd_track_pack_context.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

constexpr std::size_t kPack = 2324;

std::uint32_t ReadSCR(const std::uint8_t* pack) {
    const std::uint64_t scr = (std::uint64_t{pack[4]} >> 1 & 0x07) << 30 | std::uint64_t{pack[5]} << 22 |
                              (std::uint64_t{pack[6]} >> 1) << 15 | std::uint64_t{pack[7]} << 7 |
                              pack[8] >> 1;
    return static_cast<std::uint32_t>(scr);
}

std::uint32_t ReadTime(const std::uint8_t* field) { return ReadSCR(field - 4); }

/// A title planned and packed as a sequence track of a Video CD or a Super Video CD.
class TrackPacks : public MovieFixture {
protected:
    void MakeTitle(eProjectType type) {
        const bool svcd = type == eProjectType::SVCD;
        ASSERT_EQ(PlanTitle(type, svcd ? Clip("svcd.mpg", "-aspect 4:3 -target ntsc-svcd", "30000/1001")
                                       : Clip("vcd.mpg", "-aspect 4:3 -target pal-vcd")),
                  0);
    }

    std::int32_t PlanTitle(eProjectType type, const test::Bytes& clip) {
        root.SetProjectType(type);
        const bool svcd = type == eProjectType::SVCD;
        root.GetZROverview().SetIsNTSC(svcd);
        source_ = Path("clip.mpg");
        Import(Write("clip.mpg", clip));
        pgc_ = AddTitle(OpenStreams());

        track_ = root.GetSVCD().AddTrack();
        track_.SetMPEGType(svcd ? 1 : 0);
        track_.SetPGCRefNo(0);
        track_.AddEP().SetRelativeTime(0);
        track_.AddEP().SetRelativeTime(1.0);
        const AVTrackEditor video = track_.AddAVTrack();
        video.SetTrackType(1);
        const AVTrackEditor audio = track_.AddAVTrack();
        audio.SetTrackType(2);

        std::uint32_t videos = 0, sounds = 0;
        SVCDVideoAUPlanner(root).PlanSegments(lists_, pgc_.GetFirstVideoTrack(), videos, video, 0);
        SVCDAudioPlanner(root).PlanTrack(lists_, pgc_.GetFirstAudioTrack(), sounds, audio);
        SVCDPackPlanner planner(track_, lists_, {packs_, entries_, scan_, list_a_, list_b_});
        planner.SetVideoBitRate(1'150'000);

        plan_.emplace(root);
        const FileSpec out(Path(""));
        plan_->Init(&out, "disc");
        return planner.Plan(Tickler());
    }

    test::Bytes ReadTrack(bool with_subheaders = false) {
        auto context = std::make_shared<SVCDTrackPackContext>(*plan_, pgc_, packs_, list_a_, list_b_, track_);
        SVCD_writer_rt_stream stream(context, with_subheaders);
        test::Bytes bytes(packs_.size() * (with_subheaders ? 2336 : kPack) + 1000);
        // In pieces that split packs, as a copy does.
        std::size_t done = 0;
        for (;;) {
            const auto moved = stream.read(
                std::span(bytes).subspan(done, std::min<std::size_t>(131'072, bytes.size() - done)));
            if (moved.count == 0) break;
            done += moved.count;
        }
        bytes.resize(done);
        return bytes;
    }

    std::string WriteTrack(const test::Bytes& bytes) { return Write("track.mpg", bytes).FullPath(); }

    /// No packet's first picture or sound frame waits in its buffer longer than a second, counted from its
    /// pack's clock to its decoding, the track's very first picture included.
    void ExpectNothingWaitsLongerThanASecond() const {
        std::size_t stamped = 0;
        for (std::size_t p = 0; p < packs_.size(); ++p) {
            const SVCDPackInfo& pack = packs_[p];
            if (pack.pts == 0) continue;
            ++stamped;
            const std::int64_t decoding = pack.dts != 0 ? pack.dts : pack.pts;
            EXPECT_LE(decoding - std::int64_t{pack.scr}, 90'000) << p;
        }
        EXPECT_GT(stamped, 10u);
    }

    AUListMap lists_;
    std::vector<SVCDPackInfo> packs_;
    std::vector<std::uint32_t> entries_, scan_, list_a_, list_b_;
    std::optional<SVCDVolumePlan> plan_;
    SVCDTrackEditor track_;
    PGCEditor pgc_;
    std::string source_;
};

TEST_F(TrackPacks, AVideoCDTrackIsAnMPEG1SystemStreamThatFfmpegReadsAsItsSource) {
    MakeTitle(eProjectType::VCD);
    const test::Bytes track = ReadTrack();
    ASSERT_EQ(track.size(), packs_.size() * kPack);
    EXPECT_EQ(track_.GetNoOfSectors(), packs_.size());
    EXPECT_TRUE(packs_.back().is_last);

    // Every sector holds a pack, those without stream data included, and the clock runs at the mux rate.
    for (std::size_t p = 0; p < packs_.size(); ++p) {
        const std::uint8_t* pack = track.data() + p * kPack;
        ASSERT_EQ(pack[3], 0xBA) << p;
        EXPECT_EQ(ReadSCR(pack), 1200 * p) << p;
        EXPECT_EQ((pack[9] & 0x7F) << 15 | pack[10] << 7 | pack[11] >> 1, 3528) << p;
    }
    // Two packs of headers, then the first picture with its buffer's size, its DTS and its PTS: the delay
    // of 8,768,908 ticks at 1,150,000 bit/s, and one frame.
    EXPECT_EQ(track[12 + 3], 0xBB);
    EXPECT_EQ(track[kPack + 12 + 3], 0xBB);
    const std::uint8_t* video = track.data() + 2 * kPack + 12;
    ASSERT_EQ(video[3], 0xE0);
    EXPECT_EQ(video[6] & 0xC0, 0x40);
    EXPECT_EQ(video[6] >> 5 & 1, 1);
    EXPECT_EQ((video[6] & 0x1F) << 8 | video[7], 46);
    EXPECT_EQ(ReadTime(video + 8), 32'829u);
    EXPECT_EQ(ReadTime(video + 13), 29'229u);
    EXPECT_THAT(entries_, testing::SizeIs(2));
    // Scan points are a Super Video CD's.
    EXPECT_THAT(scan_, testing::IsEmpty());
    ExpectNothingWaitsLongerThanASecond();

    const std::string file = WriteTrack(track);
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(file) + " -f null - 2>&1"), "");
    const std::string streams = test::OutputOf(
        "ffprobe -v error -show_entries stream=codec_name,width,id,sample_rate "
        "-of compact " +
        test::Quoted(file));
    EXPECT_THAT(streams, testing::HasSubstr("mpeg1video"));
    EXPECT_THAT(streams, testing::HasSubstr("mp2"));
    // The pictures are the source's, byte for byte, but for the sequence end code.
    const auto video_of = [](const std::string& path) {
        test::Bytes es = test::FfmpegOutput(path, "-map 0:v -c copy -f mpeg1video");
        if (es.size() >= 4 && es[es.size() - 1] == 0xB7 && es[es.size() - 2] == 1) es.resize(es.size() - 4);
        return es;
    };
    EXPECT_EQ(video_of(file), video_of(source_));
}

TEST_F(TrackPacks, ASuperVideoCDTrackCarriesScanInformationAndEndsWithItsEndCode) {
    MakeTitle(eProjectType::SVCD);
    const test::Bytes track = ReadTrack();
    ASSERT_EQ(track.size(), packs_.size() * kPack);
    for (std::size_t p = 0; p < packs_.size(); ++p) {
        const std::uint8_t* pack = track.data() + p * kPack;
        ASSERT_EQ(pack[3], 0xBA) << p;
        EXPECT_EQ(pack[4] >> 6, 1) << p;
        EXPECT_EQ(pack[10] << 14 | pack[11] << 6 | pack[12] >> 2, 6972) << p;
    }
    EXPECT_EQ(std::vector(track.end() - 4, track.end()), (std::vector<std::uint8_t>{0, 0, 1, 0xB9}));

    // A scan point each half second of the 60 pictures, which last just over 2 s, an entry at the first
    // picture and at the first after 1 s of the clock, and list B from the first picture on: each a pack that
    // starts a picture with its time stamps.
    ASSERT_THAT(scan_, testing::SizeIs(5));
    EXPECT_TRUE(std::ranges::is_sorted(scan_));
    ASSERT_THAT(entries_, testing::SizeIs(2));
    EXPECT_GE(std::uint64_t{packs_[entries_[1]].scr} * 300, 27'000'000u);
    EXPECT_EQ(list_b_, std::vector<std::uint32_t>{1});
    for (const std::uint32_t index : {scan_[0], scan_[4], entries_[0], entries_[1], list_a_.back()})
        EXPECT_NE(packs_[index].pts, 0u) << index;
    EXPECT_EQ(scan_[0], 1u);
    // At the planned rate the first picture would wait 1.4 s for its decoding.
    ExpectNothingWaitsLongerThanASecond();

    const std::string file = WriteTrack(track);
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(file) + " -f null - 2>&1"), "");
    EXPECT_THAT(
        test::OutputOf("ffprobe -v error -show_entries stream=codec_name -of compact " + test::Quoted(file)),
        testing::HasSubstr("mpeg2video"));

    // The video is the source's once the scan information is taken out again. The source's pictures bring
    // blocks of their own, which stay.
    const auto without_scan_information = [](test::Bytes es, std::size_t& blocks) {
        const std::uint8_t scan[] = {0, 0, 1, 0xB2, 0x10, 0x0E};
        for (auto at = std::search(es.begin(), es.end(), std::begin(scan), std::end(scan)); at != es.end();
             at = std::search(at, es.end(), std::begin(scan), std::end(scan))) {
            // Each address is none, or minutes, seconds and frames with bit 7 set on the last two.
            for (int field = 0; field < 4; ++field) {
                const auto msf = at + 6 + 3 * field;
                EXPECT_TRUE((msf[0] == 0xFF && msf[1] == 0xFF && msf[2] == 0xFF) ||
                            ((msf[1] & 0x80) && (msf[2] & 0x80)));
            }
            at = es.erase(at, at + 18);
            ++blocks;
        }
        return es;
    };
    std::size_t ours = 0, theirs = 0;
    const test::Bytes video =
        without_scan_information(test::FfmpegOutput(file, "-map 0:v -c copy -f mpeg2video"), ours);
    const test::Bytes source =
        without_scan_information(test::FfmpegOutput(source_, "-map 0:v -c copy -f mpeg2video"), theirs);
    EXPECT_EQ(ours - theirs, list_a_.size());
    EXPECT_EQ(video, source);
}

class Progress : public TickleImplBase {
public:
    void Tickle() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    void Message(const std::u16string&) override {}

    std::vector<double> fractions;
};

TEST_F(TrackPacks, ATrackFileHoldsThePacksAndAFullDiskIsAnErrorThatNamesIt) {
    MakeTitle(eProjectType::VCD);
    std::filesystem::create_directories(Path("disc/MPEGAV"));
    SVCDTrackPackContext context(*plan_, pgc_, packs_, list_a_, list_b_, track_);
    Progress progress;
    Tickler tickler(&progress);
    std::uint32_t count = 10;
    const auto total = static_cast<std::uint32_t>(packs_.size() + 10);
    context.WriteTrackFile(tickler, 0, total, count);
    EXPECT_EQ(count, total);
    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_EQ(progress.fractions.back(), 1.0);
    EXPECT_EQ(test::ReadFile(Path("disc/MPEGAV/AVSEQ01.DAT")), ReadTrack());

    SVCDTrackPackContext again(*plan_, pgc_, packs_, list_a_, list_b_, track_);
    const test::FileSizeLimit limit(100'000);
    try {
        again.WriteTrackFile(tickler, 0, total, count);
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetPath(), Path("disc/MPEGAV/AVSEQ01.DAT"));
    }
}

TEST_F(TrackPacks, VideoFasterThanTheDiscCannotBePlanned) {
    EXPECT_EQ(PlanTitle(eProjectType::VCD,
                        Clip("vcd_fast.mpg",
                             "-f vcd -c:v mpeg1video -s 352x288 -q:v 1 -g 1 -c:a mp2 -ar 44100 -b:a 224k")),
              -50000);
    EXPECT_FALSE(packs_.empty());
}

TEST_F(TrackPacks, VideoAtTheFullRateOfAVideoCDFitsForAMinute) {
    // Packets padded at every group of pictures would need more packs than the disc has, and lose the race
    // after some 25 seconds.
    const test::Bytes clip =
        test::ReadFile(test::CachedMedia("vcd_minute.mpg",
                                         "-f lavfi -i testsrc=s=720x576:d=60:r=25 -f lavfi -i "
                                         "sine=r=44100:d=60 -ac 2 -aspect 4:3 -target pal-vcd"));
    ASSERT_EQ(PlanTitle(eProjectType::VCD, clip), 0);
    const std::string file = WriteTrack(ReadTrack());
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(file) + " -f null - 2>&1"), "");
    const auto video_of = [](const std::string& path) {
        test::Bytes es = test::FfmpegOutput(path, "-map 0:v -c copy -f mpeg1video");
        if (es.size() >= 4 && es[es.size() - 1] == 0xB7 && es[es.size() - 2] == 1) es.resize(es.size() - 4);
        return es;
    };
    EXPECT_EQ(video_of(file), video_of(source_));
    // Both entry points still start a packet with the sequence header.
    ASSERT_THAT(entries_, testing::SizeIs(2));
    const test::Bytes track = ReadTrack();
    for (const std::uint32_t entry : entries_) {
        const std::uint8_t* packet = track.data() + entry * kPack + 12;
        ASSERT_EQ(packet[3], 0xE0) << entry;
        std::size_t at = 6;
        if ((packet[at] & 0xC0) == 0x40) at += 2;
        ASSERT_EQ(packet[at] >> 4, 3) << "no time stamps at " << entry;
        EXPECT_EQ(test::Bytes(packet + at + 10, packet + at + 14), test::FromHex("00 00 01 B3")) << entry;
    }
}

TEST_F(TrackPacks, SoundThatIsNotMPEGAudioIsRefusedWithTheNameOfItsProgramChain) {
    try {
        PlanTitle(eProjectType::VCD, DVDClip());
        ADD_FAILURE() << "planned";
    } catch (const QK_X& error) {
        EXPECT_TRUE(error.Is(msg::kStreamTypeNotOnCd));
        EXPECT_THAT(error.GetAdditionalEnglishText(), testing::HasSubstr(pgc_.Name()));
    }
}

TEST_F(TrackPacks, WithSubheadersEachPackFollowsItsSubheaderTwice) {
    MakeTitle(eProjectType::VCD);
    const test::Bytes plain = ReadTrack();
    const test::Bytes framed = ReadTrack(true);
    ASSERT_EQ(framed.size(), packs_.size() * 2336);
    for (std::size_t p = 0; p < packs_.size(); ++p) {
        const std::uint8_t* unit = framed.data() + p * 2336;
        EXPECT_TRUE(std::equal(unit, unit + 4, unit + 4)) << p;
        EXPECT_EQ(unit[0], 1) << p;  // the track's file
        EXPECT_TRUE(std::equal(unit + 8, unit + 8 + kPack, plain.data() + p * kPack)) << p;
    }
    const std::uint8_t* last = framed.data() + (packs_.size() - 1) * 2336;
    EXPECT_EQ(last[2] & 0x80, 0x80);
}

}  // namespace
