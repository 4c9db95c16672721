/*
 * Generates the sources with ffmpeg and takes the project through planning to a finished VOB. The
 * stages share `plan_`: Plan() fills it, Open() makes a stream from it, and Write() does both,
 * keeps the bytes for later comparison and has them checked.
 */
#include "dvd/mux/writers/written_title.h"

#include "core/util/string_printf.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/mux/writers/video_ts_streams.h"
#include "support/media.h"

std::string WrittenTitle::MakeVideo(const std::string& name, bool pal, int frames, const std::string& options,
                                    const std::string& source) const {
    return test::CopyOfMedia(
        project_.Folder(), name,
        StringPrintf("-f lavfi -i %s=%s -frames:v %d -c:v mpeg2video -pix_fmt yuv420p -aspect 4:3 -b:v 400k "
                     "-maxrate 8M -bufsize 1835008 -sc_threshold 1000000000 %s -f mpeg2video",
                     source.c_str(), pal ? "s=352x576:r=25" : "s=352x480:r=30000/1001", frames,
                     options.c_str()));
}

std::string WrittenTitle::MakeNoise(const std::string& name, double seconds,
                                    const std::string& options) const {
    return test::CopyOfMedia(
        project_.Folder(), name,
        StringPrintf("-f lavfi -i anoisesrc=r=48000:seed=1 -f lavfi -i anoisesrc=r=48000:seed=2 "
                     "-filter_complex amerge -t %g %s",
                     seconds, options.c_str()));
}

authoring::TitleMedia WrittenTitle::Import(const std::string& video,
                                           const std::vector<std::string>& audio) const {
    return authoring::ImportTitleMedia(project_.Root(), FileSpec(video), {audio.begin(), audio.end()}, {});
}

SegmentEditor WrittenTitle::Play(const TrackEditor& track, const authoring::SourceStream& source,
                                 double start, double duration) {
    return track.InsertSegment(source.entry.Name(), source.stream.ID(), source.stream.Name(),
                               source.stream.ClassType(), start, duration);
}

void WrittenTitle::Plan() {
    // Replaces any earlier plan, and with it whatever a test has changed there. Each stage below
    // builds on what the one before has put into the plan, so their order matters.
    plan_.emplace(project_.Root().Tree());
    ScriptPlanLoader(*plan_).Load(false);
    DVDVolumePlanner planner(*plan_, nullptr);
    planner.PlanBlocks();
    planner.PlanVolume();
    Navulator(*plan_).Run(false, Tickler());
}

ref_ptr<rt_stream> WrittenTitle::Open(bool sector_headers) const {
    // Needs a plan, so Plan() or Write() must have run.
    return OpenVIDEO_TSFileStream(*plan_, "VTS_01_1.VOB", sector_headers);
}

test::vob::VOBSet WrittenTitle::Write() {
    Plan();
    const std::size_t size =
        plan_->GetLayoutVTSIndex(1).GetTitle().GetVOBS().GetPackCount() * std::size_t{2048};
    // Asks for one byte more than planned, so that a stream that is too long fails the test as
    // well as one that is too short.
    bytes_ = ReadUpTo(*Open(), size + 1);
    EXPECT_EQ(bytes_.size(), size);
    test::WriteFile(vob_path_, bytes_);
    return test::vob::ExpectSound(bytes_);
}

std::string FixedGOPs(int pictures) {
    // Forces a key picture wherever n is a multiple of `pictures`: for 12, at 0, 12, 24 and so on.
    // `-g 100` is only an upper limit, so the number must not exceed it.
    return StringPrintf("-bf 2 -flags +cgop -g 100 -force_key_frames 'expr:not(mod(n,%d))'", pictures);
}

test::Bytes ReadUpTo(rt_stream& stream, std::size_t count, std::size_t step) {
    // Not zeros, so that a byte that the stream leaves unwritten shows.
    test::Bytes bytes(count, 0x5A);
    std::size_t done = 0;
    // Short reads are joined up. Only the count is looked at, so a read that fails without data
    // ends the loop just as the end of the stream does.
    while (const std::size_t got =
               stream.read(std::span(bytes).subspan(done, std::min(step, count - done))).count)
        done += got;
    bytes.resize(done);
    return bytes;
}
