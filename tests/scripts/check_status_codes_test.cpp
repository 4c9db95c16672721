/*
 * Checks the script check-status-codes, which keeps the declarations of negative status codes in
 * core/errors/ and the graph's statuses in decoders/graph/status.h. The engine must pass, and each
 * planted text is paired with the complaint it must draw, empty where it must pass.
 */
#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

TEST(CheckStatusCodes, PassesTheEngine) { ExpectPassesTheEngine("check-status-codes"); }

// The two rules differ in reach. A negative code is refused where it is declared, so comparing
// with -26400 passes, but a graph status is refused even in a comparison. Comments may name both.
TEST(CheckStatusCodes, RefusesANegativeCodeDeclaredOutsideTheErrors) {
    const Planted cases[] = {
        {"dvd/a.cpp", "constexpr std::int32_t kTooLate = -50000;",
         "dvd/a.cpp:2: kTooLate declares the status code -50000, which belongs in core/errors/"},
        {"dvd/a.h", "    static constexpr Result kEndOfTrack = -19901;", "dvd/a.h:2: kEndOfTrack declares"},
        {"dvd/a.cpp", "constexpr std::int32_t kOk = 0, kOtherSize = - 1000;",
         "kOtherSize declares the status code -1000"},
        {"dvd/a.h", "inline const int32_t kShort = -101;", "kShort declares the status code -101"},
        {"dvd/a.h", "enum class Status : std::int32_t {\n    Ok = 0,\n    Malformed = -4804,\n};",
         "dvd/a.h:4: Malformed declares the status code -4804"},
        {"dvd/a.cpp", "constexpr auto kOther = HighLevelMessage(-901, \"other causes\");",
         "dvd/a.cpp:2: HighLevelMessage declares the status code -901"},
        {"dvd/a.cpp", "constexpr DidedMessage kBad{-55000, ErrorFamily::Dided, \"bad\"};",
         "DidedMessage declares the status code -55000"},
        {"core/errors/a.h", "inline constexpr std::int32_t kTooLate = -50000;", ""},
        {"dvd/a.cpp", "constexpr std::int32_t kTooLate = msg::kVCDBitrateTooHigh.code;", ""},
        {"dvd/a.cpp", "constexpr std::int32_t kNoTrack = -1;", ""},
        {"dvd/a.cpp", "constexpr int kLowestCoefficient = -2048;", ""},
        {"dvd/a.cpp", "constexpr double kFar = -100.0;", ""},
        {"dvd/a.cpp", "// constexpr std::int32_t kTooLate = -50000;", ""},
        {"dvd/a.cpp", "if (status == -26400) return;", ""},
        {"transcode/a.h", "static constexpr std::int32_t kMissing = static_cast<std::int32_t>(0x8004025F);",
         "transcode/a.h:2: 0x8004025F is a graph status, which is named in decoders/graph/status.h"},
        {"decoders/a.cpp", "if (status == 0x8004022bu) return;", "0x8004022b is a graph status"},
        {"decoders/graph/status.h", "inline constexpr Status kNotInGraph = detail::FromWord(0x8004025F);",
         ""},
        {"decoders/a.h", "/// The graph's failure 0x8004022B is thrown.", ""},
        {"transcode/a.h", "inline constexpr std::uint32_t kSettings = 0x80000002;", ""},
    };
    ExpectVerdictsOnPlanted("check-status-codes", cases);
}

}  // namespace
}  // namespace test
