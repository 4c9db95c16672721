#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

TEST(CheckDecoderSets, PassesTheEngine) { ExpectPassesTheEngine("check-decoder-sets"); }

TEST(CheckDecoderSets, RefusesThePlatformsDecodersMadeByATask) {
    // The folder is left out, so one string serves render/, transcode/, preview/, dvd/ and
    // authoring/ alike.
    constexpr const char* kMade =
        "a.cpp:2: makes a CWinDecoders, where a task takes its decoders from MakeDecoders";
    // Making the object is refused in each spelling here: a local, braces, make_unique,
    // make_shared, new and a temporary. The same make_unique passes under decoders/ and in
    // authoring/unattended_host.cpp, yet is refused in cli/main.cpp. A static call, a reference, a
    // pointer or a comment names the class without making one.
    const Planted cases[] = {
        {"macros/a.cpp", "    CWinDecoders decoders;", "macros/a.cpp:2: makes a CWinDecoders"},
        {"render/a.cpp", "    CWinDecoders front{};", kMade},
        {"transcode/a.cpp", "    auto decoders = std::make_unique<CWinDecoders>();", kMade},
        {"preview/a.cpp", "    std::shared_ptr<CAVDecoders> d = std::make_shared<CWinDecoders>();", kMade},
        {"dvd/a.cpp", "    CAVDecoders* decoders = new CWinDecoders;", kMade},
        {"authoring/a.cpp", "    return Describe(CWinDecoders(), file);", kMade},
        {"decoders/front/a.cpp", "    return std::make_unique<CWinDecoders>();", ""},
        {"authoring/unattended_host.cpp",
         "    : previous_(SetDecodersMaker([] { return std::make_unique<CWinDecoders>(); }))", ""},
        {"cli/main.cpp", "    SetDecodersMaker([] { return std::make_unique<CWinDecoders>(); });",
         "cli/main.cpp:2: makes a CWinDecoders"},
        {"macros/a.cpp", "    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();", ""},
        {"preview/a.h", "    explicit WinSimPlayer(std::unique_ptr<CAVDecoders> decoder);", ""},
        {"preview/a.cpp", "    CWinDecoders::ConfigureVorodoSubpictureRenderer(true, false);", ""},
        {"render/a.cpp", "void Draw(CWinDecoders& decoders, const CWinDecoders* other);", ""},
        {"render/a.cpp", "    // A CWinDecoders decoders; of its own would bypass the host.", ""},
    };
    ExpectVerdictsOnPlanted("check-decoder-sets", cases);
}

}  // namespace
}  // namespace test
