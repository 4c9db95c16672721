// At each cell start the preview shows the picture that the built disc starts the cell with, and plays the
// sound of the selected track.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "decoders/filters/audio_renderer.h"
#include "decoders/win_decoders.h"
#include "e2e/command.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/proof_prefs_editor.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/errors.h"
#include "support/media.h"

namespace test {
namespace {

constexpr int kWidth = 720;

/// Pictures as ffmpeg gives them: rows of red, green and blue bytes, and where they lie on a screen of
/// `screen_lines`: a wide picture shows letterboxed, as a 4:3 television shows it, in three quarters of them.
struct Pictures {
    int screen_lines = 0;
    int top = 0;
    int lines = 0;
    Bytes pixels;

    std::size_t Count() const { return pixels.size() / Size(); }
    std::span<const std::uint8_t> operator[](std::size_t n) const {
        return std::span(pixels).subspan(n * Size(), Size());
    }
    /// The part of a screen's pixels that shows the picture.
    std::span<const std::uint8_t> Of(const Bytes& screen) const {
        if (screen.size() != std::size_t(kWidth) * screen_lines * 3) return {};
        return std::span(screen).subspan(std::size_t(kWidth) * top * 3, Size());
    }

private:
    std::size_t Size() const { return std::size_t(kWidth) * lines * 3; }
};

/// The share of pixels whose every channel lies within 3 levels, as RGB conversions may differ.
double Matching(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    std::size_t matching = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        bool near = true;
        for (std::size_t c = 0; c < 3; ++c) near = near && std::abs(int{a[i + c]} - int{b[i + c]}) <= 3;
        matching += near ? 1 : 0;
    }
    return double(matching) / double(a.size() / 3);
}

/// The built disc as libdvdread reads it.
class Disc {
public:
    explicit Disc(const std::string& image) : reader_(DVDOpen(image.c_str()), DVDClose) {
        if (!reader_) throw std::runtime_error("libdvdread cannot open " + image);
    }

    /// The first two pictures that ffmpeg decodes from the title set's VOBs at the cell's first sector.
    Pictures FirstPicturesOf(const TempDir& folder, int title_set, int pgc, int cell) {
        const std::unique_ptr<ifo_handle_t, decltype(&ifoClose)> ifo(ifoOpen(reader_.get(), title_set),
                                                                     ifoClose);
        if (!ifo || !ifo->vts_pgcit || pgc < 1 || pgc > ifo->vts_pgcit->nr_of_pgci_srp)
            throw std::runtime_error("no such chain");
        const pgc_t& chain = *ifo->vts_pgcit->pgci_srp[pgc - 1].pgc;
        if (cell < 1 || cell > chain.nr_of_cells) throw std::runtime_error("no such cell");
        const cell_playback_t& playback = chain.cell_playback[cell - 1];
        const std::unique_ptr<dvd_file_t, decltype(&DVDCloseFile)> vobs(
            DVDOpenFile(reader_.get(), title_set, DVD_READ_TITLE_VOBS), DVDCloseFile);
        if (!vobs) throw std::runtime_error("no title VOBs");
        const std::size_t blocks = playback.last_sector - playback.first_sector + 1;
        Bytes bytes(blocks * DVD_VIDEO_LB_LEN);
        if (DVDReadBlocks(vobs.get(), int(playback.first_sector), blocks, bytes.data()) != ssize_t(blocks))
            throw std::runtime_error("cannot read the cell");
        const std::string path = folder / "cell.vob";
        WriteFile(path, bytes);
        const video_attr_t& video = ifo->vtsi_mat->vts_video_attr;
        Pictures pictures;
        pictures.screen_lines = video.video_format == 1 ? 576 : 480;
        const bool wide = video.display_aspect_ratio == 3;
        pictures.lines = wide ? pictures.screen_lines * 3 / 4 : pictures.screen_lines;
        pictures.top = (pictures.screen_lines - pictures.lines) / 2;
        pictures.pixels =
            FfmpegOutput(path, "-frames:v 2 -vf scale=" + std::to_string(kWidth) + ":" +
                                   std::to_string(pictures.lines) + " -f rawvideo -pix_fmt rgb24");
        return pictures;
    }

private:
    std::unique_ptr<dvd_reader_t, decltype(&DVDClose)> reader_;
};

/// One line of `deduva play` that starts a cell of a title and shows its picture.
struct CellStart {
    int title_set = 0;
    int pgc = 0;
    int cell = 0;
    std::string png;
};

std::vector<CellStart> CellStartsOf(const std::string& output) {
    static const std::regex kLine(
        R"(^\d+\.\d{3} title vts=(\d+) title=\d+ pgc=(\d+) chapter=\d+ program=\d+ cell=(\d+) .* png=(\d+\.png)$)");
    std::vector<CellStart> starts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kLine))
            starts.push_back({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), match[4]});
    }
    return starts;
}

