/*
 * Holds the script check-dvd-facts to its rule that numbers of the DVD formats are taken from
 * their home headers and not written out again. The engine's sources must pass, and a table of
 * planted lines gives for each the complaint it must draw, or an empty string where it must pass.
 * The homes are core/media/frame_sizes.h, core/util/clock_ticks.h and
 * storage/dvd_video/nav_pack_records.h, and the table shows that each may write its own numbers.
 */
#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

// The table below shows what the script catches; this test shows that its rules raise nothing on
// the real sources, so a rule made too wide can fail here as well.
TEST(CheckDvdFacts, PassesTheEngine) { ExpectPassesTheEngine("check-dvd-facts"); }

// The refused lines come first, grouped by fact: frame heights, then widths and sizes, the 27 MHz
// and 90 kHz clocks, and byte counts of the NAV pack. Lines that must pass follow, starting with
// the three home headers. A complaint may be only part of the message: some cases give the file,
// the line and the name to use instead, and others just the words that tell one rule from the
// next.
TEST(CheckDvdFacts, RefusesAFactOfTheDvdFormatsWrittenAgain) {
    // A number is judged with the words around it. 720 is refused as kFrameWidth but passes as
    // kHDHeight; 480 is refused as kLines525 but passes as a count of sectors; 90'000 is refused
    // as a clock but passes as kTimecodeLimitSeconds. Halves of a frame's lines count too: 576 / 2
    // = 288 and 480 / 2 = 240. So does a clock reached by division: 27'000'000 / 300 = 90'000. The
    // line that sets kTicksPerSecond to 90'000 breaks two rules, the name and the value, so it is
    // planted twice, once for each complaint.
    const Planted cases[] = {
        {"authoring/a.cpp", "picture = DecodeStill(file, ntsc ? 480 : 576);",
         "authoring/a.cpp:2: chooses between the frame's 480 and 576 lines, which are "
         "frame_size::kNTSCHeight"},
        {"macros/a.h", "constexpr std::int32_t MenuHeight(bool pal) { return pal ? 576 : 480; }",
         "chooses between the frame's 480 and 576 lines"},
        {"render/a.cpp", "constexpr std::uint32_t kNtscLines = 480;",
         "render/a.cpp:2: writes a frame's 480 or 576 lines, which are frame_size::kNTSCHeight and "
         "kPALHeight"},
        {"macros/a.cpp", "constexpr std::int64_t kLines525 = 480;", "writes a frame's 480 or 576 lines"},
        {"macros/a.cpp", "constexpr Letterbox kLetterbox625{576, 72, 432};",
         "writes a frame's 480 or 576 lines"},
        {"model/a.cpp", "constexpr std::int32_t kVideoFrameLines[] = {480, 576};",
         "writes a frame's 480 or 576 lines"},
        {"decoders/a.cpp", "std::atomic<std::int32_t> g_native_height = 480;",
         "writes a frame's 480 or 576 lines"},
        {"dvd/a.h", "    std::uint16_t VerticalResolution = 480;", "writes a frame's 480 or 576 lines"},
        {"render/a.h", "    std::uint32_t height_ = 576;", "writes a frame's 480 or 576 lines"},
        {"vcd/a.cpp", "    if (height == 576 || height == 288) return 7;",
         "vcd/a.cpp:2: compares a height with a frame's lines, which are frame_size::kNTSCHeight, kPALHeight "
         "and their halves"},
        {"vcd/a.cpp", "track.SetVideoDescription(svcd ? (height == 480 ? 3 : 7) : (height == 240 ? 3 : 7));",
         "compares a height with a frame's lines"},
        {"decoders/a.cpp", "const bool high_definition = IsDv(facts) && facts.height > 576;",
         "compares a height with a frame's lines"},
        {"model/a.cpp", "const bool pal = 576 == info.GetVSize();", "compares a height with a frame's lines"},
        {"transcode/a.cpp", "const bool full = (width_ == 720 || width_ == 704) && height_ == lines;",
         "transcode/a.cpp:2: compares a width with a disc frame's, which are frame_size::kWidths"},
        {"render/a.cpp", "MakeCompositorPixmap(720, 576, 0);",
         "render/a.cpp:2: writes a frame's size, which frame_size::IsDiscFrame knows and its widths and "
         "heights name"},
        {"dvd/a.cpp", "constexpr std::array<Size, 2> kSizes = {{{720, 576}, {352, 288}}};",
         "writes a frame's size"},
        {"transcode/a.cpp", "constexpr std::uint32_t kWidths[] = {352, 480, 704, 720};",
         "transcode/a.cpp:2: lists the widths of a disc's frames, which are frame_size::kWidths"},
        {"model/a.cpp", "constexpr std::int32_t kVideoFrameWidths[] = {720, 704, 352};",
         "lists the widths of a disc's frames"},
        {"macros/a.cpp", "constexpr std::int32_t kFrameWidth = 720;",
         "macros/a.cpp:2: writes the frame's width 720, which is frame_size::kFullWidth"},
        {"transcode/a.cpp", "constexpr double kItuActiveWidth = 704, kFrameWidth = 720;",
         "writes the frame's width 720"},
        {"dvd/a.h", "    std::uint16_t HorizontalResolution = 720;", "writes the frame's width 720"},
        {"codecs/a.h", "    std::int32_t width{720};", "writes the frame's width 720"},
        {"preview/a.cpp", "constexpr std::uint64_t kTicksPerSecond = 27'000'000;",
         "preview/a.cpp:2: writes MPEG's 27 MHz clock, which is kTicksPerSecond of core/util/clock_ticks.h"},
        {"preview/a.cpp", "callback(std::llround(seconds * 27'000'000.0));", "writes MPEG's 27 MHz clock"},
        {"preview/a.cpp", "constexpr double kClock = 27000000.0;", "writes MPEG's 27 MHz clock"},
        {"sessions/a.cpp", "constexpr double kTicksPerSecond = 90'000;",
         "sessions/a.cpp:2: declares kTicksPerSecond again, which core/util/clock_ticks.h declares"},
        {"sessions/a.cpp", "constexpr double kTicksPerSecond = 90'000;",
         "writes the 90 kHz clock, which is k90kHzTicksPerSecond of core/util/clock_ticks.h"},
        {"model/a.h", "inline constexpr std::uint32_t kMapTicksPerSecond = 90000;",
         "writes the 90 kHz clock"},
        {"preview/a.cpp", "constexpr double kPresentationClock = 90'000.0;", "writes the 90 kHz clock"},
        {"codecs/a.cpp", "constexpr double kVbvTicksPerSecond = kTicksPerSecond / kTicksPer90kHz;",
         "works out the 90 kHz clock, which is k90kHzTicksPerSecond"},
        {"dvd/a.cpp", "constexpr Ticks kTimeStampTicks = 300;",
         "writes the 300 ticks of one step of the 90 kHz clock, which is kTicksPer90kHz"},
        {"mpegparse/a.cpp", "constexpr std::size_t kPCIPacketLength = 980;",
         "mpegparse/a.cpp:2: writes a byte count of the NAV pack, which "
         "storage/dvd_video/nav_pack_records.h"},
        {"devices/a.cpp", "constexpr std::size_t kNavMarkByte = 1057;",
         "writes a byte count of the NAV pack"},
        {"core/media/frame_sizes.h", "inline constexpr int kNTSCHeight = 480;", ""},
        {"core/util/clock_ticks.h", "inline constexpr Ticks kTicksPerSecond = 27'000'000;", ""},
        {"storage/dvd_video/nav_pack_records.h", "static_assert(kDSIAt + 26 == 1057);", ""},
        {"render/a.cpp",
         "const std::uint32_t lines = ntsc ? frame_size::kNTSCHeight : frame_size::kPALHeight;", ""},
        {"transcode/a.cpp", "constexpr std::uint32_t kHDWidths[] = {1280, 1440, 1920};", ""},
        {"render/a.cpp", "constexpr double kTextFrameWidth = 720;", ""},
        {"sessions/a.cpp", "constexpr std::int32_t kHDHeight = 720;", ""},
        {"codecs/a.h", "    static constexpr int kTallestForThumbnail = 720;", ""},
        {"sessions/a.h", "    PiRect subtitle_rect = {72, 352, 576, 80};", ""},
        {"render/a.cpp", "if (width == 1920 && height == 1080) return kHD;", ""},
        {"platform/encoding/video_encoder.h", "    int width = 720;", ""},
        {"vcd/a.cpp", "if (frame_size::IsPALHeight(height)) return 7;", ""},
        {"output/a.cpp", "constexpr std::int64_t kBufferZone1Sectors = 480;", ""},
        {"vcd/a.cpp", "constexpr std::int64_t kDefaultVideoBitRate = 27'000'000;", ""},
        {"core/a.h", "inline constexpr double kTimecodeLimitSeconds = 90'000;", ""},
        {"core/a.h", "inline constexpr auto kErasingDisc = HighLevelMessage(-1057, \"Erasing the disc\");",
         ""},
        {"dvd/a.cpp", "// A 720 x 576 frame, stamped on the 90 kHz clock: 90'000 to the second.", ""},
        {"sessions/a.cpp", "const double seconds = ticks / static_cast<double>(k90kHzTicksPerSecond);", ""},
    };
    // Spelling must not hide a fact: 27'000'000, 27000000.0 and 576 == info.GetVSize() are all
    // refused. When a rule changes, plant the nearest line that must still pass beside the one
    // that is refused, since refused lines cannot show that a rule has grown too wide.
    ExpectVerdictsOnPlanted("check-dvd-facts", cases);
}

}  // namespace
}  // namespace test
