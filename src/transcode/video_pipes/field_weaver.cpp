#include "transcode/video_pipes/field_weaver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "core/errors/qk_x.h"
#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"

namespace DidedPipes {
namespace {

/// The scan line that holds row `row` of the picture, counted from its top.
const std::uint8_t* Row(const WinPIPixmap& picture, std::int32_t row) {
    const std::int32_t height = picture.GetHeight();
    row = std::clamp(row, 0, height - 1);
    return picture.GetConstScanLine(picture.TopRowFirst() ? row : height - 1 - row);
}

/// Each byte of `out` takes half the weight of the byte of `here` and a quarter of those of `above` and
/// `below`, rounded: (above + 2 here + below + 2) / 4. Eight bytes at a time, as four 16-bit sums for the
/// even bytes and four for the odd, which the largest sum, 1022, cannot carry out of.
void BlendRow(const std::uint8_t* above, const std::uint8_t* here, const std::uint8_t* below,
              std::uint8_t* out, std::size_t bytes) {
    constexpr std::uint64_t kEven = 0x00FF'00FF'00FF'00FF;
    constexpr std::uint64_t kHalf = 0x0002'0002'0002'0002;
    const auto lanes = [](std::uint64_t a, std::uint64_t b, std::uint64_t c) {
        return ((a + 2 * b + c + kHalf) >> 2) & kEven;
    };
    const auto load = [](const std::uint8_t* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes; i += sizeof(std::uint64_t)) {
        const std::uint64_t a = load(above + i), b = load(here + i), c = load(below + i);
        const std::uint64_t blended = lanes(a & kEven, b & kEven, c & kEven) |
                                      lanes(a >> 8 & kEven, b >> 8 & kEven, c >> 8 & kEven) << 8;
        std::memcpy(out + i, &blended, sizeof blended);
    }
    for (; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((above[i] + 2 * here[i] + below[i] + 2) / 4);
}

/// Rows `parity`, `parity` + 2, ... of `frame` become those of `field`'s picture, each with half its own
/// weight and a quarter of each neighbour's when it `filters`.
void TakeField(const WinPIPixmap& field, std::int32_t parity, WinPIPixmap& frame, bool filters) {
    const std::size_t bytes = static_cast<std::size_t>(field.GetWidth()) * field.GetDepth() / 8;
    const std::int32_t height = frame.GetHeight();
    for (std::int32_t row = parity; row < height; row += 2) {
        if (!filters) {
            std::copy_n(Row(field, row), bytes,
                        frame.GetScanLine(frame.TopRowFirst() ? row : height - 1 - row));
            continue;
        }
        const std::uint8_t* above = Row(field, row - 1);
        const std::uint8_t* here = Row(field, row);
        const std::uint8_t* below = Row(field, row + 1);
        BlendRow(above, here, below, frame.GetScanLine(frame.TopRowFirst() ? row : height - 1 - row), bytes);
    }
}

/// The same for each plane of planar pictures: a colour row of 4:2:0 interlaced video lies in the field of
/// its own parity, as a luma row does. `frame` may be `field` itself: each row that is written is blended
/// from itself and from rows of the other parity. Rows taken as they are from a copy that shares the frame's
/// bytes are the frame's already.
void TakeField(const PlanarPicture& field, std::int32_t parity, PlanarPicture& frame, bool filters) {
    for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
        const std::int32_t height = frame.PlaneHeight(plane);
        const auto width = static_cast<std::size_t>(frame.PlaneWidth(plane));
        if (!filters) {
            if (field.SharesBytesWith(frame)) continue;
            for (std::int32_t at = parity; at < height; at += 2)
                std::copy_n(field.Row(plane, at), width, frame.Row(plane, at));
            continue;
        }
        const auto row = [&](std::int32_t at) { return field.Row(plane, std::clamp(at, 0, height - 1)); };
        for (std::int32_t at = parity; at < height; at += 2)
            BlendRow(row(at - 1), row(at), row(at + 1), frame.Row(plane, at), width);
    }
}

const WinPIPixmap& PictureOf(const PluginEncoderPUBitmap& frame) {
    const WinPIPixmap* picture = frame.GetPicture();
    if (!picture) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame of the video has no picture");
    return *picture;
}

}  // namespace

std::int64_t FieldWeaverFilter::Process(OpenTickler tickler, std::int64_t count) {
    Frames* input = input_.GetConnection();
    Frames* output = output_.GetConnection();
    std::int64_t made = 0;
    if (!input || !output || count <= 0) return made;
    while (input->size() >= static_cast<std::size_t>(PicturesPerFrame())) {
        tickler.Tickle(made);
        if (tickler.IsCancelled()) break;
        if (weaves_) {
            output->push_back(Weave(*input->front(), **std::next(input->begin())));
            input->erase(input->begin(), std::next(input->begin(), 2));
        } else {
            output->splice(output->end(), *input, input->begin());
        }
        ++frames_made_;
        if (++made == count) break;
    }
    return made;
}

std::int64_t FieldWeaverFilter::ProcessLastPicture() {
    Frames* input = input_.GetConnection();
    Frames* output = output_.GetConnection();
    if (!weaves_ || !input || !output || input->size() != 1) return 0;
    output->push_back(Weave(*input->front(), *input->front()));
    input->clear();
    ++frames_made_;
    return 1;
}

std::unique_ptr<PluginEncoderPUBitmap> FieldWeaverFilter::Weave(PluginEncoderPUBitmap& first,
                                                                const PluginEncoderPUBitmap& second) const {
    if (first.GetPlanar()) {
        const PlanarPicture* bottom = second.GetPlanar();
        if (!bottom || bottom->GetWidth() != first.GetPlanar()->GetWidth() ||
            bottom->GetHeight() != first.GetPlanar()->GetHeight())
            QK_X::ThrowQKErr(QK_X::kAssertionCode, "The fields of a frame are pictures of two sizes");
        // The frame is woven in the top field's own picture, whose rows of the other parity are read
        // before the bottom field's take their place; a picture that is both fields is read from a copy.
        std::optional<PlanarPicture> copy;
        if (bottom == first.GetPlanar()) bottom = &copy.emplace(*bottom);
        std::unique_ptr<PlanarPicture> woven = first.TakePlanar();
        TakeField(*woven, 0, *woven, filters_);
        TakeField(*bottom, 1, *woven, filters_);
        return std::make_unique<PluginEncoderPUBitmap>(std::move(woven), frames_made_, 1);
    }
    const WinPIPixmap& top = PictureOf(first);
    const WinPIPixmap& bottom = PictureOf(second);
    if (bottom.GetWidth() != top.GetWidth() || bottom.GetHeight() != top.GetHeight() ||
        bottom.GetDepth() != top.GetDepth()) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "The fields of a frame are pictures of two sizes");
    }
    auto woven = std::make_unique<WinPIPixmap>(top.GetWidth(), top.GetHeight(), top.GetDepth());
    if (woven->TopRowFirst() != top.TopRowFirst()) woven->FlipTopRowFirstFlag();
    TakeField(top, 0, *woven, filters_);
    TakeField(bottom, 1, *woven, filters_);
    return std::make_unique<PluginEncoderPUBitmap>(std::move(woven), frames_made_);
}

}  // namespace DidedPipes
