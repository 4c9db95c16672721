#include <algorithm>
#include <memory>
#include <vector>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/waited_future.h"
#include "macros/menus/compiler/compiler_drawing.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/compiler/menu_subpicture_encoding.h"
#include "macros/menus/highlight_colors.h"
#include "macros/menus/menu_streams.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace Deduva {
namespace {

constexpr int kSubpictureDepth = 8;
constexpr int kSubpictureColors = 4;
constexpr int kDrawingDepth = 32;
// A pixel at least half opaque belongs to a shape; anything fainter is background.
constexpr std::uint8_t kOpaqueAlpha = 128;

/// A 4:3 screen shows a 16:9 picture in three quarters of its lines: of each four lines, going out from the
/// middle of the frame, it keeps three.
constexpr std::int32_t kKeptOfFour = 3;

/// The line of the full picture that squeezed line `offset` away from the middle shows, or -1 past its edge.
std::int32_t LetterboxSource(std::int32_t offset) { return offset + offset / kKeptOfFour; }

void SqueezeLetterbox(PIPixmap& picture) {
    const std::int32_t height = picture.GetHeight();
    const std::int32_t middle = height / 2;
    const std::int32_t width = std::min(picture.GetWidth(), kMenuWidth);
    // A byte a pixel copies by rows; smaller depths go pixel by pixel.
    const bool bytes = picture.GetDepth() == 8;
    const auto copy_row = [&](std::int32_t to, std::int32_t from, bool inside) {
        if (bytes) {
            std::uint8_t* target = picture.GetScanLine(to);
            if (inside) {
                std::copy_n(picture.GetConstScanLine(from), width, target);
            } else {
                std::fill_n(target, width, 0);
            }
            return;
        }
        for (std::int32_t column = 0; column < width; ++column)
            picture.SetIndex(to, column, inside ? picture.GetIndex(from, column) : 0);
    };
    // Each half is squeezed towards the middle; every source lies at or beyond the row it fills, so the
    // rows are filled in place from the middle out.
    for (std::int32_t offset = 0; offset < middle; ++offset) {
        const std::int32_t from = middle - 1 - LetterboxSource(offset);
        copy_row(middle - 1 - offset, from, from >= 0);
    }
    for (std::int32_t offset = 0; middle + offset < height; ++offset) {
        const std::int32_t from = middle + LetterboxSource(offset);
        copy_row(middle + offset, from, from < height);
    }
}

void ReverseRows(PIPixmap& picture) {
    const std::int32_t height = picture.GetHeight();
    const std::size_t bytes = static_cast<std::size_t>(picture.GetRowBytes());
    std::vector<std::uint8_t> held(bytes);
    for (std::int32_t row = 0; row < height / 2; ++row) {
        std::uint8_t* top = picture.GetScanLine(row);
        std::uint8_t* bottom = picture.GetScanLine(height - 1 - row);
        std::copy_n(top, bytes, held.data());
        std::copy_n(bottom, bytes, top);
        std::copy_n(held.data(), bytes, bottom);
    }
}

void WhitenFaintPixels(PIPixmap& drawing) {
    if (drawing.GetDepth() != kDrawingDepth) return;
    const PixLock lock(drawing);
    for (std::int32_t row = 0; row < drawing.GetHeight(); ++row) {
        for (std::int32_t column = 0; column < drawing.GetWidth(); ++column) {
            if (drawing.A(row, column) < kOpaqueAlpha) drawing.SetRGBA(row, column, {255, 255, 255, 255});
        }
    }
}

/// What the compiler compositor adds to a subpicture's colours; the menu compositor itself adds none.
std::vector<PiColor> CollectedColors() {
    std::vector<PiColor> colors;
    if (auto* manager = DidedCompositor::CompositorMgr::GetCompositorMgr())
        manager->GetCompilerCompositor().CollectPaletteColors(colors);
    return colors;
}

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

PixelColor ToPixel(const PiColor& color) {
    return {ToByte(color.red), ToByte(color.green), ToByte(color.blue), ToByte(color.alpha)};
}

bool IsNTSC(const PGCEditor& pgc) { return pgc.GetZREditor().GetZROverview().GetIsNTSC(); }

bool IsFourColorPixmap(const PIPixmap& pixmap) {
    return pixmap.GetDepth() <= 8 && pixmap.GetColorTableEntryCount() == kSubpictureColors;
}

/// What the pixels of a drawing are mapped onto, and the four colours that the result shows.
struct SubpictureColors {
    PaletteList mapped_onto;
    PaletteList shown;
};

void ReduceToColors(PIPixmap& source, PIPixmap& destination, SubpictureColors& colors) {
    WhitenFaintPixels(source);
    WinPIPixmapUtils().ConvertPixmapColorFormat(source, destination, kSubpictureDepth, kSubpictureColors,
                                                &colors.mapped_onto);
    std::uint8_t index = 0;
    for (const PaletteColor& color : colors.shown) {
        if (index == kSubpictureColors) break;
        destination.SetColorTableEntry(index++, color.AsPixel());
    }
}

}  // namespace

