// Films as current phones and HD camcorders make them, judged picture by picture on the disc against the
// master that they were made from: high dynamic range comes to the disc's standard range, and each field of
// interlaced HD stands where the master's field at its place does, whichever rows it came on.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/bytes.h"
#include "support/media.h"

namespace test {
namespace {

/// Lossless pictures of ffmpeg's moving test card, with still marks whose edges lie on even rows, where
/// each field of an interlaced picture sees them on a row of its own: a white square in the top-left corner,
/// and a band across the middle that numbers the pictures in 13 white stripes.
std::string Master(const std::string& name, const std::string& size, const std::string& rate) {
    std::string marks =
        "drawbox=x=0:y=0:w=iw/6:h=ih/8:c=black:t=fill,drawbox=x=iw/48:y=ih/32:w=iw/12:h=ih/16:c=white:t=fill,"
        "drawbox=x=0:y=ih*0.45:w=iw:h=ih*0.1:c=black:t=fill";
    for (int bit = 0; bit < 13; ++bit) {
        marks += ",drawbox=x=iw*" + std::to_string(bit + 1) +
                 "/16:y=ih*0.45:w=iw/16:h=ih*0.1:c=white:t=fill:" + "enable='mod(floor(n/" +
                 std::to_string(1 << bit) + ")\\,2)'";
    }
    return CachedMedia(name, "-f lavfi -i \"testsrc2=s=" + size + ":r=" + rate + ":d=1," + marks +
                                 "\" -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p");
}

/// The luma of every picture of `path`, after ffmpeg's `filters`.
Bytes Luma(const std::string& path, const std::string& filters) {
    return FfmpegOutput(path, "-vf " + filters + " -f rawvideo -pix_fmt gray");
}

/// The mean of the peak signal-to-noise ratios of pictures of `size` bytes, from `first` of `ours` on, each
/// against the picture of `theirs` that `theirs_of` numbers.
template <typename Pairing>
double MeanPsnr(const Bytes& ours, const Bytes& theirs, std::size_t size, std::size_t first, std::size_t step,
                Pairing theirs_of) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t at = first; (at + 1) * size <= ours.size(); at += step) {
        const std::size_t other = theirs_of(at);
        if ((other + 1) * size > theirs.size()) break;
        sum += std::min(
            Psnr(std::span(ours).subspan(at * size, size), std::span(theirs).subspan(other * size, size)),
            99.0);
        ++count;
    }
    return count == 0 ? 0 : sum / double(count);
}

// Pictures of high dynamic range, as phones film them by default, made from a film in standard range as the
// usual converters make it: its white at 100 cd/m², BT.2020's primaries and matrix, 10 bits.
struct HdrFilm {
    const char* name;
    const char* file;
    const char* transfer;  ///< ffmpeg's name of it.
    std::string metadata;  ///< The encoder's, besides the colours.
};

void PrintTo(const HdrFilm& film, std::ostream* out) { *out << film.name; }

/// HDR10's metadata, besides the colours: a mastering display of BT.2020 whose peak is `white` cd/m², and
/// content whose brightest light is as bright.
std::string Hdr10Metadata(int white) {
    return ":hdr10=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(" +
           std::to_string(white * 10000) + ",1):max-cll=" + std::to_string(white) + ",400";
}

// A film whose stream says that its brightest is standard white has nothing to roll off.
const HdrFilm kHdrFilms[] = {
    {"PqWithHdr10Metadata", "pq.mkv", "smpte2084", Hdr10Metadata(100)},
};

class HdrFilms : public CommandTest, public testing::WithParamInterface<HdrFilm> {};

TEST_P(HdrFilms, ComeToTheDiscAsTheFilmInStandardRangeTheyWereMadeFrom) {
    const HdrFilm& film = GetParam();
    const std::string master = Master("hdr_master.mkv", "1280x720", "30000/1001");
    const std::string transfer = film.transfer;
    CopyOfMedia(folder_, film.file,
                "-i " + Quoted(master) +
                    " -vf zscale=min=170m:tin=709:pin=709:rin=limited:transfer=" + transfer +
                    ":primaries=2020:matrix=2020_ncl:npl=100:range=limited,format=yuv420p10le -c:v libx265 "
                    "-preset ultrafast -crf 18 -x265-params " +
                    Quoted("log-level=error:colorprim=bt2020:transfer=" + transfer + ":colormatrix=bt2020nc" +
                           film.metadata) +
                    " -color_primaries bt2020 -color_trc " + transfer + " -colorspace bt2020nc");
    Succeed(std::string("add film.zr ") + film.file);
    Succeed("build film.zr -o disc");

    const Bytes disc = Luma(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "null");
    const Bytes theirs = Luma(master, "scale=720:480:flags=bicubic");
    constexpr std::size_t kPicture = 720 * 480;
    ASSERT_GE(disc.size(), 25 * kPicture);
    EXPECT_GE(MeanPsnr(disc, theirs, kPicture, 0, 1, [](std::size_t at) { return at; }), 30);
}

