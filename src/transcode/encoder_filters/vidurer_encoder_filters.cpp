/*
 * Connects the encoder clients to the processing pipes. The video filter takes frames off its
 * input list, cuts oversized ones by moving the start pointer rather than copying pixels, and
 * writes them. The audio filter reads whole units of PCM into the encoder's own buffer and writes
 * a block once enough has gathered. Both `Process` methods return how much was written, which may
 * be less than asked when input runs out.
 */
#include "transcode/encoder_filters/vidurer_encoder_filters.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/errors/decoding_messages.h"
#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/rt_stream.h"

VidurerVideoEncoderFilter::VidurerVideoEncoderFilter(const std::u16string& source_path,
                                                     const std::u16string& destination,
                                                     const VidurerPreset& preset,
                                                     VidurerVideoEncoder::VEFVideoContext& context)
    : encoder_(source_path, destination, preset, context), input_(this) {}

std::int64_t VidurerVideoEncoderFilter::Process(DidedPipes::OpenTickler tickler, std::int64_t count) {
    DidedPipes::Frames* frames = input_.GetConnection();
    if (!frames || count <= 0) return 0;
    std::int64_t written = 0;
    while (!frames->empty()) {
        tickler.Tickle(written);
        // Checked before a frame is taken, so that after a cancellation the remaining frames are
        // still in the list.
        if (tickler.IsCancelled()) break;
        // The filter now owns the frame, which is freed at the end of this round, also when a
        // write throws.
        std::unique_ptr<PluginEncoderPUBitmap> frame = std::move(frames->front());
        frames->pop_front();
        if (const PlanarPicture* planar = frame ? frame->GetPlanar() : nullptr) {
            WritePlanar(*planar, frame->GetFrameNumber());
            if (++written >= count) break;
            continue;
        }
        const WinPIPixmap* picture = frame ? frame->GetPicture() : nullptr;
        // A null entry in the list ends up here too, since both lookups above give null for it.
        if (!picture) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame of the video has no picture");

        // Held to the end of the round, because the encoder reads the pixels through raw pointers
        // into the locked picture.
        PixLock lock(*picture);
        const auto height = static_cast<std::uint32_t>(picture->GetHeight());
        const auto width = static_cast<std::uint32_t>(picture->GetWidth());
        const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(picture->GetDepth()) / 8;
        const std::uint8_t* top = picture->GetConstScanLine(picture->RowOfLine(0));
        const std::uint8_t* second = height > 1 ? picture->GetConstScanLine(picture->RowOfLine(1)) : nullptr;
        // Measured from the addresses of the first two lines, so it is negative for a picture
        // stored bottom-up. A picture of one row has nothing to measure and uses its width padded
        // to 4 bytes: 3 pixels of 3 bytes make 9, padded to 12.
        const std::int32_t stride = second ? static_cast<std::int32_t>(second - top)
                                           : static_cast<std::int32_t>((width * pixel_bytes + 3) & ~3u);
        const std::uint32_t row_length = static_cast<std::uint32_t>(std::abs(stride));
        std::uint32_t size = row_length * height;

        // Larger pictures are cut about their centre to the encoder's frame.
        const std::uint32_t frame_height = encoder_.GetHeight(), frame_width = encoder_.GetWidth();
        if (height > frame_height) {
            const std::uint32_t extra = height - frame_height;
            // The first row kept is even, so that the two fields do not change places. From 486
            // rows to 480, extra is 6, half is 3, and the cut starts at row 2. The signed product
            // also moves the right way with a negative stride.
            top += static_cast<std::ptrdiff_t>((extra / 2) & ~1u) * stride;
            size -= extra * row_length;
        }
        if (width > frame_width) {
            const std::uint32_t extra = width - frame_width;
            top += (extra / 2) * pixel_bytes;
            // Taken off once, not per row: the size spans from the first byte kept to the last,
            // and the columns cut from other rows lie inside that span. From 720 to 704 pixels of
            // 3 bytes, the start moves by 24 bytes and the size drops by 48.
            size -= extra * pixel_bytes;
        }
        encoder_.WritePicture(top, size, stride, frame->GetFrameNumber());
        if (++written >= count) break;
    }
    return written;
}