/// A subpicture layer as the compositor drew it, at 32 bits, with the colours it is reduced to.
struct MenuCompiler::DrawnSubpicture {
    WinPIPixmap drawing;
    SubpictureColors colors;

    /// Only the pixmaps here are read and written: it may run on a thread of its own.
    void ReduceInto(WinPIPixmap& destination, bool letterbox) {
        if (IsFourColorPixmap(destination)) {
            ReduceToColors(drawing, destination, colors);
        } else {
            WinPIPixmap reduced;
            reduced.Allocate(drawing.GetWidth(), drawing.GetHeight(), kSubpictureDepth, kSubpictureColors);
            ReduceToColors(drawing, reduced, colors);
            WinPIPixmapUtils().ConvertPixmapColorFormat(reduced, destination, destination.GetDepth(), 0,
                                                        nullptr);
        }
        if (letterbox) {
            SqueezeLetterbox(destination);
            ReverseRows(destination);
        }
    }
};

/// A subpicture on its way to its stream: reduced to four colours beside the drawing of what follows, and
/// encoded when the compile finishes.
struct MenuCompiler::SubpictureEncoding {
    DVDStream stream;
    DrawnSubpicture drawn;
    WinPIPixmap picture;
    WaitedFuture reduced;
};

DVDStream MenuCompiler::CompileSubpicture() const {
    Subpictures started = StartSubpictures();
    FinishSubpictures(started);
    return started.front()->stream;
}

MenuCompiler::Subpictures MenuCompiler::StartSubpictures() const {
    const bool dvd = pgc_->GetZREditor().GetProjectType() == eProjectType::DVD;
    if (dvd) TakeTemplateColors();
    const std::int32_t height = MenuHeight(IsNTSC(*pgc_));
    // The frame's picture is drawn top row first and then flagged the other way; the letterbox twin is
    // drawn the other way round and reverses its rows to match, so that both reach the encoder upright.
    const auto start = [&](std::uint32_t stream_id, bool letterbox) {
        auto encoding = std::make_shared<SubpictureEncoding>();
        encoding->stream = GetMenuSubpictureStream(*session_, stream_id, *pgc_, *menu_);
        encoding->picture.Allocate(kMenuWidth, letterbox ? height : -height, kSubpictureDepth,
                                   kSubpictureColors);
        encoding->drawn = DrawSubpicture(encoding->picture);
        SubpictureEncoding& reduced = *encoding;
        encoding->reduced.Start([&reduced, letterbox] {
            reduced.drawn.ReduceInto(reduced.picture, letterbox);
            reduced.picture.FlipTopRowFirstFlag();
        });
        return encoding;
    };

    Subpictures started;
    started.push_back(start(kMenuSubpictureStreamID, false));
    // A Video CD's fourth stream is its second still, and it has no letterbox display.
    if (dvd && menu_->GetAspectRatio() == eAspectRatioType::Wide) {
        pgc_->GetFirstSPUTrack().SetDecodingStreamType(EDecodeStreamType::Wide);
        started.push_back(start(kMenuFourthStreamID, true));
        AddLetterboxTrack();
    }
    if (menu_->GetVorodo_LoopCount() != 0 && menu_->GetVorodo_LoopPoint() != 0.0)
        MoveSubpicturesToLoopPoint();
    return started;
}

void MenuCompiler::FinishSubpictures(const Subpictures& started) const {
    for (const std::shared_ptr<SubpictureEncoding>& encoding : started) {
        encoding->reduced.Get();
        EncodeSubpicture(encoding->stream, encoding->picture);
    }
}

void MenuCompiler::EncodeSubpicture(const DVDStream& stream, WinPIPixmap& picture) const {
    const MenuCore::ColorInfoEditor colors = menu_->GetColorInfo();
    const FileSpec output = ZREditorMacros::GetMenusDirectory(pgc_->GetZREditor()).Lookup(stream.Name());
    EncodeMenuSubpicture(stream, picture, output, IsNTSC(*pgc_), true, colors.GetSPUColor().GetColors(),
                         colors.GetSPUContrast().GetColors());
}