INSTANTIATE_TEST_SUITE_P(, HdrFilms, testing::ValuesIn(kHdrFilms), testing::PrintToStringParamName());

// A grey ramp from black to white in standard range, made HDR with its white at `white` cd/m²: what lies
// above standard white rolls off to the stream's peak, which its metadata states or else is assumed, and
// the darker tones stay where standard range has them.
struct HdrRamp {
    const char* name;
    const char* transfer;  ///< ffmpeg's name of it.
    int white;
    bool stated;  ///< Whether HDR10's metadata states the peak.
};

void PrintTo(const HdrRamp& ramp, std::ostream* out) { *out << ramp.name; }

const HdrRamp kHdrRamps[] = {
    // HLG's top, which stands for the peak of its display.
    {"Hlg", "arib-std-b67", 1000, false},
    // PQ whose white is where its metadata puts the peak, and where the peak is assumed.
    {"PqTo400", "smpte2084", 400, true},
    {"PqTo400Unstated", "smpte2084", 400, false},
    // The usual peak.
    {"PqTo1000", "smpte2084", 1000, true},
    {"PqTo1000Unstated", "smpte2084", 1000, false},
    // Above the usual peak.
    {"PqTo4000", "smpte2084", 4000, true},
    {"PqTo4000Unstated", "smpte2084", 4000, false},
};

class HdrRamps : public CommandTest, public testing::WithParamInterface<HdrRamp> {};

TEST_P(HdrRamps, RiseToWhiteWithTheirMidTonesWhereStandardRangeHasThem) {
    const HdrRamp& ramp = GetParam();
    const std::string master = CachedMedia(
        "hdr_ramp.mkv",
        "-f lavfi -i \"color=s=1280x720:r=30000/1001:d=1,format=yuv420p,geq=lum='16+219*X/W':cb=128:"
        "cr=128\" -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p");
    const std::string transfer = ramp.transfer;
    CopyOfMedia(folder_, "ramp.mkv",
                "-i " + Quoted(master) + " -vf zscale=min=709:tin=709:pin=709:rin=limited:transfer=" +
                    transfer + ":primaries=2020:matrix=2020_ncl:npl=" + std::to_string(ramp.white) +
                    ":range=limited,format=yuv420p10le -c:v libx265 -preset ultrafast -crf 12 -x265-params " +
                    Quoted("log-level=error:colorprim=bt2020:transfer=" + transfer + ":colormatrix=bt2020nc" +
                           (ramp.stated ? Hdr10Metadata(ramp.white) : "")) +
                    " -color_primaries bt2020 -color_trc " + transfer + " -colorspace bt2020nc");
    Succeed("add film.zr ramp.mkv");
    Succeed("build film.zr -o disc");

    // The middle row of the first picture, of the disc and of the ramp in standard range.
    constexpr std::size_t kWidth = 720;
    const std::string row = "crop=iw:2:0:ih/2,scale=720:1";
    const Bytes disc = Luma(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", row);
    const Bytes standard = Luma(master, row);
    ASSERT_GE(disc.size(), kWidth);
    ASSERT_GE(standard.size(), kWidth);
    std::array<std::size_t, 256> columns{};
    for (std::size_t x = 0; x < kWidth; ++x) ++columns[disc[x]];
    EXPECT_LE(*std::max_element(columns.begin(), columns.end()), kWidth / 10) << "a flat top";
    std::vector<int> steps;
    for (std::size_t tenth = 0; tenth <= 10; ++tenth) steps.push_back(disc[(kWidth - 1) * tenth / 10]);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end(), std::less_equal<>()))
        << testing::PrintToString(steps);
    EXPECT_GE(steps.back(), 230) << testing::PrintToString(steps);
    // Mid-grey: the light of the middle of the ramp in standard range, which lies nearer black on a ramp
    // whose white is brighter.
    const double place = 0.5 * std::pow(100.0 / ramp.white, 1 / 2.4);
    const auto mid = std::size_t(std::lround(place * double(kWidth - 1)));
    EXPECT_NEAR(disc[mid], standard[kWidth / 2], 4) << testing::PrintToString(steps);
}

