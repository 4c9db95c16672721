/*
 * Checks how WebPCanvas reads a WebP file's size, notices a canvas that does not match the
 * picture, and turns down animations. FormOf has FFmpeg make one small file of each form, and
 * WithCanvas and WithChunksAfterHeader then change its bytes. WebPCanvas gets the first kHeadBytes
 * of a file and, where it must look further, a ReadAt callback that ReaderOf builds over the same
 * bytes.
 */
#include "decoders/still/webp_canvas.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/media.h"

namespace {

std::optional<PiSize> SizeOfFile(const std::string& path) {
    const test::Bytes bytes = test::ReadFile(path);
    // span::first must not ask for more than there is, so a file shorter than the head is passed
    // whole.
    return WebPCanvas::SizeOf(std::span(bytes).first(std::min(bytes.size(), WebPCanvas::kHeadBytes)));
}

// Each form of the file, of a picture of 333 x 111.
constexpr std::pair<const char*, const char*> kForms[] = {
    {"webp_lossy.webp", "-c:v libwebp"},
    {"webp_lossless.webp", "-c:v libwebp -lossless 1"},
    // Alpha needs the extended header.
    {"webp_alpha.webp", "-c:v libwebp -pix_fmt yuva420p"},
};

std::string FormOf(const char* name, const char* codec) {
    // Width and height differ, so a reader that swapped them would be caught.
    return test::CachedMedia(name, std::string("-f lavfi -i testsrc=size=333x111 -frames:v 1 ") + codec);
}

TEST(WebPCanvasTest, ReadsTheSizeOfEachFormOfTheFile) {
    for (const auto& [name, codec] : kForms)
        EXPECT_EQ(SizeOfFile(FormOf(name, codec)), PiSize(333, 111)) << name;
}

// The callback holds a reference, so the bytes have to outlive it. It fills the whole span or,
// past the end, copies nothing and answers false.
WebPCanvas::ReadAt ReaderOf(const test::Bytes& bytes) {
    return [&bytes](std::int64_t at, std::span<std::uint8_t> out) {
        // The sign is tested first because the cast would turn -1 into a huge number, and adding a
        // length of 4 would wrap it round to 3, which looks valid.
        if (at < 0 || static_cast<std::size_t>(at) + out.size() > bytes.size()) return false;
        std::copy_n(bytes.begin() + at, out.size(), out.begin());
        return true;
    };
}

std::optional<platform::media::HeaderFieldFault> CanvasFaultOf(const test::Bytes& bytes) {
    return WebPCanvas::CanvasFault(std::span(bytes).first(std::min(bytes.size(), WebPCanvas::kHeadBytes)),
                                   ReaderOf(bytes));
}

// The file with an extended header of the given flags and canvas before its chunks, or its own extended
// header given that canvas.
test::Bytes WithCanvas(test::Bytes file, std::uint8_t flags, std::uint32_t width, std::uint32_t height) {
    // The chunks start after the 12 bytes of the RIFF header. An extended header is 18 bytes: 8 of
    // chunk header, 4 that begin with the flags, and 3 each for width and height.
    constexpr std::size_t kChunks = 12;
    const test::Bytes extended = test::FromHex("56503858 0a000000 00000000 000000 000000");
    if (std::string_view(reinterpret_cast<const char*>(file.data()) + kChunks, 4) != "VP8X")
        file.insert(file.begin() + kChunks, extended.begin(), extended.end());
    file[kChunks + 8] = flags;
    for (int i = 0; i < 3; ++i) {
        // Sizes are stored less one, low byte first: 32768 is kept as 32767, the bytes FF 7F 00.
        file[kChunks + 12 + i] = static_cast<std::uint8_t>((width - 1) >> (8 * i));
        file[kChunks + 15 + i] = static_cast<std::uint8_t>((height - 1) >> (8 * i));
    }
    return file;
}

TEST(WebPCanvasTest, RefusesAnExtendedHeaderWhoseCanvasIsNotItsPictures) {
    for (const auto& [name, codec] : kForms) {
        SCOPED_TRACE(name);
        const test::Bytes file = test::ReadFile(FormOf(name, codec));
        // The file with alpha also holds its picture in a "VP8" chunk, behind its extended header.
        const std::string bitstream = std::string(name) == "webp_lossless.webp" ? "VP8L" : "VP8";
        const auto fault = CanvasFaultOf(WithCanvas(file, 0, 32768, 111));
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Text(),
                  "its \"VP8X\" chunk gives a canvas of 32768 x 111 pixels (field Canvas Width "
                  "Minus One), where its \"" +
                      bitstream + "\" chunk holds a picture of 333 x 111");
        // The width is right here, so the height has to be the field named. Should nothing be
        // found, value_or gives an empty field and the comparison fails without touching an empty
        // optional.
        EXPECT_EQ(
            CanvasFaultOf(WithCanvas(file, 0, 333, 112)).value_or(platform::media::HeaderFieldFault{}).field,
            "Canvas Height Minus One");
        // The picture's own canvas, and an animation's, whose frames lie anywhere within it.
        EXPECT_FALSE(CanvasFaultOf(WithCanvas(file, 0, 333, 111)));
        // 0x02 is the animation flag.
        EXPECT_FALSE(CanvasFaultOf(WithCanvas(file, 0x02, 32768, 111)));
        EXPECT_FALSE(CanvasFaultOf(file));
    }
}

