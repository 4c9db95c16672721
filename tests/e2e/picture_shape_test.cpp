// Films and stills as phones, cameras and editors make them, judged by the shape that the disc shows: a
// circle stays round, the corner marker stays in its corner, and the frame is coded at the aspect it fills.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/media.h"
#include "support/moving_block.h"
#include "support/psd_files.h"

namespace test {
namespace {

using testing::HasSubstr;

// The picture: a white circle on grey with a white square in its top-left corner, and black bands.
constexpr int kWhite = 235, kGrey = 80;
constexpr int kBright = 160, kDark = 40;
constexpr double kCircle = 0.3, kMarker = 0.1;  // of the picture's shorter side: radius and square's side

/// A lavfi source of `width` × `height` pixels, each `sar` as wide as it is high, that shows the picture.
std::string Picture(int width, int height, double sar, const std::string& more) {
    const double shorter = std::min(width * sar, double(height));
    const std::string s = std::to_string(sar), r = std::to_string(kCircle * shorter),
                      m = std::to_string(kMarker * shorter);
    return "color=c=0x505050:s=" + std::to_string(width) + "x" + std::to_string(height) + more +
           ",geq=lum='if(lt(pow((X-W/2)*" + s + ",2)+pow(Y-H/2,2),pow(" + r + ",2))+lt(X*" + s + "," + m +
           ")*lt(Y," + m + ")," + std::to_string(kWhite) + "," + std::to_string(kGrey) + ")':cb=128:cr=128";
}

enum class Bands { None, Pillarbox, Letterbox };

struct Source {
    const char* name;
    const char* file;
    std::string arguments;  ///< Of ffmpeg, which makes the file.
    const char* coded;      ///< What `add` says of the disc's picture.
    Bands bands;
    int orientation = 0;  ///< The EXIF or TIFF orientation that the still is marked with, if any.
    /// For a photo of a format that only the decoders read, or of a name that no format has: the seconds of
    /// the sound that it is added with and held for, or 0 for none, when it waits for the viewer.
    double held = -1;
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

std::string Film(int width, int height, double sar, const char* rate, const std::string& filters,
                 const std::string& coding) {
    return "-f lavfi -i \"" + Picture(width, height, sar, std::string(":r=") + rate + ":d=1") + filters +
           "\" " + coding;
}

const std::string kH264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p";
const std::string kMpeg1 = "-c:v mpeg1video -g 1 -q:v 2 -f mpeg";

/// An upright 360 × 640 phone video, stored turned by `coded` and marked to be turned by `degrees`.
std::string Turned(const char* coded, int degrees) {
    const std::string stored = CachedMedia(std::string("stored_") + std::to_string(degrees) + ".mp4",
                                           Film(360, 640, 1, "30", std::string(",") + coded, kH264));
    return "-i " + Quoted(stored) + " -c copy -metadata:s:v:0 rotate=" + std::to_string(degrees);
}

std::string Still(int width, int height) {
    return "-f lavfi -i \"" + Picture(width, height, 1, "") + "\" -frames:v 1";
}

/// An upright 480 × 640 portrait, stored turned or mirrored by `filter` as a camera that was held so would
/// store it.
std::string StoredAs(const char* filter, const std::string& coding = "-q:v 2") {
    return "-f lavfi -i \"" + Picture(480, 640, 1, "") + "," + filter + "\" -frames:v 1 " + coding;
}

const Source kSources[] = {
    {"AnamorphicPal", "pal.mp4", Film(720, 576, 64.0 / 45, "25", ",setsar=64/45", kH264),
     "MPEG-2 720x576 PAL 16:9", Bands::None},
    {"AnamorphicNtsc", "ntsc.mp4", Film(720, 480, 32.0 / 27, "30000/1001", ",setsar=32/27", kH264),
     "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"AnamorphicXvid", "ntsc.avi",
     Film(720, 480, 32.0 / 27, "30000/1001", ",setsar=32/27", "-c:v mpeg4 -vtag XVID -q:v 3"),
     "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"WideDv", "dv.avi",
     Film(720, 480, 32.0 / 27, "30000/1001", ",setsar=32/27", "-c:v dvvideo -pix_fmt yuv411p"),
     "MPEG-2 720x480 NTSC 16:9", Bands::None},
    // A film cropped from a wide disc keeps the disc's pixels.
    {"CroppedRip", "rip.mkv", Film(720, 368, 32.0 / 27, "24000/1001", ",setsar=32/27", kH264),
     "MPEG-2 720x480 NTSC 16:9", Bands::Letterbox},
    {"SquareWide", "wide.mp4", Film(640, 360, 1, "30", "", kH264), "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"SquareStandard", "standard.mp4", Film(480, 360, 1, "25", "", kH264), "MPEG-2 720x576 PAL 4:3",
     Bands::None},
    {"Portrait", "portrait.mp4", Film(360, 640, 1, "30", "", kH264), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox},
    // Program streams that the engine indexes itself, at sizes that a DVD does not take. MPEG-1 codes the
    // shape of a pixel: a 352-column line spans 704 of the disc's 720, as on the disc that it was made for.
    {"IndexedMpeg1Wide", "wide.mpg", Film(352, 240, 32.0 / 27, "30000/1001", ",setsar=32/27", kMpeg1),
     "MPEG-2 720x480 NTSC 16:9", Bands::Pillarbox},
    {"IndexedMpeg1Standard", "standard.mpg", Film(352, 288, 178.0 / 163, "30", ",setsar=178/163", kMpeg1),
     "MPEG-2 720x480 NTSC 4:3", Bands::None},
    {"IndexedMpeg1OddPixels", "odd.mpg", Film(320, 240, 239.0 / 182, "30000/1001", ",setsar=239/182", kMpeg1),
     "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"IndexedMpeg2Wide", "wide2.mpg",
     Film(544, 576, 64.0 / 34, "25", ",setsar=32/17", "-c:v mpeg2video -b:v 4M -f vob"),
     "MPEG-2 720x576 PAL 16:9", Bands::None},
    {"Turned90", "rot90.mp4", Turned("transpose=clock", 90), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox},
    {"Turned180", "rot180.mp4", Turned("hflip,vflip", 180), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox},
    {"Turned270", "rot270.mp4", Turned("transpose=cclock", 270), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox},
    {"WidePng", "wide.png", Still(1280, 720), "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"WideTiff", "wide.tif", Still(1920, 1080), "MPEG-2 720x480 NTSC 16:9", Bands::None},
    {"StandardPng", "standard.png", Still(1024, 768), "MPEG-2 720x480 NTSC 4:3", Bands::None},
    {"ScopePng", "scope.png", Still(1200, 500), "MPEG-2 720x480 NTSC 16:9", Bands::Letterbox},
    // A photo is shown as it was taken, whatever way up the camera stored it.
    {"ExifUpright", "o1.jpg", StoredAs("null"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox, 1},
    {"ExifMirrored", "o2.jpg", StoredAs("hflip"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox, 2},
    {"ExifHalfTurn", "o3.jpg", StoredAs("hflip,vflip"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox, 3},
    {"ExifFlipped", "o4.jpg", StoredAs("vflip"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox, 4},
    {"ExifTransposed", "o5.jpg", StoredAs("transpose=cclock_flip"), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox, 5},
    {"ExifTurnedLeft", "o6.jpg", StoredAs("transpose=cclock"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox,
     6},
    {"ExifTransverse", "o7.jpg", StoredAs("transpose=clock_flip"), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox, 7},
    {"ExifTurnedRight", "o8.jpg", StoredAs("transpose=clock"), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox,
     8},
    {"TiffTurnedRight", "o8.tif", StoredAs("transpose=clock", "-pix_fmt rgb24"), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox, 8},
    {"PngTurnedLeft", "o6.png", StoredAs("transpose=cclock", ""), "MPEG-2 720x480 NTSC 4:3", Bands::Pillarbox,
     6},
    {"PngTransverse", "o7.png", StoredAs("transpose=clock_flip", ""), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox, 7},
    // Photos of the web and of downloads are stills as a PNG is, in its system, whatever they are called.
    {"Webp", "photo.webp", Still(1280, 720) + " -c:v libwebp", "MPEG-2 720x480 NTSC 16:9", Bands::None, 0, 3},
    {"LosslessWebpWithoutAName", "webp_photo", Still(1024, 768) + " -c:v libwebp -lossless 1 -f webp",
     "MPEG-2 720x480 NTSC 4:3", Bands::None, 0, 0},
    {"Jpeg2000", "photo.jp2", Still(1024, 768), "MPEG-2 720x480 NTSC 4:3", Bands::None, 0, 2},
    {"Avif", "photo.avif", Still(1280, 720) + " -c:v libaom-av1 -still-picture 1 -cpu-used 8",
     "MPEG-2 720x480 NTSC 16:9", Bands::None, 0, 0},
    {"JpegAsJfif", "photo.jfif", StoredAs("null", "-q:v 2 -f mjpeg"), "MPEG-2 720x480 NTSC 4:3",
     Bands::Pillarbox, 0, 3},
    {"JpegAsJpe", "photo.jpe", Still(1280, 720) + " -f mjpeg", "MPEG-2 720x480 NTSC 16:9", Bands::None, 0, 0},
    {"JpegWithoutAName", "jpeg_photo", Still(1024, 768) + " -f mjpeg", "MPEG-2 720x480 NTSC 4:3", Bands::None,
     0, 2},
};

void MarkOrientation(const TempDir& folder, const std::string& file, int orientation) {
    const std::string path = folder / file;
    if (file.ends_with(".jpg"))
        return WriteFile(path, WithExifOrientation(ReadFile(path), orientation, orientation % 2 == 1));
    if (file.ends_with(".png"))
        return WriteFile(path, WithPngExifOrientation(ReadFile(path), orientation, orientation % 2 == 1));
    static const char* const kNames[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                         "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    OutputOf("cd " + Quoted(folder.Path()) + " && convert " + file + " -orient " + kNames[orientation - 1] +
             " " + file);
}

/// A picture of the disc's video, as ffmpeg decodes it: one byte of luma a pixel.
struct Luma {
    int width = 0;
    int height = 0;
    Bytes pixels;

    int At(int x, int y) const { return pixels.at(std::size_t(y) * width + x); }
    bool Bright(int x, int y) const { return At(x, y) > kBright; }

    /// Bright pixels in the quarter of the frame at (`right`, `lower`).
    int BrightIn(bool right, bool lower) const {
        int count = 0;
        for (int y = lower ? height / 2 : 0; y < (lower ? height : height / 2); ++y)
            for (int x = right ? width / 2 : 0; x < (right ? width : width / 2); ++x) count += Bright(x, y);
        return count;
    }
};

class PictureShape : public CommandTest, public testing::WithParamInterface<Source> {
protected:
    std::string Probe(const std::string& entry) {
        return Shell("ffprobe -v error -select_streams v -show_entries stream=" + entry +
                     " -of default=nw=1:nk=1 disc/VIDEO_TS/VTS_01_1.VOB");
    }

    Luma Decode(int width, int height) {
        return {
            width, height,
            FfmpegOutput(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "-frames:v 1 -f rawvideo -pix_fmt gray")};
    }
};

TEST_P(PictureShape, KeepsItsCircleRoundAndItsMarkerInItsCorner) {
    const Source& source = GetParam();
    CopyOfMedia(folder_, source.file, source.arguments);
    if (source.orientation != 0) MarkOrientation(folder_, source.file, source.orientation);
    const std::string sound = source.held > 0 ? " " + MakeTone(folder_, "tone.ac3", source.held) : "";
    EXPECT_THAT(Succeed(std::string("add film.zr ") + source.file + sound), HasSubstr(source.coded));
    Succeed("build film.zr -o disc");
    if (source.held > 0) {
        EXPECT_THAT(Shell("lsdvd disc 2>/dev/null"),
                    HasSubstr("Length: 00:00:0" + std::to_string(int(source.held)) + ".0"));
        EXPECT_THAT(Succeed("play film.zr --until 9"), testing::EndsWith(" stopped\n"));
    } else if (source.held == 0) {
        EXPECT_THAT(Succeed("play film.zr --until 9"), testing::EndsWith("9.000 until\n"));
    }

    const bool pal = std::string(source.coded).find("PAL") != std::string::npos;
    const bool wide = std::string(source.coded).ends_with("16:9");
    EXPECT_EQ(Probe("width,height,display_aspect_ratio"),
              std::string(pal ? "720\n576\n" : "720\n480\n") + (wide ? "16:9\n" : "4:3\n"));
    EXPECT_THAT(Shell("lsdvd -v disc"), HasSubstr(wide ? "Aspect ratio: 16/9" : "Aspect ratio: 4/3"));

    const Luma luma = Decode(720, pal ? 576 : 480);
    // The circle's widest and tallest lines pass through the frame's middle.
    const auto span = [](auto bright, int length) {
        int first = 0, last = length - 1;
        while (first < length && !bright(first)) ++first;
        while (last > first && !bright(last)) --last;
        return last - first + 1;
    };
    const int across = span([&](int x) { return luma.Bright(x, luma.height / 2); }, luma.width);
    const int down = span([&](int y) { return luma.Bright(luma.width / 2, y); }, luma.height);
    const double pixel_aspect = (wide ? 16.0 / 9 : 4.0 / 3) * luma.height / luma.width;
    EXPECT_THAT(across * pixel_aspect / down, testing::AllOf(testing::Ge(0.97), testing::Le(1.03)));

    // The marker adds its square to the top-left quarter alone.
    const double marker = std::pow(down * kMarker / (2 * kCircle), 2) / pixel_aspect;
    const int others[] = {luma.BrightIn(true, false), luma.BrightIn(false, true), luma.BrightIn(true, true)};
    const auto [least, most] = std::minmax_element(std::begin(others), std::end(others));
    EXPECT_GT(luma.BrightIn(false, false) - *most, marker / 2);
    EXPECT_LT(*most - *least, marker / 4);

    // Bands are black where the picture is grey, across from the circle.
    const int middle_x = luma.width / 2, middle_y = luma.height / 2;
    const bool pillars = luma.At(4, middle_y) < kDark && luma.At(luma.width - 5, middle_y) < kDark;
    const bool letters = luma.At(middle_x, 4) < kDark && luma.At(middle_x, luma.height - 5) < kDark;
    EXPECT_EQ(pillars, source.bands == Bands::Pillarbox);
    EXPECT_EQ(letters, source.bands == Bands::Letterbox);
}

INSTANTIATE_TEST_SUITE_P(, PictureShape, testing::ValuesIn(kSources), testing::PrintToStringParamName());

// A camera's 59.94 or 50 pictures a second: each picture is a field of the disc's interlaced frames, so that
// the disc shows every one.
struct FastCamera {
    const char* name;
    const char* rate;
    int lines;
};

void PrintTo(const FastCamera& camera, std::ostream* out) { *out << camera.name; }

class FastCameraFilm : public CommandTest, public testing::WithParamInterface<FastCamera> {};

/// The disc's fields show every picture of the source in turn, and at least `least` of them. The first may
/// be held while sound that starts before it plays.
void ExpectEveryPictureInTurn(const std::vector<int>& places, double least) {
    EXPECT_GE(double(places.size()), least);
    ASSERT_FALSE(places.empty());
    const auto moved = std::ranges::find_if(places, [&](int place) { return place != places.front(); });
    const std::vector<int> shown(moved - 1, places.end());
    EXPECT_LE(places.size() - shown.size(), 2u) << testing::PrintToString(places);
    EXPECT_EQ(shown, ConsecutivePlaces(shown.front(), shown.size()));
}

TEST_P(FastCameraFilm, GivesEachPictureAFieldOfItsOwn) {
    constexpr double kSeconds = 2;
    const FastCamera& camera = GetParam();
    CopyOfMedia(folder_, "fast.mp4", MovingBlockVideo(camera.rate, kSeconds));
    Succeed("add film.zr fast.mp4");
    Succeed("build film.zr -o disc");

    ExpectEveryPictureInTurn(BlockPlacesByField(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", 720, camera.lines),
                             kSeconds * 2 * (camera.lines == 480 ? 29 : 25));
}

INSTANTIATE_TEST_SUITE_P(, FastCameraFilm,
                         testing::Values(FastCamera{"At59_94", "60000/1001", 480},
                                         FastCamera{"At50", "50", 576}),
                         testing::PrintToStringParamName());

// The shortest films of such a camera: a picture left without another for its frame's second field fills
// both of them, and a film of one picture is a frame.
struct ShortFastFilm {
    const char* name;
    const char* rate;
    double per_second;
    int pictures;
    int lines;
};

void PrintTo(const ShortFastFilm& film, std::ostream* out) { *out << film.name; }

class ShortFastCameraFilm : public CommandTest, public testing::WithParamInterface<ShortFastFilm> {};

TEST_P(ShortFastCameraFilm, ShowsEveryPictureAndTheLastInBothFieldsOfItsFrame) {
    const ShortFastFilm& film = GetParam();
    // Half a picture short of the next, so that the source makes the count asked for.
    CopyOfMedia(folder_, "short.mp4", MovingBlockVideo(film.rate, (film.pictures - 0.5) / film.per_second));
    Succeed("add film.zr short.mp4");
    Succeed("build film.zr -o disc");

    std::vector<int> places = ConsecutivePlaces(0, std::size_t(film.pictures));
    if (film.pictures % 2 == 1) places.push_back(places.back());
    EXPECT_EQ(BlockPlacesByField(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", 720, film.lines), places);
}

INSTANTIATE_TEST_SUITE_P(, ShortFastCameraFilm,
                         testing::Values(ShortFastFilm{"OneAt50", "50", 50, 1, 576},
                                         ShortFastFilm{"OneAt59_94", "60000/1001", 60000 / 1001.0, 1, 480},
                                         ShortFastFilm{"OneAt60", "60", 60, 1, 480},
                                         ShortFastFilm{"ThreeAt59_94", "60000/1001", 60000 / 1001.0, 3, 480}),
                         testing::PrintToStringParamName());

// An interlaced camera's fields: each shows a picture of its own, and the disc plays them in the order that
// they were shot, whether the camera shot the top or the bottom field first, and whatever the disc's frame
// does to their rows.
struct InterlacedCamera {
    const char* name;
    const char* file;
    int width, height;
    const char* field_rate;
    bool top_first;
    const char* sar;
    std::string coding;   ///< ffmpeg's arguments.
    int lines;            ///< Of the disc's frame.
    std::string sound{};  ///< ffmpeg's coding of a tone beside the pictures, if any.
};

void PrintTo(const InterlacedCamera& camera, std::ostream* out) { *out << camera.name; }

class InterlacedCameraFilm : public CommandTest, public testing::WithParamInterface<InterlacedCamera> {};

TEST_P(InterlacedCameraFilm, PlaysItsFieldsInTheOrderThatTheyWereShot) {
    constexpr double kSeconds = 1;
    const InterlacedCamera& camera = GetParam();
    const std::string tone = "-f lavfi -i sine=r=48000:d=" + std::to_string(kSeconds) + " ";
    CopyOfMedia(folder_, camera.file,
                (camera.sound.empty() ? "" : tone) +
                    MovingBlockFields(camera.width, camera.height, camera.field_rate, camera.top_first,
                                      camera.sar, kSeconds) +
                    " " + camera.coding + (camera.sound.empty() ? "" : " -map 1:v -map 0:a " + camera.sound));
    Succeed(std::string("add film.zr ") + camera.file);
    Succeed("build film.zr -o disc");

    ExpectEveryPictureInTurn(
        BlockPlacesInFieldOrder(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", 720, camera.lines),
        kSeconds * 2 * (camera.lines == 480 ? 29 : 24));
}

const std::string kInterlacedH264 = kH264 + " -flags +ildct+ilme";

INSTANTIATE_TEST_SUITE_P(, InterlacedCameraFilm,
                         testing::Values(InterlacedCamera{"DvPal", "pal.avi", 720, 576, "50", false, "16/15",
                                                          "-c:v dvvideo -pix_fmt yuv420p", 576},
                                         InterlacedCamera{"DvNtsc", "ntsc.avi", 720, 480, "60000/1001", false,
                                                          "10/11", "-c:v dvvideo -pix_fmt yuv411p", 480},
                                         InterlacedCamera{"BottomFirstH264", "bff.mkv", 720, 576, "50", false,
                                                          "12/11", kInterlacedH264 + " -x264opts bff=1", 576},
                                         InterlacedCamera{"TopFirstH264", "tff.mkv", 720, 480, "60000/1001",
                                                          true, "10/11", kInterlacedH264, 480},
                                         // The sound starts a little before the pictures, as AAC's first
                                         // samples do in a container without an edit list.
                                         InterlacedCamera{
                                             "BottomFirstAfterSound", "bff.ts", 720, 480, "60000/1001", false,
                                             "10/11", kInterlacedH264 + " -x264opts bff=1", 480, "-c:a aac"},
                                         // Scaled to the disc's frame field by field.
                                         InterlacedCamera{"TopFirst1080", "hd.mkv", 1920, 1080, "60000/1001",
                                                          true, "1", kInterlacedH264, 480}),
                         testing::PrintToStringParamName());

// A 720 × 480 picture at the pixel aspect of ITU-R BT.601 has the disc's own pixels: every line of it is
// kept, unscaled, and a 704 × 480 one lies between bands of 8 columns.
struct DiscPixels {
    const char* name;
    int width;
    const char* sar;
    const char* aspect;
    int band;  ///< Columns of black at each side.
};

void PrintTo(const DiscPixels& pixels, std::ostream* out) { *out << pixels.name; }

class DiscPixelFilm : public CommandTest, public testing::WithParamInterface<DiscPixels> {};

TEST_P(DiscPixelFilm, KeepsEveryLine) {
    const DiscPixels& pixels = GetParam();
    // White lines at the top and bottom six rows, grey between.
    CopyOfMedia(folder_, "itu.mkv",
                "-f lavfi -i \"color=c=0x505050:s=" + std::to_string(pixels.width) +
                    "x480:r=30000/1001:d=1,drawbox=x=0:y=0:w=iw:h=6:color=white:t=fill,"
                    "drawbox=x=0:y=474:w=iw:h=6:color=white:t=fill,setsar=" +
                    pixels.sar + "\" " + kH264);
    Succeed("add film.zr itu.mkv");
    Succeed("build film.zr -o disc");

    EXPECT_EQ(
        Shell("ffprobe -v error -select_streams v -show_entries stream=width,height,display_aspect_ratio "
              "-of default=nw=1:nk=1 disc/VIDEO_TS/VTS_01_1.VOB"),
        std::string("720\n480\n") + pixels.aspect + "\n");
    const Luma luma{
        720, 480,
        FfmpegOutput(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "-frames:v 1 -f rawvideo -pix_fmt gray")};
    for (const int row : {0, 5, 474, 479}) EXPECT_TRUE(luma.Bright(360, row)) << "row " << row;
    for (const int row : {7, 240, 472}) EXPECT_FALSE(luma.Bright(360, row)) << "row " << row;
    EXPECT_GT(luma.At(360, 240), kDark);
    const int band = pixels.band;
    if (band > 0) {
        EXPECT_LT(luma.At(band - 2, 240), kDark);
    }
    EXPECT_GT(luma.At(band + 1, 240), kDark);
    EXPECT_GT(luma.At(718 - band, 240), kDark);
}

INSTANTIATE_TEST_SUITE_P(, DiscPixelFilm,
                         testing::Values(DiscPixels{"Standard", 720, "10/11", "4:3", 0},
                                         DiscPixels{"Wide", 720, "40/33", "16:9", 0},
                                         DiscPixels{"Standard704", 704, "10/11", "4:3", 8}),
                         testing::PrintToStringParamName());

// A still with transparency: what is clear shows black, as on any screen without a picture beneath, and not
// the colour that the file keeps under it.
struct ClearStill {
    const char* name;
    const char* file;
    std::function<void(const TempDir&)> make;
};

void PrintTo(const ClearStill& still, std::ostream* out) { *out << still.name; }

/// An opaque white disc on a field of red that is wholly transparent, 320 × 240.
std::string ClearField(const std::string& more) {
    const std::string inside = "lt(hypot(X-W/2,Y-H/2),H/4)";
    return "-f lavfi -i \"color=c=red@0.0:s=320x240:d=0.04,format=rgba,geq=r=255:g='255*" + inside +
           "':b='255*" + inside + "':a='255*" + inside + "'\" -frames:v 1 " + more;
}

const ClearStill kClearStills[] = {
    {"Png", "clear.png", [](const TempDir& folder) { CopyOfMedia(folder, "clear.png", ClearField("")); }},
    {"Tiff", "clear.tif",
     [](const TempDir& folder) { CopyOfMedia(folder, "clear.tif", ClearField("-pix_fmt rgba")); }},
    {"Gif", "clear.gif",
     [](const TempDir& folder) {
         CopyOfMedia(folder, "clear.gif",
                     ClearField("-vf \"split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]"
                                "paletteuse=alpha_threshold=128\""));
     }},
    {"Psd", "clear.psd",
     [](const TempDir& folder) {
         WritePsd(
             folder, "clear.psd",
             R"({"width": 320, "height": 240, "negative_count": true, "merged": {"alpha": true}, "layers": [
             {"name": "Disc", "rect": [100, 80, 120, 80], "pixels": {"fill": [255, 255, 255]}}]})");
     }},
};

class ClearStills : public CommandTest, public testing::WithParamInterface<ClearStill> {};

TEST_P(ClearStills, ShowBlackWhereTheyAreClear) {
    GetParam().make(folder_);
    Succeed(std::string("add film.zr ") + GetParam().file);
    Succeed("build film.zr -o disc");
    const Bytes luma =
        FfmpegOutput(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "-frames:v 1 -f rawvideo -pix_fmt gray");
    ASSERT_EQ(luma.size(), 720u * 480);
    const auto at = [&](int x, int y) { return int(luma[std::size_t(y) * 720 + x]); };
    EXPECT_LT(at(20, 20), kDark);
    EXPECT_LT(at(700, 460), kDark);
    EXPECT_GT(at(360, 240), kBright);
}

INSTANTIATE_TEST_SUITE_P(, ClearStills, testing::ValuesIn(kClearStills), testing::PrintToStringParamName());

}  // namespace
}  // namespace test

namespace test {
namespace {

// PSD files that ImageMagick writes run-length coded, each of its rows ending with a run of no bytes, as the
// format allows: a still of a red half and a blue half, or a dark and a light one in grey, shows its halves
// on the disc.
TEST_F(CommandTest, ARunLengthPsdAsImageMagickWritesItShowsItsPictureAsAStill) {
    const std::string kColour =
        "convert-im6.q16 -size 720x480 xc:red -fill blue -draw 'rectangle 360,0 719,479'";
    const std::string kGrey =
        "convert-im6.q16 -size 720x480 xc:gray20 -fill white -draw 'rectangle 360,0 719,479'";
    const std::string kLayer = " '(' -size 200x100 xc:yellow -set label 'chapter 1 J' -repage +100+100 ')'";
    struct Row {
        const char* name;
        std::string made;  ///< A command that writes t.psd.
        std::array<int, 3> left, right;
    };
    const Row rows[] = {
        {"layers at 8 bits", kColour + kLayer + " -depth 8 -compress rle t.psd", {255, 0, 0}, {0, 0, 255}},
        {"layers at 16 bits", kColour + kLayer + " -depth 16 -compress rle t.psd", {255, 0, 0}, {0, 0, 255}},
        {"grey, with layers", kGrey + kLayer + " -compress rle t.psd", {51, 51, 51}, {255, 255, 255}},
        {"flat", kColour + " -depth 8 -compress rle t.psd", {255, 0, 0}, {0, 0, 255}},
        {"CMYK", kColour + kLayer + " -colorspace cmyk -compress rle t.psd", {255, 0, 0}, {0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell("rm -rf t.psd t.psd_ses film.zr* disc && " + row.made);
        Succeed("add film.zr t.psd");
        Succeed("build film.zr -o disc");
        const Bytes rgb =
            FfmpegOutput(folder_ / "disc/VIDEO_TS/VTS_01_1.VOB", "-frames:v 1 -f rawvideo -pix_fmt rgb24");
        ASSERT_EQ(rgb.size(), 720u * 480 * 3);
        for (const auto& [x, colour] : {std::pair{180, row.left}, {540, row.right}}) {
            const std::uint8_t* pixel = &rgb[(std::size_t{400} * 720 + x) * 3];
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[c], colour[c], 40) << "x " << x << ", channel " << c;
        }
    }
}

// One cut short in its merged picture is refused as damaged, and one that no reader here reads for why.
TEST_F(CommandTest, APsdStillThatCannotBeReadIsRefusedForWhy) {
    Shell(
        "convert-im6.q16 -size 720x480 xc:red -depth 8 -compress rle whole.psd && head -c $(( $(stat -c %s "
        "whole.psd) - 300 )) whole.psd > cut.psd");
    WritePsd(folder_, "lab.psd", R"({"width": 64, "height": 32, "mode": 9, "layers": null})");
    WritePsd(folder_, "deep.psd", R"({"width": 64, "height": 32, "depth": 32, "layers": null})");
    ExpectFailure("add film.zr cut.psd", "/cut.psd: The picture is damaged or cut short");
    ExpectFailure("add film.zr lab.psd",
                  "/lab.psd: Its colour mode, Lab, is not read; save it in RGB, greyscale or indexed colour");
    ExpectFailure("add film.zr deep.psd",
                  "/deep.psd: Its depth, 32 bits a channel, is not read; save it at 8 or 16 bits");
}

}  // namespace
}  // namespace test