INSTANTIATE_TEST_SUITE_P(, HdrRamps, testing::ValuesIn(kHdrRamps), testing::PrintToStringParamName());

// Interlaced HD from camcorders: 1080 rows whose fields are pictures of a master at twice the frame rate,
// each coded on the rows of the parity it came on or on the other's, as the sound that starts first and the
// disc's top field first lay them.
struct InterlacedFilm {
    const char* name;
    const char* file;
    bool pal;
    bool top_first;
    const char* container;  ///< ffmpeg's options of it.
};

void PrintTo(const InterlacedFilm& film, std::ostream* out) { *out << film.name; }

const InterlacedFilm kInterlacedFilms[] = {
    {"At25TopFirstInMp4", "i25t.mp4", true, true, ""},
    {"At25TopFirstInTs", "i25t.ts", true, true, ""},
    {"At25BottomFirstInMkv", "i25b.mkv", true, false, ""},
    {"At25BottomFirstInM2ts", "i25b.m2ts", true, false, "-f mpegts -mpegts_m2ts_mode 1"},
    {"At29_97TopFirstInMkv", "i30t.mkv", false, true, ""},
    {"At29_97TopFirstInM2ts", "i30t.m2ts", false, true, "-f mpegts -mpegts_m2ts_mode 1"},
    {"At29_97BottomFirstInMp4", "i30b.mp4", false, false, ""},
    {"At29_97BottomFirstInTs", "i30b.ts", false, false, ""},
};

class InterlacedFilms : public CommandTest, public testing::WithParamInterface<InterlacedFilm> {};

TEST_P(InterlacedFilms, PutEachFieldWhereTheMastersFieldAtItsPlaceLies) {
    const InterlacedFilm& film = GetParam();
    // Narrow pixels three times as wide as high keep the coding short, and the 1080 rows that matter.
    const std::string master = Master(film.pal ? "fields_master_50.mkv" : "fields_master_60.mkv", "640x1080",
                                      film.pal ? "50" : "60000/1001");
    const std::string order = film.top_first ? "top" : "bottom";
    CopyOfMedia(folder_, film.file,
                "-i " + Quoted(master) + " -f lavfi -i sine=r=48000:d=1 -vf tinterlace=mode=interleave_" +
                    order + ",setfield=" + (film.top_first ? "tff" : "bff") +
                    ",setsar=3 -c:v libx264 -threads 1 -preset veryfast -crf 10 -pix_fmt yuv420p -flags "
                    "+ildct+ilme " +
                    (film.top_first ? "" : "-x264opts bff=1 ") + "-c:a aac " + film.container);
    Succeed(std::string("add film.zr ") + film.file);
    Succeed("build film.zr -o disc");

    const int rows = film.pal ? 576 : 480;
    const Bytes disc = Luma(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "setfield=tff,separatefields");
    const Bytes theirs =
        Luma(master, "scale=720:" + std::to_string(rows) + ":flags=bicubic,setfield=tff,separatefields");
    const std::size_t field = 720 * std::size_t(rows / 2);
    ASSERT_GE(disc.size(), 40 * field);
    // Field d of the disc, on the rows of parity d % 2, shows picture d - lead of the master, where `lead` is
    // that of the first field held while the sound starts: it is judged against that picture's field of its
    // own parity.
    std::array<double, 2> best{};
    for (std::size_t lead = 0; lead < 3; ++lead) {
        std::array<double, 2> by_parity{};
        for (const std::size_t parity : {0, 1}) {
            by_parity[parity] = MeanPsnr(disc, theirs, field, lead + (lead + parity) % 2, 2,
                                         [&](std::size_t at) { return 2 * (at - lead) + at % 2; });
        }
        if (by_parity[0] + by_parity[1] > best[0] + best[1]) best = by_parity;
    }
    EXPECT_GE(best[0], 37.5) << "top fields";
    EXPECT_GE(best[1], 37.5) << "bottom fields";
}

INSTANTIATE_TEST_SUITE_P(, InterlacedFilms, testing::ValuesIn(kInterlacedFilms),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace test