struct Row {
    const char* name;
    std::vector<Clip> titles;
    std::vector<std::vector<double>> chapters;
    std::size_t cells;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class CellPictures : public testing::TestWithParam<Row> {};

// Through the command, as a user meets it: each picture that it writes at a cell start is the cell's first.
TEST_P(CellPictures, EachCellStartShowsTheCellsFirstPicture) {
    AuthoredProject project;
    for (std::size_t n = 0; n < GetParam().titles.size(); ++n)
        project.AddTitle(GetParam().titles[n], GetParam().chapters[n]);
    const std::string image = project.Folder() / "disc.iso";
    Build(project.Root().GetImageScript(), image);

    const ShellResult played = RunDeduva(project.Folder(), "play film.zr --png frames");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<CellStart> starts = CellStartsOf(played.out);
    ASSERT_EQ(starts.size(), GetParam().cells) << played.out;

    Disc disc(image);
    for (const CellStart& start : starts) {
        SCOPED_TRACE(start.png + ": set " + std::to_string(start.title_set) + ", chain " +
                     std::to_string(start.pgc) + ", cell " + std::to_string(start.cell));
        const Pictures expected =
            disc.FirstPicturesOf(project.Folder(), start.title_set, start.pgc, start.cell);
        ASSERT_EQ(expected.Count(), 2u);
        const Bytes screen =
            FfmpegOutput(project.Folder() / ("frames/" + start.png), "-f rawvideo -pix_fmt rgb24");
        // Scaled, sharp edges come out a little apart from ffmpeg's scaling.
        const double enough = expected.lines == expected.screen_lines ? 0.995 : 0.95;
        EXPECT_GE(Matching(expected.Of(screen), expected[0]), enough);
        // The test picture's counter moves: the next picture is another.
        EXPECT_LT(Matching(expected.Of(screen), expected[1]), enough);
    }
}

// A cell that starts in an open group of pictures starts with pictures that refer to the cell before, which
// ffmpeg cannot decode from the cell's first sector: the clips' groups are closed.
const Row kRows[] = {
    {"Chapters", {Clip{.pal = false, .seconds = 6, .closed_groups = true}}, {{2.0, 4.0}}, 3},
    {"TitleSets",
     {Clip{.seconds = 6, .closed_groups = true}, Clip{.seconds = 2, .closed_groups = true},
      Clip{.seconds = 4, .aspect = "16:9", .closed_groups = true}},
     {{2.0, 4.0}, {}, {2.0}},
     6},
};

INSTANTIATE_TEST_SUITE_P(Discs, CellPictures, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

/// The left channel of all the sound that plays.
class Recording : public DirectShow::SoundSink {
public:
    void Take(const DirectShow::WaveFormatEx& format, DirectShow::ReferenceTime /*start*/,
              std::span<const std::uint8_t> pcm) override {
        const std::lock_guard lock(mutex_);
        rate_ = format.samplesPerSec;
        const std::size_t frame = std::size_t(format.channels) * format.bitsPerSample / 8;
        for (std::size_t at = 0; frame > 0 && at + frame <= pcm.size(); at += frame) {
            const int sample = format.bitsPerSample == 16 ? std::int16_t(pcm[at] | pcm[at + 1] << 8)
                                                          : (int{pcm[at]} - 128) << 8;
            samples_.push_back(sample);
        }
    }

    /// The frequency of what has played since the last call, by its rising zero crossings.
    double TakeFrequency() {
        const std::lock_guard lock(mutex_);
        std::size_t rising = 0;
        for (std::size_t i = 1; i < samples_.size(); ++i) rising += samples_[i - 1] < 0 && samples_[i] >= 0;
        const double seconds = rate_ > 0 ? double(samples_.size()) / rate_ : 0.0;
        samples_.clear();
        return seconds > 0 ? double(rising) / seconds : 0.0;
    }

private:
    std::mutex mutex_;
    std::uint32_t rate_ = 0;
    std::vector<int> samples_;
};

class CellSound : public testing::Test {
protected:
    CellSound() {
        CWinDecoders::Register();
        DirectShow::SetSoundSink(recording_);
        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
    }
    ~CellSound() override {
        DirectShow::SetSoundSink(nullptr);
        CWinDecoders::Unregister();
    }

    /// Plays in fields of 20 ms until the next cell starts.
    void On(DudUvediru& preview) {
        const std::uint32_t starts = preview.GetNavigationState().cell_starts;
        for (int field = 0; field < 1000; ++field) {
            clock_.Advance(20);
            preview.Periodic();
            if (preview.IsStopped() || preview.GetNavigationState().cell_starts != starts) return;
        }
        ADD_FAILURE() << "no cell started";
    }

    platform::ManualClock clock_;
    CapturedDiagnostics quiet_;
    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
};

// Tones of 440 and 660 Hz on the two tracks: the sound between two cell starts is the selected track's.
TEST_F(CellSound, BetweenTwoCellStartsPlaysTheSelectedTrack) {
    AuthoredProject project;
    const std::string video =
        MakeClip(project.Folder(), "video.m2v", Clip{.seconds = 6, .audio = "-an", .format = "mpeg2video"});
    const std::string low =
        CopyOfMedia(project.Folder(), "low.ac3", "-f lavfi -i sine=f=440:r=48000:d=6 -ac 2");
    const std::string high =
        CopyOfMedia(project.Folder(), "high.ac3", "-f lavfi -i sine=f=660:r=48000:d=6 -ac 2");
    project.AddTitle(video, {low, high}, {2.0, 4.0});

    const StandardProofPlayerFactory factory;
    DudUvediru preview(factory, prefs_);
    ASSERT_TRUE(preview.Load(project.Root(), {}, false, false, nullptr));
    recording_->TakeFrequency();
    On(preview);
    EXPECT_NEAR(recording_->TakeFrequency(), 440.0, 4.4);

    // The change replays the cell from its start, with the other track.
    ASSERT_TRUE(preview.SetAudioStream(1));
    On(preview);
    recording_->TakeFrequency();
    On(preview);
    EXPECT_EQ(preview.GetNavigationState().sprm[1], 1u);
    EXPECT_NEAR(recording_->TakeFrequency(), 660.0, 6.6);
}

}  // namespace
}  // namespace test
