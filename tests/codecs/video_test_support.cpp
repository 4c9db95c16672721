/*
 * Turns an MPEG video stream into raw planes by two routes, ffmpeg and StreamDecoder, so that
 * tests can compare them sample by sample, and writes small streams bit by bit. The engine route
 * puts frames into display order itself, as the decoder hands them out in coded order. For a
 * hand-made stream the caller starts a picture, then a slice, puts the macroblock bits into the
 * public writer and calls Finish() last.
 */
#include "codecs/video_test_support.h"

#include <algorithm>

#include "codecs/video_decoder/stream_decoder.h"
#include "codecs/video_encoder/header_writer.h"
#include "support/media.h"
#include "support/memory_stream.h"

using namespace MpegVideo;

namespace test {
namespace {

// Row lengths and counts come from the sequence's size, not from the store, so samples beyond the
// picture are left out.
Bytes VisibleSamples(const FrameStore& frame, const SequenceHeader& sequence) {
    const FrameGeometry geometry = sequence.Geometry();
    Bytes samples;
    for (int c = 0; c < kComponentCount; ++c) {
        for (int y = 0; y < sequence.height >> geometry.ShiftDown(c); ++y)
            samples.insert(samples.end(), frame[c].Row(y),
                           frame[c].Row(y) + (sequence.width >> geometry.ShiftAcross(c)));
    }
    return samples;
}

}  // namespace

Bytes DecodeWithFfmpeg(const Bytes& stream) {
    const TempDir folder;
    WriteFile(folder / "stream.m2v", stream);
    return FfmpegOutput(folder / "stream.m2v", "-fps_mode passthrough -f rawvideo");
}

Bytes DecodeWithEngine(const Bytes& stream) {
    MemoryStream source(stream);
    StreamDecoder decoder(source, 0);
    Bytes shown;
    Bytes held_back;
    do {
        const bool shown_at_once = decoder.GetHeaders().picture.type == PictureType::B;
        Bytes frame = VisibleSamples(decoder.DecodeFrame(), decoder.GetHeaders().sequence);
        // A B picture goes out at once; any other changes places with the one held back. Coded
        // order I0 P3 B1 B2 thus gives nothing, I0, B1, B2, and P3 follows after the loop.
        if (!shown_at_once) frame.swap(held_back);
        shown.insert(shown.end(), frame.begin(), frame.end());
    } while (decoder.NextPicture());
    shown.insert(shown.end(), held_back.begin(), held_back.end());
    return shown;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
    // 256 is more than two bytes can differ by, so it exceeds any real difference. Two empty runs
    // get it too, lest decoding nothing count as a match.
    if (a.size() != b.size() || a.empty()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

HandMadeStream::HandMadeStream(Syntax syntax, int width, int height) : syntax_(syntax) {
    PutSequenceHeaders(bits, {.syntax = syntax,
                              .width = width,
                              .height = height,
                              .display_width = width,
                              .aspect_ratio_information = 1,
                              .frame_rate_code = 3,
                              .bit_rate = 4'000'000});
}

void HandMadeStream::StartPicture(const PictureCoding& coding) {
    const bool is_frame = coding.structure == PictureStructure::Frame;
    PutStartCode(bits, start_code::kPicture);
    bits.PutBits(static_cast<std::uint32_t>(coding.type), 10 + 3);
    bits.PutBits(0xFFFF, 16);
    if (coding.type == PictureType::P) bits.PutBits(7, 4);
    bits.PutFlag(false);
    // MPEG-1 has no picture coding extension, so its header is complete here.
    if (syntax_ == Syntax::Mpeg1) return;

    PutStartCode(bits, start_code::kExtension);
    bits.PutBits(static_cast<std::uint32_t>(ExtensionId::PictureCoding), 4);
    bits.PutBits(0x11FF, 16);
    bits.PutBits(coding.intra_dc_precision, 2);
    bits.PutBits(static_cast<std::uint32_t>(coding.structure), 2);
    bits.PutFlag(is_frame);  // top_field_first
    // Field pictures must carry 0 here, whatever the caller asked for.
    bits.PutFlag(is_frame && coding.frame_pred_frame_dct);
    bits.PutFlag(coding.concealment_motion_vectors);
    // Two bits hold q_scale_type and intra_vlc_format; a format of 0 or 1 leaves the first at 0.
    bits.PutBits(coding.intra_vlc_format, 2);
    bits.PutBits(0, 5);
}

void HandMadeStream::StartSlice(int row, int quantiser_scale_code) {
    PutStartCode(bits, start_code::kFirstSlice + row);
    // The shift adds the zero bit that ends the slice header: scale code 8 is written as 010000.
    bits.PutBits(quantiser_scale_code << 1, 6);
}

Bytes HandMadeStream::Finish() {
    PutStartCode(bits, start_code::kSequenceEnd);
    return bits.TakeBytes();
}

}  // namespace test
