/*
 * Resizes pictures through a libswscale context that is fixed to one pair of sizes and one pixel
 * format, the same on both sides. The opener checks the depth, then allocates, configures and
 * initialises the context in that order, and a failure at any step returns a status without a
 * scaler. Each later call reuses that context.
 */
#include "platform/encoding/picture_scaler.h"

#include <utility>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/ffmpeg/library_log.h"
#include "platform/ffmpeg/options.h"

namespace platform::encoding {

using ffmpeg::Scaler;

namespace {

class FfmpegPictureScaler : public PictureScaler {
public:
    FfmpegPictureScaler(Scaler scaler, int from_height)
        : scaler_(std::move(scaler)), from_height_(from_height) {}

    EncodeStatus Scale(const PictureRows& from, const PictureRows& to) override {
        // A packed format uses only the first entry of each array; the chroma entries count for
        // planar pictures alone.
        const std::uint8_t* source[] = {from.top_row, from.chroma_rows[0], from.chroma_rows[1]};
        // The steps are signed, so a negative one walks a picture stored bottom row first.
        const int source_steps[] = {static_cast<int>(from.row_step), static_cast<int>(from.chroma_step),
                                    static_cast<int>(from.chroma_step)};
        std::uint8_t* target[] = {to.top_row, to.chroma_rows[0], to.chroma_rows[1]};
        const int target_steps[] = {static_cast<int>(to.row_step), static_cast<int>(to.chroma_step),
                                    static_cast<int>(to.chroma_step)};
        const int rows =
            sws_scale(scaler_.get(), source, source_steps, 0, from_height_, target, target_steps);
        // The call returns the number of rows written, so an error code, being negative, fails
        // this test as a short count does.
        return rows == to.height ? EncodeStatus::Ok : EncodeStatus::EncodeFailed;
    }

private:
    Scaler scaler_;
    int from_height_;
};

}  // namespace

OpenedPictureScaler OpenPictureScaler(int from_width, int from_height, int to_width, int to_height, int depth,
                                      int threads) {
    ffmpeg::OwnLibraryLog();
    if (depth != 24 && depth != 32 && depth != kPlanarDepth) return {EncodeStatus::BadSettings};
    // Past the check above, the last branch can only mean depth 12.
    const AVPixelFormat format = depth == 24   ? AV_PIX_FMT_BGR24
                                 : depth == 32 ? AV_PIX_FMT_BGRA
                                               : AV_PIX_FMT_YUV420P;
    SwsContext* context = sws_alloc_context();
    if (!context) return {EncodeStatus::OutOfMemory};
    // Owned from here on, so that the early returns below free the context.
    Scaler scaler(context);
    // These must be set before the context is initialised, which builds its filters from them.
    if (!ffmpeg::SetOptions(context, {{"srcw", from_width},
                                      {"srch", from_height},
                                      {"src_format", format},
                                      {"dstw", to_width},
                                      {"dsth", to_height},
                                      {"dst_format", format},
                                      {"sws_flags", SWS_BICUBIC}})) {
        return {EncodeStatus::BadSettings};
    }
    // Only a speed: a library without threads of its own scales on the caller's.
    static_cast<void>(ffmpeg::SetOptions(context, {{"threads", threads}}));
    if (sws_init_context(context, nullptr, nullptr) < 0) return {EncodeStatus::BadSettings};
    return {EncodeStatus::Ok, std::make_unique<FfmpegPictureScaler>(std::move(scaler), from_height)};
}

}  // namespace platform::encoding
