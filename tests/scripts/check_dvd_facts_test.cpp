#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

TEST(CheckDvdFacts, PassesTheEngine) { ExpectPassesTheEngine("check-dvd-facts"); }

TEST(CheckDvdFacts, RefusesAFactOfTheDvdFormatsWrittenAgain) {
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
        {"transcode/a.cpp", "constexpr std::uint32_t kWidths[] = {352, 480, 704, 720};", ""},
        {"output/a.cpp", "constexpr std::int64_t kBufferZone1Sectors = 480;", ""},
        {"vcd/a.cpp", "constexpr std::int64_t kDefaultVideoBitRate = 27'000'000;", ""},
        {"core/a.h", "inline constexpr double kTimecodeLimitSeconds = 90'000;", ""},
        {"core/a.h", "inline constexpr auto kErasingDisc = HighLevelMessage(-1057, \"Erasing the disc\");",
         ""},
        {"dvd/a.cpp", "// A 720 x 576 frame, stamped on the 90 kHz clock: 90'000 to the second.", ""},
        {"sessions/a.cpp", "const double seconds = ticks / static_cast<double>(k90kHzTicksPerSecond);", ""},
    };
    ExpectVerdictsOnPlanted("check-dvd-facts", cases);
}

}  // namespace
}  // namespace test