// The file with `count` chunks of a kind that no reader knows, of 2 bytes each, after its extended header.
test::Bytes WithChunksAfterHeader(test::Bytes file, int count) {
    // 12 bytes of RIFF header and 18 of extended header. Without an extended header this offset
    // would fall inside another chunk, so callers pass files that have one.
    constexpr std::size_t kAfterHeader = 30;
    const test::Bytes chunk = test::FromHex("58545241 02000000 6162");
    for (int i = 0; i < count; ++i) file.insert(file.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return file;
}

TEST(WebPCanvasTest, FindsThePictureBehindAnyNumberOfOtherChunks) {
    // The canvas is wrong on purpose: 640 against a picture 333 wide can only be noticed once the
    // picture's chunk is found.
    const test::Bytes file =
        WithCanvas(test::ReadFile(FormOf("webp_lossy.webp", "-c:v libwebp")), 0, 640, 111);
    // 1000 chunks of 10 bytes move the picture 10000 bytes back, far past the head, so it has to
    // be reached through the callback.
    for (int count : {0, 63, 64, 65, 1000}) {
        const auto fault = CanvasFaultOf(WithChunksAfterHeader(file, count));
        EXPECT_EQ(fault.value_or(platform::media::HeaderFieldFault{}).field, "Canvas Width Minus One")
            << count;
    }
    // Chunks that end without a picture leave it to the decoders.
    EXPECT_FALSE(CanvasFaultOf(test::Bytes(file.begin(), file.begin() + 30)));
}

TEST(WebPCanvasTest, RefusesAnAnimationAsAFormThatIsNotRead) {
    const std::string animation = test::CachedMedia(
        "webp_animation.webp", "-f lavfi -i testsrc=size=64x48:rate=5:duration=1 -c:v libwebp_anim");
    test::Bytes file = test::ReadFile(animation);
    const std::string kNotRead =
        ", a form of WebP that is not read: a still is read from a WebP of one picture";
    const auto fault = [](const test::Bytes& bytes) {
        // The head is taken without a check of the length, so the files given here must hold at
        // least kHeadBytes.
        const auto found =
            WebPCanvas::AnimationFault(std::span(bytes).first(WebPCanvas::kHeadBytes), ReaderOf(bytes));
        return found ? found->Text() : "none";
    };
    EXPECT_EQ(fault(file), "its \"VP8X\" chunk marks it as an animation (field Animation)" + kNotRead);
    EXPECT_EQ(fault(WithChunksAfterHeader(file, 100)),
              "its \"VP8X\" chunk marks it as an animation (field Animation)" + kNotRead);
    // Frames behind a header that does not say so.
    file[20] = 0;
    // Byte 20 holds the flags, after 12 bytes of RIFF header and 8 of chunk header. With them
    // cleared, only the chunks that follow tell of the animation.
    EXPECT_EQ(fault(file),
              "it holds its picture as a frame of an animation, in an \"ANMF\" chunk (field Chunk FourCC)" +
                  kNotRead);
    for (const auto& [name, codec] : kForms)
        EXPECT_EQ(fault(test::ReadFile(FormOf(name, codec))), "none") << name;
}

TEST(WebPCanvasTest, KnowsNoSizeOfAnotherFileOrOfAHeadCutShort) {
    // Also a RIFF file, but its form type is WAVE, so the first four bytes alone do not decide.
    const test::Bytes wave =
        test::FromHex("52494646 24000000 57415645 666d7420 10000000 01000100 44ac0000 88580100 0200");
    EXPECT_FALSE(WebPCanvas::SizeOf(wave));
    const test::Bytes lossless =
        test::FromHex("52494646 1b000000 57454250 5650384c 0f000000 2f ffffff0f 00000000 00000000 0000");
    // The largest size the lossless form can give: width and height take 14 bits each, stored less
    // one, and all 28 are set, so each is 16383 + 1.
    EXPECT_EQ(WebPCanvas::SizeOf(lossless), PiSize(16384, 16384));
    // One byte less than kHeadBytes gives no size.
    EXPECT_FALSE(WebPCanvas::SizeOf(std::span(lossless).first(WebPCanvas::kHeadBytes - 1)));
}

}  // namespace
