/*
 * Tests how MakeDecoders picks its maker. With none installed it returns a CWinDecoders; an
 * installed maker runs once per call, and a null result from it raises msg::kNoDecoder.
 */
#include "decoders/decoders_maker.h"

#include <gmock/gmock.h>

#include "core/errors/decoding_messages.h"
#include "decoders/win_decoders.h"
#include "support/errors.h"

namespace {

/// Installs a maker for the test's length, and puts back the one that it replaced.
class InstalledMaker {
public:
    // SetDecodersMaker returns the maker it replaces, which is kept here so that the destructor
    // can put it back.
    explicit InstalledMaker(DecodersMaker maker) : previous_(SetDecodersMaker(std::move(maker))) {}
    ~InstalledMaker() { SetDecodersMaker(std::move(previous_)); }

private:
    DecodersMaker previous_;
};

TEST(MakeDecoders, MakesWhatTheHostsMakerMakesAndThePlatformsWithoutOne) {
    EXPECT_NE(dynamic_cast<CWinDecoders*>(MakeDecoders().get()), nullptr);

    int made = 0;
    CWinDecoders* last = nullptr;
    {
        const InstalledMaker installed([&] {
            ++made;
            auto decoders = std::make_unique<CWinDecoders>();
            last = decoders.get();
            return decoders;
        });
        const std::unique_ptr<CAVDecoders> first = MakeDecoders();
        const std::unique_ptr<CAVDecoders> second = MakeDecoders();
        // Two calls ran the maker twice, so MakeDecoders does not cache an earlier result.
        EXPECT_EQ(made, 2);
        EXPECT_EQ(second.get(), last);
        EXPECT_NE(first.get(), second.get());
    }
    EXPECT_NE(MakeDecoders().get(), nullptr);
    // The count stays at 2 because the scope's end removed the counting maker before this last
    // call.
    EXPECT_EQ(made, 2);
}

TEST(MakeDecoders, AMakerThatMakesNoneIsNoDecoder) {
    const InstalledMaker installed([] { return std::unique_ptr<CAVDecoders>(); });
    EXPECT_QK_X(MakeDecoders(), msg::kNoDecoder);
}

}  // namespace