// Does the same cut for separate planes. The colour planes have half the rows and columns, so
// their offsets are halved, which comes out whole because the offsets are even.
void VidurerVideoEncoderFilter::WritePlanar(const PlanarPicture& picture, std::uint32_t frame_number) {
    // Larger pictures are cut about their centre to the encoder's frame, at an even row and column.
    const std::int32_t frame_height = static_cast<std::int32_t>(encoder_.GetHeight());
    const std::int32_t frame_width = static_cast<std::int32_t>(encoder_.GetWidth());
    const std::int32_t top = std::max(0, (picture.GetHeight() - frame_height) / 2) & ~1;
    const std::int32_t left = std::max(0, (picture.GetWidth() - frame_width) / 2) & ~1;
    std::array<const unsigned char*, 3> planes{};
    std::array<std::uint32_t, 3> sizes{};
    std::array<std::int32_t, 3> strides{};
    for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
        const std::int32_t divisor = plane == 0 ? 1 : 2;
        const std::int32_t rows = picture.PlaneHeight(plane) - top / divisor;
        planes[plane] = picture.Row(plane, top / divisor) + left / divisor;
        strides[plane] = picture.PlaneWidth(plane);
        // Runs from the first byte kept to the end of the plane, including rows below the cut. A
        // luma plane of 720 by 576 with left at 8 gives 414,720 - 8 = 414,712.
        sizes[plane] = static_cast<std::uint32_t>(strides[plane] * rows - left / divisor);
    }
    encoder_.WritePlanes(planes, sizes, strides, frame_number);
}

VidurerAudioEncoderFilter::VidurerAudioEncoderFilter(const std::u16string& source_path,
                                                     const std::u16string& destination,
                                                     const VidurerPreset& preset,
                                                     VidurerAudioEncoder::VEFAudioContext& context)
    : encoder_(source_path, destination, preset, context), input_(this) {}

std::int64_t VidurerAudioEncoderFilter::Process(DidedPipes::OpenTickler, std::int64_t count) {
    rt_stream* input = input_.GetConnection();
    if (!input || count <= 0) return 0;
    const std::int64_t unit = encoder_.GetInputUnit();
    const std::int64_t block = encoder_.GetBlockSize();
    const std::int64_t chunk = encoder_.GetChunkBytes();
    const std::span<std::uint8_t> buffer = encoder_.GetBuffer();

    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t readable = input->read_space();
        if (unit <= 0 || readable < unit) break;
        // Whole units only: with a unit of 8 bytes, 1,003 readable bytes count as 1,000.
        std::int64_t wanted = std::min(block, readable / unit * unit);
        const std::int64_t asked = static_cast<std::int64_t>(static_cast<std::uint32_t>(count)) * unit;
        if (asked > 0) wanted = std::min(wanted, asked);
        const std::int64_t buffered = encoder_.GetBufferedBytes();
        // The wanted amount includes what already waits in the buffer, so only the difference is
        // read. If nothing is left to read, the call ends and the partial chunk keeps waiting.
        std::int64_t to_read = wanted - buffered;
        if (to_read < 1) break;
        // Stops at the end of the current chunk. With a chunk of 4,608, 1,000 bytes buffered and
        // 6,000 wanted, 5,000 is cut to 3,608, which completes the chunk exactly.
        if (chunk > 0) to_read = std::min(to_read, chunk - buffered);
        to_read = std::min<std::int64_t>(to_read, std::ssize(buffer) - buffered);

        const rt_stream::transfer read = input->read(buffer.subspan(buffered, to_read));
        if (read.status != 0) QK_X::ThrowDVDErr(read.status, "Error reading wav data");
        // No more was requested than the stream reported as readable, so a short read is an error
        // and not the end of the input.
        if (static_cast<std::int64_t>(read.count) < to_read)
            QK_X::ThrowDVDErr(audio_status::kMalformedWav, "Error reading wav data");

        const std::int64_t total = buffered + to_read;
        if (chunk == 0 || total >= chunk) {
            // Cleared ahead of the write, so that a failed block is not counted as waiting.
            encoder_.SetBufferedBytes(0);
            if (const std::uint32_t status = encoder_.WriteBlock(static_cast<std::uint32_t>(total));
                status != 0) {
                DebugPrintf("Vidurer error: Error writing audio samples, code %u at %s:%d\n", status,
                            __FILE__, __LINE__);
                QK_X::ThrowDVDErr(msg::kUnspecifiedTranscodeError.code, "Error writing audio samples");
            }
            // Units count when they are written, including those buffered by an earlier call. A
            // call that only adds to a partial chunk returns 0.
            done += total / unit;
        } else {
            encoder_.SetBufferedBytes(static_cast<std::uint32_t>(total));
        }
    }
    return done;
}
