/*
 * Writes a short title with subpictures and highlights placed over its video, then checks the
 * result as parsed VOBUs, through ffprobe and by reading again from the middle. Each test places
 * its overlays before it calls Write or Plan. The video has 240 frames at 25 per second and a
 * chapter at 4.8 s, so VOBU 5 opens the second chapter.
 */
#include <cmath>
#include <sstream>

#include "dvd/mux/writers/written_title.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "sessions/dvd_session.h"
#include "support/overlays.h"
#include "support/shell.h"

namespace {

using testing::ElementsAre;
namespace vob = test::vob;

/// Ten VOBUs of 0.96 s, in two chapters.
class WrittenOverlays : public WrittenTitle {
protected:
    WrittenOverlays() { pgc_.GetStreamAttributes().GetSubpicture().SetStreamCount(1); }

    void ExpectSameFromTheMiddleOfEachVOBU(const vob::VOB& title) const {
        for (const vob::VOBU& vobu : title.vobus) {
            // Multiplying before halving lets the position fall inside a sector: sectors 10 and 15
            // give byte 25,600, half-way through sector 12. A fresh stream must then yield the
            // same bytes as one read from the start.
            const std::size_t position = 2048 * (vobu.sector + vobu.end_sector) / 2;
            const ref_ptr<rt_stream> stream = Open();
            stream->set_read_pos(position);
            EXPECT_TRUE(ReadUpTo(*stream, bytes_.size()) ==
                        test::Bytes(bytes_.begin() + position, bytes_.end()));
        }
    }

    const PGCEditor pgc_ = project_.AddTitle(MakeVideo("picture.m2v", true, 240, FixedGOPs(12)), {}, {4.8});
    const test::OverlaySession overlays_{project_.Root(), project_.Folder() / "overlays.ses"};
};

TEST_F(WrittenOverlays, SubtitlesFollowOneAnotherAndCrossAChapter) {
    const TrackEditor track = pgc_.AddTrack(ETrackType::Subpicture);
    for (const double start : {1.0, 2.5, 4.0})
        overlays_.Place(overlays_.AddSubpicture({.seed = static_cast<std::uint32_t>(start), .stop_time = 1}),
                        track, start, 1.5);
    const vob::VOB title = Write().vobs.at(1);

    // The piece before the chapter stays up until that after it replaces it.
    std::istringstream shown(test::OutputOf(
        "ffprobe -v error -select_streams s -show_entries subtitle=pts_time,end_display_time -of csv=p=0 " +
        test::Quoted(vob_path_)));
    // ffprobe reports times on the stream's own clock, so the start of the first VOBU is taken
    // off.
    const double origin = title.vobus.front().pci.pci_gi.vobu_s_ptm / 90'000.0;
    std::vector<std::pair<long, long>> frames;
    char comma = 0;
    for (double start = 0, milliseconds = 0; shown >> start >> comma >> milliseconds;)
        frames.emplace_back(std::lround((start - origin) * 25),
                            milliseconds > 1e6 ? 0 : std::lround(milliseconds / 40));
    // In frames, the subtitles start at 25, 62.5 (rounded to 63) and 100. The chapter at frame 120
    // splits the third in two, and its first piece shows as 0 because it has no end of its own.
    EXPECT_THAT(frames,
                ElementsAre(std::pair(25, 37), std::pair(63, 37), std::pair(100, 0), std::pair(120, 16)));

    std::vector<bool> points_at_subtitle;
    for (const vob::VOBU& vobu : title.vobus)
        points_at_subtitle.push_back(vobu.dsi.synci.sp_synca[0] != 0x7FFF'FFFF);
    // A VOBU points at the subtitle that is up when it starts. VOBU 1 starts at 0.96 s, before the
    // first subtitle at 1.0 s, and VOBU 6 at 5.76 s, after the last has ended at 5.5 s.
    EXPECT_THAT(points_at_subtitle, ElementsAre(0, 0, 1, 1, 1, 1, 0, 0, 0, 0));
    ExpectSameFromTheMiddleOfEachVOBU(title);
}

TEST_F(WrittenOverlays, AHighlightIsInJustTheVOBUsThatItCovers) {
    const TrackEditor track = pgc_.GetFirstHLITrack();
    overlays_.Place(overlays_.AddHighlight({{.top = 10, .left = 20, .bottom = 30, .right = 40}}), track, 1.0,
                    1.88);
    overlays_.Place(overlays_.AddHighlight({{.top = 50, .left = 60, .bottom = 70, .right = 80}}), track, 2.88,
                    2.88);
    overlays_.Place(overlays_.AddSubpicture(), pgc_.AddTrack(ETrackType::Subpicture), 1.0, 1.88);
    const vob::VOB title = Write().vobs.at(1);

    std::vector<int> states;
    std::vector<int> left_edges;
    for (const vob::VOBU& vobu : title.vobus) {
        states.push_back(vobu.pci.hli.hl_gi.hli_ss);
        left_edges.push_back(vobu.pci.hli.btnit[0].x_start);
    }
    // State 1 brings a new highlight and 2 repeats that of the VOBU before. VOBU 5 has 1 again,
    // although its highlight began in VOBU 3, because a chapter starts there.
    EXPECT_THAT(states, ElementsAre(0, 1, 2, 1, 2, 1, 0, 0, 0, 0));
    EXPECT_THAT(left_edges, ElementsAre(0, 20, 20, 60, 60, 60, 0, 0, 0, 0));
    EXPECT_EQ(title.vobus[2].pci.hli.hl_gi.hli_s_ptm, title.vobus[0].pci.pci_gi.vobu_s_ptm + 90'000);
    EXPECT_EQ(title.vobus[2].pci.hli.hl_gi.hli_e_ptm, 0xFFFF'FFFF);

    const test::Bytes& unit = title.streams.at(vob::kSubpicture).data;
    constexpr std::uint8_t kForcedStart = 0;
    // Bytes 2 and 3 give the offset of the control sequences; the first command follows a 2-byte
    // delay and a 2-byte link. A forced start shows the unit even when subtitles are off.
    EXPECT_EQ(unit.at((unit[2] << 8 | unit[3]) + 4), kForcedStart);
    ExpectSameFromTheMiddleOfEachVOBU(title);
}

// The encoder never makes such a unit, but a session file may hold one.
TEST_F(WrittenOverlays, AStoredSubpictureLargerThanPlayersTakeIsRefused) {
    const DVDStream subpicture = overlays_.AddSubpicture();
    subpicture.ParamEditorAs<Stream::SPUParamsEditor>().SetPXD_Size(60'000);
    overlays_.Session().Save();
    overlays_.Place(subpicture, pgc_.AddTrack(ETrackType::Subpicture), 1.0, 1.0);
    try {
        Plan();
        // Without this, a plan that went through would pass the test, as the message is checked
        // only in the handler.
        ADD_FAILURE() << "planned";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("SPU too big"));
    }
}

}  // namespace