// A compile again replaces the segment of the letterbox track it made before, rather than adding a track.
void MenuCompiler::AddLetterboxTrack() const {
    TrackEditor track;
    for (const TrackEditor& candidate : pgc_->GetTrackArray()) {
        if (candidate.GetType() == ETrackType::Subpicture &&
            candidate.GetDecodingStreamType() == EDecodeStreamType::Letterbox) {
            track = candidate;
            break;
        }
    }
    if (!track.IsValid()) {
        track = pgc_->AddTrack(ETrackType::Subpicture, false);
        track.SetDecodingStreamType(EDecodeStreamType::Letterbox);
    }
    track.SetLogicalSequence(1);
    track.RemoveAllSegments();
    track.InsertSegment(menu_->GetParent().Name(), kMenuFourthStreamID, "MenuLTRBXSPU",
                        Stream::eStreamClassSPU, 0.0, pgc_->GetFirstSPUTrack().GetEndOfPresentation());
}

// A looping menu shows its buttons from the loop point on, where each pass after the first begins.
void MenuCompiler::MoveSubpicturesToLoopPoint() const {
    const double loop_point = menu_->GetVorodo_LoopPoint();
    for (const TrackEditor& track : pgc_->GetTrackArray()) {
        if (track.GetType() != ETrackType::Subpicture) continue;
        const SegmentEditor first = track.GetFirstSegment();
        if (!first.IsValid()) continue;
        first.SetPGCRelativePlayTime(first.GetPGCRelativePlayTime() + first.GetPGCRelativeStartTime() -
                                     loop_point);
        first.SetPGCRelativeStartTime(loop_point);
    }
}

void MenuCompiler::RenderSubpicture(WinPIPixmap& destination, bool letterbox) const {
    DrawSubpicture(destination).ReduceInto(destination, letterbox);
}

MenuCompiler::DrawnSubpicture MenuCompiler::DrawSubpicture(const WinPIPixmap& destination) const {
    DrawnSubpicture drawn;
    {
        const CompilerDrawing drawing(*menu_, *pgc_, static_cast<std::uint32_t>(destination.GetWidth()),
                                      static_cast<std::uint32_t>(destination.GetHeight()),
                                      {.subpicture = true, .full_contrast = true});
        DidedCompositor::MenuCompositor& compositor = drawing.Compositor();
        const WinPIPixmap* pixmap = compositor.GetPixmapPtr();
        if (pixmap == nullptr) QK_X::Throw(msg::kNotInitialized, "the compositor has no picture");
        const PiRect area = compositor.GetDestRect();
        const bool top_first = destination.TopRowFirst();
        drawn.drawing.Allocate(area.width, top_first ? -area.height : area.height, kDrawingDepth);
        drawn.drawing.StretchBits(*pixmap, drawn.drawing.GetBounds(), area);
        if (top_first) drawn.drawing.FlipTopRowFirstFlag();
    }
    ColorsToReduceTo(drawn.colors.mapped_onto, drawn.colors.shown);
    return drawn;
}

void MenuCompiler::ColorsToReduceTo(PaletteList& mapped_onto, PaletteList& shown) const {
    mapped_onto.clear();
    for (const PiColor& color : CollectedColors()) mapped_onto.push_back(PaletteColor::Of(ToPixel(color)));
    // Nothing that the compositor adds is an error: the subpicture's own colours stand in.
    if (mapped_onto.empty()) GetSubpictureColorList(kSubpictureColorList, mapped_onto);
    GetSubpictureColorList(kSubpictureColorList, shown);
}

void MenuCompiler::ReduceSubpictureColors(PIPixmap& source, PIPixmap& destination) const {
    SubpictureColors colors;
    ColorsToReduceTo(colors.mapped_onto, colors.shown);
    ReduceToColors(source, destination, colors);
}

void MenuCompiler::GetSubpictureColorList(std::uint32_t kind, PaletteList& list) const {
    if (kind != kSubpictureColorList) QK_X::ThrowQKErr(QK_X::kAssertionCode, "no such colour list");
    list.clear();
    for (const ColorConversion::RGB& color :
         HLIColorsToRGBList(*pgc_, menu_->GetColorInfo().GetSPUColor().GetColors())) {
        list.push_back(PaletteColor::Of({color.red, color.green, color.blue}));
    }
}

double MenuCompiler::GetSubpictureDuration() const {
    const TrackEditor track = pgc_->GetFirstSPUTrack();
    if (!track.IsValid()) return 0.0;
    const SegmentEditor segment = FindMenuSegment(ETrackType::Subpicture);
    return segment.IsValid() ? GetHighlightDuration(segment) : 0.0;
}

}  // namespace Deduva
