/*
 * Runs the check-cd-facts script in two ways: over the engine's own sources, which must pass, and
 * over small planted sources whose verdicts are known. The planted ones write out numbers and
 * conversions that the shared headers already provide, next to look-alikes that merely contain the
 * same digits.
 */
#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

// Fails as soon as engine code spells out one of these facts again, so a new constant belongs in
// the shared header that the script's message names.
TEST(CheckCdFacts, PassesTheEngine) { ExpectPassesTheEngine("check-cd-facts"); }

// Each case gives a path, the source planted there and the message expected for it. The path
// matters: 450 stands under vcd and devices as a sector number, but under render as a panel's
// width. The same fact appears in several spellings, since a search for one literal would miss the
// others: 2352 also comes as 2352u and as 0x930, which is 9 * 256 + 3 * 16.
TEST(CheckCdFacts, RefusesAFactOfTheCdFormatsWrittenAgain) {
    const Planted cases[] = {
        {"vcd/a.cpp", "std::uint8_t ToBCD(std::uint32_t v) { return v / 10 << 4 | v % 10; }",
         "vcd/a.cpp:2: codes binary-coded decimal, which ToBcd and FromBcd of core/util/bcd.h do"},
        {"dvd/a.cpp", "return (value / 10 % 10) << 4 | value % 10;",
         "dvd/a.cpp:2: codes binary-coded decimal"},
        {"vcd/a.cpp", "return (value >> 4) * 10u + (value & 0x0F);", "codes binary-coded decimal"},
        {"storage/a.h", "return (bits_ >> 4 & 0x3) * 10 + (bits_ & 0xF);", "codes binary-coded decimal"},
        {"devices/a.cpp", "constexpr std::int32_t kFramesPerSecond = 75;",
         "devices/a.cpp:2: writes the 75 sectors of a CD's second, which is cd::kSectorsPerSecond"},
        {"vcd/a.cpp", "constexpr Ticks kPackTime = kTicksPerSecond / 75;", "writes the 75 sectors"},
        {"authoring/a.cpp", "constexpr std::uint64_t kEnd = (79 * 60 + 59) * 75 + 74;",
         "writes the 75 sectors"},
        {"vcd/a.cpp", "return (minutes * 60 + seconds) * kSectorsPerSecond + frames;",
         "converts between sectors and minute:second:frame, which cd::Msf does"},
        {"devices/a.cpp", "at[1] = seconds % 60; at[2] = frames % kFramesPerSecond;",
         "converts between sectors"},
        {"authoring/a.cpp", "constexpr std::uint32_t kRawSector = 2352;",
         "writes the 2,352 bytes of a raw CD sector, which is cd::kRawSectorSize"},
        {"devices/a.cpp", "constexpr std::uint32_t kRawSectorBytes = 2448;",
         "devices/a.cpp:2: writes the 2,448 bytes of a raw CD sector with its subchannel, which is "
         "cd::kRawSectorWithSubchannelSize"},
        {"vcd/a.cpp", "constexpr std::uint32_t kFirstSegmentSector = 450;",
         "vcd/a.cpp:2: writes sector 450, where segment items usually begin, which is "
         "video_cd::kUsualFirstSegment"},
        {"devices/a.cpp", "constexpr std::int32_t kUsualFirstItemSector = 450;", "writes sector 450"},
        {"devices/a.cpp", "constexpr std::uint32_t kSectorsPerSec = 75u;", "writes the 75 sectors"},
        {"vcd/a.cpp", "const double seconds = sectors / 75.0;", "writes the 75 sectors"},
        {"authoring/a.cpp", "constexpr std::size_t kRawBytes = 2352u;",
         "writes the 2,352 bytes of a raw CD sector"},
        {"authoring/a.cpp", "constexpr std::size_t kRawBytes = 0x930;",
         "writes the 2,352 bytes of a raw CD sector"},
        {"vcd/a.cpp", "constexpr std::size_t kForm2Payload = 2324;",
         "vcd/a.cpp:2: writes the 2,324 bytes of a Mode 2 Form 2 sector's data, which is cd::kForm2DataSize"},
        {"storage/a.cpp", "std::vector<std::uint8_t> sector(2048);",
         "storage/a.cpp:2: writes the 2,048 bytes of a sector's user data, which is kSectorSize of "
         "core/util/sector.h"},
        {"storage/a.cpp", "const std::uint64_t offset = lbn * 2048;", "writes the 2,048 bytes of a sector's"},
        {"vcd/a.cpp", "const std::uint32_t seconds = sectors /\n    75;",
         "vcd/a.cpp:2: writes the 75 sectors"},
        {"devices/a.cpp", "constexpr std::uint32_t kFramesPerSecond{75};", "writes the 75 sectors"},
        {"core/util/clock_ticks.h", "inline constexpr Ticks kNTSCFieldTicks = 450'450;", ""},
        {"render/a.cpp", "constexpr std::int32_t kPanelWidth = 450;", ""},
        {"core/util/sector.h", "inline constexpr std::uint32_t kSectorsPerSecond = 75;", ""},
        {"core/util/bcd.h", "constexpr std::uint32_t Two(std::uint32_t v) { return v / 10 << 4 | v % 10; }",
         ""},
        {"vcd/a.cpp", "std::snprintf(line, sizeof line, \"  TRACK %02zu MODE2/2352\\n\", t + 1);", ""},
        {"vcd/a.cpp", "// 1,411,200 bit/s of 2,324-byte packs at 75 a second, 2352 bytes raw.", ""},
        {"render/a.cpp", "constexpr double kWideSqueeze = 0.75;", ""},
        {"render/a.cpp", "Percent(75),", ""},
        {"vcd/a.cpp", "const cd::Msf msf = cd::Msf::Of(sectors);", ""},
        {"mpegparse/a.h", "    static constexpr std::size_t kCaptureLimit = 2048;", ""},
        {"output/a.cpp", "case 2048: layout.with_cpr_mai = false; break;", ""},
    };
    // A new rule in the script needs a case here with its message, and a look-alike beside it to
    // show where the rule ends.
    ExpectVerdictsOnPlanted("check-cd-facts", cases);
}

}  // namespace
}  // namespace test
