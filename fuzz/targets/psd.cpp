// A layered PSD file, whose layers are listed and then decoded, alone and on the canvas.

#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "fuzz/harness.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/span_rt_stream.h"

namespace {

// Real layers are this large and more, but a few bytes can claim any size, and the fuzzer's memory is
// limited: larger ones are listed and not decoded.
constexpr std::int64_t kLargestDecodedArea = 2048 * 2048;

std::int64_t Area(std::int64_t width, std::int64_t height) { return width * height; }

}  // namespace

void fuzz::Run(Input input) {
    CPsdParser_Impl_PSDParse parser;
    if (!parser.OpenStream(std::make_shared<span_rt_stream>(input))) return;
    MediaInfo info;
    if (!parser.GetMediaInfo(info)) {
        Require(info.stills.empty() && info.imageCount == 0, "a failed parse lists no layer");
        return;
    }
    Require(info.stills.size() == static_cast<std::size_t>(info.imageCount), "every layer is counted");

    std::int64_t canvas_width = 0;
    std::int64_t canvas_height = 0;
    for (const StillImageInfo& still : info.stills) {
        canvas_width = std::max<std::int64_t>(canvas_width, std::int64_t{still.x} + still.width);
        canvas_height = std::max<std::int64_t>(canvas_height, std::int64_t{still.y} + still.height);
    }
    const bool canvas_fits = Area(canvas_width, canvas_height) <= kLargestDecodedArea;
    for (const StillImageInfo& still : info.stills) {
        const int layer = static_cast<int>(still.index);
        if (Area(still.width, still.height) <= kLargestDecodedArea) {
            WinPIPixmap picture;
            PiRect bounds;
            if (parser.GetLayerPixmap(layer, picture, false, &bounds))
                Require(picture.GetDepth() == 32 && picture.GetWidth() == bounds.width, "a layer is cropped");
        }
        if (canvas_fits) {
            WinPIPixmap picture;
            if (parser.GetLayerPixmap(layer, picture, true, nullptr))
                Require(picture.GetWidth() == canvas_width, "a layer on the canvas is as wide as it");
        }
    }
}
