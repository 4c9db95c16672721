/*
 * Clips a picture's place to the lines and columns that can be shown, describes the result as the
 * one display unit of the stream's subpicture track, and then has the stream encode the picture
 * into the output file. The start line is settled first, as the limit on height depends on it.
 * Positions are signed 64-bit here, so that a place beyond the frame comes out as an extent below
 * 1 instead of wrapping round. The encode comes last, once the unit is filled in.
 */
#include "macros/menus/compiler/menu_subpicture_encoding.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "pixmap/pixmap.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace Deduva {
namespace {

constexpr std::int64_t kFrameWidth = frame_size::kFullWidth;
// Players show the first two lines of neither system.
constexpr std::int64_t kFirstShownLine = 2;
constexpr std::int64_t kLines525 = frame_size::kNTSCHeight;
// One short: the last line of the 625-line frame is not shown either.
constexpr std::int64_t kLines625 = frame_size::kPALHeight - 1;

struct DisplayRows {
    std::int64_t top = 0;
    std::int64_t height = 0;
    std::int32_t source_top = 0;
};

// A display starts on an even line, since each field holds every other line.
DisplayRows StartOnShownEvenLine(std::int64_t top, std::int64_t height, std::int32_t source_top) {
    if (top < kFirstShownLine) {
        const std::int64_t skipped = kFirstShownLine - top;
        // The picture loses the rows that would lie above, so the rest stays where it was: top 0,
        // height 480, source row 0 become 2, 478 and 2.
        return {kFirstShownLine, height - skipped, static_cast<std::int32_t>(source_top + skipped)};
    }
    if (top % 2 != 0) return {top - 1, height + 1, source_top - 1};
    return {top, height, source_top};
}

}  // namespace

void EncodeMenuSubpicture(const DVDStream& spu_stream, PIPixmap& picture, const FileSpec& output,
                          bool lines480, bool status_off, const Stream::PixelValues& colors,
                          const Stream::PixelValues& contrasts, const MenuSubpicturePlace& place) {
    const auto params = spu_stream.ParamEditorAs<Stream::SPUParamsEditor>();
    const Stream::SPUTracksEditor track = params.GetSPUTrack();
    // Drops the units of an earlier encoding, so that encoding the same stream again still leaves
    // one.
    track.Clear();
    const Stream::DataEditor unit = track.AddData();
    unit.SetColor(colors);
    unit.SetContrast(contrasts);

    std::int64_t width = place.width > 0 ? place.width : picture.GetWidth();
    const std::int64_t height = place.height > 0 ? place.height : picture.GetHeight();
    DisplayRows rows = StartOnShownEvenLine(place.top, height, place.source_top);

    const std::int64_t left = place.left;
    // At left 700 a width of 100 is cut to 20; from left 720 on, nothing or less remains, which
    // the check below turns into an error.
    width = std::min(width, kFrameWidth - left);
    rows.height = std::min(rows.height, (lines480 ? kLines525 : kLines625) - rows.top);
    if (width < 1 || rows.height < 1)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "the subpicture lies outside the frame");

    // Bottom and right are the last line and column inside the area, hence the -1: a width of 720
    // from left 0 ends at 719. The casts to unsigned rely on the check above.
    unit.SetDispArea({.top = static_cast<std::uint32_t>(rows.top),
                      .left = static_cast<std::uint32_t>(left),
                      .bottom = static_cast<std::uint32_t>(rows.top + rows.height - 1),
                      .right = static_cast<std::uint32_t>(left + width - 1)});
    unit.SetTopLine(0);
    unit.SetDisplayStatus(status_off ? Stream::DisplayStatus::ForcedStart : Stream::DisplayStatus::Start);

    // The extents as given: 0 or less lets the encoder reach the picture's edge.
    spu_stream.SetSourceToPixmap(picture, rows.source_top, place.source_left, std::max(place.height, 0),
                                 std::max(place.width, 0));
    spu_stream.EncodeSPU(output);
}

}  // namespace Deduva
