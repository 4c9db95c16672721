/*
 * Runs damaged media through the demuxer, the decoders, the picture converter and the still
 * reader, and checks that damage comes back as a status. DamagedCopies makes a truncated and a
 * byte-flipped copy of a file in memory. ReadWhatIsLeft takes a copy from opening through decoding
 * to a seek, and ReadStillLeft does the same for a single picture. A crash would end the test
 * program, so getting through a copy is itself part of the check. The log test reuses a flipped
 * copy to provoke the libraries' complaints.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding/video_encoder.h"
#include "platform/ffmpeg/library_log.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/demuxer.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"
#include "platform/media/video_decoder.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/foreign_media.h"
#include "support/media.h"

namespace {

using namespace platform::media;

// Enough packets to reach the damage in every copy, and to decode a few pictures past it.
constexpr int kMostPackets = 600;

// Reads what a damaged copy still holds, as import and the frame road would: every answer is a status.
void ReadWhatIsLeft(const std::vector<std::uint8_t>& bytes) {
    Demuxer::Opened opened = Demuxer::Open(MediaInputOverBytes(bytes));
    // Refusing to open is a valid answer to damage, so it ends the read without a failed
    // expectation.
    if (opened.status != MediaStatus::Ok) return;
    Demuxer& demuxer = *opened.demuxer;
    // Both vectors have one slot per stream and are indexed by stream index. Slots of other kinds
    // stay null, which is how the packet loop skips their packets.
    std::vector<std::unique_ptr<VideoDecoder>> pictures(demuxer.Streams().size());
    std::vector<std::unique_ptr<AudioDecoder>> sounds(demuxer.Streams().size());
    for (const StreamFacts& stream : demuxer.Streams()) {
        if (stream.kind == StreamKind::Video) pictures[stream.index] = VideoDecoder::Open(stream, 1).decoder;
        if (stream.kind == StreamKind::Audio) sounds[stream.index] = AudioDecoder::Open(stream).decoder;
    }
    Packet packet;
    Picture picture;
    AudioBlock block;
    PictureConverter converter;
    // Sized for the 16 by 9 picture that Convert is asked for below; the two must change together.
    std::vector<std::uint8_t> pixels(RowBytes(PixelLayout::Bgr24, 16) * 9);
    // Any status may answer damage, but only one of the layer's own.
    const auto answers = [](MediaStatus status) {
        // The range check relies on Ok and Failed being the lowest and highest values of
        // MediaStatus. A status numbered above Failed would fail here.
        EXPECT_GE(static_cast<int>(status), static_cast<int>(MediaStatus::Ok));
        EXPECT_LE(static_cast<int>(status), static_cast<int>(MediaStatus::Failed));
    };
    for (int count = 0; count < kMostPackets && demuxer.ReadPacket(packet) == MediaStatus::Ok; ++count) {
        if (auto& decoder = pictures[packet.stream]) {
            answers(decoder->Send(packet));
            // One packet may yield no picture or several, so the decoder is drained after each
            // Send, whatever Send answered.
            while (decoder->Receive(picture) == MediaStatus::Ok)
                answers(converter.Convert(picture, PixelLayout::Bgr24, 16, 9, pixels));
        }
        if (auto& decoder = sounds[packet.stream]) {
            answers(decoder->Send(packet));
            // The samples of all channels are counted together, so a block must hold whole frames:
            // 9216 samples in 6 channels leave no remainder, 9217 would.
            while (decoder->Receive(block) == MediaStatus::Ok)
                EXPECT_EQ(block.samples.size() % block.channels, 0u);
        }
    }
    // The seek comes after the loop, so it also runs on a demuxer that has just stopped at damage.
    answers(demuxer.SeekToTime(demuxer.Container().duration / 2));
    answers(demuxer.ReadPacket(packet));
}

void ReadStillLeft(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // Open takes the input by reference; this local keeps it alive until Decode is done.
    const auto input = MediaInputOverBytes(bytes);
    StillPicture::Opened opened = StillPicture::Open(*input, name);
    if (opened.status != MediaStatus::Ok) return;
    StillPixels pixels;
    if (opened.picture->Decode(pixels) == MediaStatus::Ok) {
        // The cast comes first so that the product is computed in size_t, whatever size a damaged
        // header claims. A 640 by 480 picture needs 1,228,800 bytes.
        EXPECT_EQ(pixels.bgra.size(), std::size_t(pixels.width) * pixels.height * 4);
    }
}

// The file cut at half its length, and with every 251st byte from its first hundredth on inverted.
std::vector<std::vector<std::uint8_t>> DamagedCopies(const std::string& path) {
    const test::Bytes whole = test::ReadFile(path);
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    std::vector<std::uint8_t> flipped(whole.begin(), whole.end());
    // In a file of 100,000 bytes this inverts bytes 1000, 1251, 1502 and so on. The intact
    // beginning gives the demuxer a chance to get past the header.
    for (std::size_t at = flipped.size() / 100; at < flipped.size(); at += 251) flipped[at] ^= 0xFF;
    return {cut, flipped};
}

TEST(DamagedMedia, GiveStatusesAndNeverCrash) {
    for (const test::ForeignMedium& medium :
         {test::kDvAvi, test::kH264Mkv, test::kMpeg4Mp4, test::kMjpegMov, test::kWmv2Wmv, test::kVbrMp3,
          test::kU8Wav, test::kDvdMpg, test::kSurroundAc3}) {
        SCOPED_TRACE(medium.name);
        for (const auto& copy : DamagedCopies(test::PathOf(medium))) ReadWhatIsLeft(copy);
    }
}

// The libraries' complaints about damage reach the diagnostics only at the level that the engine sets, and
// opening an encoder, which transcoding does before it decodes, leaves that level as it is.
TEST(DamagedMedia, SayOnlyWhatTheEngineAsksFor) {
    using platform::ffmpeg::LibraryLog;
    // Index 1 is the flipped copy; index 0 is the cut one.
    const std::vector<std::uint8_t> flipped = DamagedCopies(test::PathOf(test::kMjpegMov))[1];
    // Silent comes again after Errors to show that the level can also be lowered.
    const std::pair<LibraryLog, bool> cases[] = {
        {LibraryLog::Silent, false}, {LibraryLog::Errors, true}, {LibraryLog::Silent, false}};
    for (const auto& [level, heard] : cases) {
        SCOPED_TRACE(static_cast<int>(level));
        platform::ffmpeg::SetLibraryLog(level);
        // Capturing starts before the encoder opens, so anything that opening prints counts as
        // well.
        const test::CapturedDiagnostics diagnostics;
        ASSERT_EQ(platform::encoding::OpenVideoEncoder({.width = 352, .height = 288},
                                                       platform::encoding::PixelLayout::Bgr24)
                      .status,
                  platform::encoding::EncodeStatus::Ok);
        ReadWhatIsLeft(flipped);
        EXPECT_EQ(diagnostics.Text().empty(), !heard) << diagnostics.Text();
        if (heard) {
            EXPECT_EQ(diagnostics.Text().back(), '\n');
        }
    }
}

TEST(DamagedStills, GiveStatusesAndNeverCrash) {
    // The pixel format of each case is appended directly, so the trailing space is needed.
    const std::string frame = "-f lavfi -i testsrc2=size=640x480 -frames:v 1 -pix_fmt ";
    const std::pair<const char*, const char*> stills[] = {{"rgba.png", "rgba"},    {"pal8.bmp", "pal8"},
                                                          {"rgb.jpg", "yuvj420p"}, {"rgb.tif", "rgb24"},
                                                          {"pal.gif", "pal8"},     {"bgra.tga", "bgra"}};
    for (const auto& [name, pixel_format] : stills) {
        SCOPED_TRACE(name);
        for (const auto& copy : DamagedCopies(test::CachedMedia(name, frame + pixel_format)))
            ReadStillLeft(copy, name);
    }
}

}  // namespace
