#include "decoders/still/webp_canvas.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/media.h"

namespace {

std::optional<PiSize> SizeOfFile(const std::string& path) {
    const test::Bytes bytes = test::ReadFile(path);
    return WebPCanvas::SizeOf(std::span(bytes).first(std::min(bytes.size(), WebPCanvas::kHeadBytes)));
}

TEST(WebPCanvasTest, ReadsTheSizeOfEachFormOfTheFile) {
    const std::pair<const char*, const char*> forms[] = {
        {"webp_lossy.webp", "-c:v libwebp"},
        {"webp_lossless.webp", "-c:v libwebp -lossless 1"},
        // Alpha needs the extended header.
        {"webp_alpha.webp", "-c:v libwebp -pix_fmt yuva420p"},
    };
    for (const auto& [name, codec] : forms) {
        const std::string path =
            test::CachedMedia(name, std::string("-f lavfi -i testsrc=size=333x111 -frames:v 1 ") + codec);
        EXPECT_EQ(SizeOfFile(path), PiSize(333, 111)) << name;
    }
}

TEST(WebPCanvasTest, KnowsNoSizeOfAnotherFileOrOfAHeadCutShort) {
    const test::Bytes wave =
        test::FromHex("52494646 24000000 57415645 666d7420 10000000 01000100 44ac0000 88580100 0200");
    EXPECT_FALSE(WebPCanvas::SizeOf(wave));
    const test::Bytes lossless =
        test::FromHex("52494646 1b000000 57454250 5650384c 0f000000 2f ffffff0f 00000000 00000000 0000");
    EXPECT_EQ(WebPCanvas::SizeOf(lossless), PiSize(16384, 16384));
    EXPECT_FALSE(WebPCanvas::SizeOf(std::span(lossless).first(WebPCanvas::kHeadBytes - 1)));
}

}  // namespace
