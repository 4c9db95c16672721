/*
 * Draws a menu's background, encodes it as an MPEG still kept under a size limit where quality
 * allows, and runs the other steps of the menu's compile around it. Start checks the program
 * chain, sets the still encoding on its way and begins the subpictures; Finish waits for the
 * still, then does the subpictures, the highlight and, for a Video CD, the second still, and saves
 * the session last. What Start began travels to Finish in a Started, which owns the encoding in
 * progress. A motion menu that is already compiled keeps its video, and no still is drawn for it.
 */
#include <memory>
#include <optional>
#include <utility>

#include "codecs/video_encoder/still_encoder.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/os/waited_future.h"
#include "macros/menus/compiler/compiler_drawing.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/menu_streams.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/menu_compositor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace Deduva {
namespace {

// A Video CD's pictures leave out 8 columns of each side of the 720 that a menu is drawn at.
constexpr std::int32_t kCutColumns = 8;

// A lower number is a finer picture, so EncodeUnderLimit counts up from here and encodes a picture
// at most 31 times.
constexpr std::int32_t kFinestQuality = 1;
constexpr std::int32_t kCoarsestQuality = 31;

constexpr short kStillDepth = 32;

/// How a project's kind of disc encodes a menu's background.
struct StillFormat {
    // These defaults matter to StillFormatOf: its shorter initialisers leave the later fields as
    // they are here, so an SVCD and a DVD both get MPEG-2 and kStillBufferBytes.
    std::int32_t width = kMenuWidth;
    std::int32_t height = MenuHeight(true);
    std::int32_t format = MPEGStillEncoder::kMpeg2;
    bool video_cd = false;
    // In bytes; the encoded file has to be smaller than this, not equal to it.
    std::int64_t limit = kStillBufferBytes;
};

// Only a Video CD changes the codec and the limit, and it halves the height as well as the width.
// A type that the switch does not name gets the full-width format at the end, as a DVD does.
StillFormat StillFormatOf(eProjectType type, bool ntsc) {
    switch (type) {
        case eProjectType::SVCD: return {frame_size::kCroppedWidth, MenuHeight(ntsc)};
        case eProjectType::VCD:
            return {frame_size::kHalfWidth, MenuHeight(ntsc) / 2, MPEGStillEncoder::kMpeg1, true,
                    kVideoCDStillBufferBytes};
        case eProjectType::DVD: break;
    }
    return {kMenuWidth, MenuHeight(ntsc)};
}

// Taller and wider than a Video CD's first still, but also MPEG-1; its limit is kStillBufferBytes,
// not the one that StillFormatOf gives a Video CD.
StillFormat SecondStillFormat(bool ntsc) {
    return {frame_size::kCroppedWidth, MenuHeight(ntsc), MPEGStillEncoder::kMpeg1, true, kStillBufferBytes};
}

bool IsNTSC(const PGCEditor& pgc) { return pgc.GetZREditor().GetZROverview().GetIsNTSC(); }

// For a picture 720 wide this is 704 columns, from 8 to 711, at the full height.
PiRect CutSides(const PIPixmap& picture) {
    return {PiPoint{kCutColumns, 0}, PiSize(picture.GetWidth() - 2 * kCutColumns, picture.GetHeight())};
}

/// The rendered 720-wide picture, cut and stretched to a narrower format.
std::unique_ptr<WinPIPixmap> Narrowed(const PIPixmap& picture, const StillFormat& format, bool interpolated) {
    auto narrow = std::make_unique<WinPIPixmap>(kInBitmap);
    narrow->Allocate(format.width, format.height, kStillDepth);
    if (interpolated) {
        narrow->StretchBitsInterpolated(picture, narrow->GetBounds(), CutSides(picture),
                                        PIPixmap::PITransferMode::Copy,
                                        InterpolationQuality::HighQualityBicubic);
    } else {
        narrow->StretchBits(picture, narrow->GetBounds(), CutSides(picture));
    }
    return narrow;
}

/// Finest quality first, until the file is under the limit; at the coarsest the file stays as it comes.
void EncodeUnderLimit(const MPEGStillEncoder& settings, const PIPixmap& picture, const FileSpec& output,
                      std::int64_t limit) {
    // Held over the whole loop, since each pass reads the same pixels again.
    const PixLock lock(picture);
    // A copy, because `settings` is const and the quality changes with each pass.
    MPEGStillEncoder encoder = settings;
    for (encoder.quality = kFinestQuality; encoder.quality <= kCoarsestQuality; ++encoder.quality) {
        encoder.Encode(output, picture);
        // Each pass writes to the same path, so the size read here is that of the latest one. If
        // quality 1 is too big and 2 fits, the loop ends with the file of quality 2.
        if (output.FileSize() < limit) return;
    }
}

// The picture belongs to the compositor of `drawing`, so it has to be used or copied while
// `drawing` lives.
const WinPIPixmap& DrawnPicture(const CompilerDrawing& drawing) {
    const WinPIPixmap* drawn = drawing.Compositor().GetPixmapPtr();
    if (drawn == nullptr) QK_X::Throw(msg::kNotInitialized, "the compositor has no picture");
    return *drawn;
}

/// The background as the compositor drew it, 720 pixels wide, into `destination` at `depth`.
void ScaleBackground(const PIPixmap& drawn, PIPixmap& destination, bool top_row_first, short depth) {
    const std::int32_t height = drawn.GetHeight();
    const PiRect frame{PiPoint{}, PiSize(kMenuWidth, height)};
    // A bitmap destination is scaled bicubically and takes no notice of `top_row_first`; other
    // kinds get the plain stretch below.
    if (auto* gdi = InBitmapStorage(&destination)) {
        gdi->Allocate(kMenuWidth, height, depth);
        gdi->StretchBitsInterpolated(drawn, frame, frame, PIPixmap::PITransferMode::Copy,
                                     InterpolationQuality::HighQualityBicubic);
        return;
    }
    // A negative height asks for rows stored from the top down.
    destination.Allocate(kMenuWidth, top_row_first ? -height : height, depth);
    destination.StretchBits(drawn, frame, frame);
}

/// The same picture in a pixmap of the same kind, so that the compositor can draw the next one meanwhile.
std::unique_ptr<WinPIPixmap> ExactCopy(const WinPIPixmap& source) {
    auto copy = source.GetStorage() == PixmapStorage::Bitmap ? std::make_unique<WinPIPixmap>(kInBitmap)
                                                             : std::make_unique<WinPIPixmap>();
    copy->Copy(source);
    return copy;
}

// Any aspect other than Wide is encoded as 4:3.
std::int32_t EncoderAspect(eAspectRatioType aspect) {
    return aspect == eAspectRatioType::Wide ? MPEGStillEncoder::k16By9 : MPEGStillEncoder::k4By3;
}

}  // namespace

void MenuCompiler::Compile() const {
    Started started = Start();
    Finish(started);
}

MenuCompiler::Started MenuCompiler::Start() const {
    if (!pgc_ || !menu_) QK_X::Throw(msg::kNotInitialized, "no menu to compile");
    for (const ETrackType type : {ETrackType::Video, ETrackType::Subpicture, ETrackType::Highlight}) {
        if (!pgc_->GetFirstTrackOfType(type).IsValid())
            QK_X::Throw(msg::kNotInitialized,
                        "the menu's program chain lacks a video, subpicture or highlight track");
    }
    RequireCompositorManager();

    // The still is encoded while the subpicture is drawn, which does not read it. Its failure comes first,
    // as when they are made one after the other: a full disk is said as the still meets it.
    std::unique_ptr<StillEncoding> still = StartStill();
    // No encoding was started because the motion menu is compiled already; this call selects its
    // existing video stream, or throws when there is none.
    if (!still) CompileStill();
    Subpictures subpictures;
    try {
        subpictures = StartSubpictures();
    } catch (...) {
        // Waits for the encoding and throws its failure, if it has one, in place of the one
        // caught. Otherwise the still's stream is updated and saved, and the subpictures' failure
        // goes on.
        if (still) FinishStill(*still);
        throw;
    }
    return {std::move(still), std::move(subpictures)};
}

// Takes the work out of `started`, which holds none afterwards, even when a step throws. A failure
// skips the steps after it, the last save among them.
void MenuCompiler::Finish(Started& started) const {
    if (started.still_) {
        // Taken first, so that a failure here leaves nothing to wait for twice.
        const std::unique_ptr<StillEncoding> still = std::move(started.still_);
        FinishStill(*still);
    }
    FinishSubpictures(std::exchange(started.subpictures_, {}));
    CompileHighlight();
    if (pgc_->GetZREditor().GetProjectType() == eProjectType::VCD) CompileVideoCDSecondStill();
    session_->GetSession().Save();
}

void MenuCompiler::RenderBackground(PIPixmap& destination, bool top_row_first, short depth) const {
    const std::int32_t height = MenuHeight(IsNTSC(*pgc_));
    const CompilerDrawing drawing(*menu_, *pgc_, kMenuWidth, static_cast<std::uint32_t>(height),
                                  {.video = true});
    ScaleBackground(DrawnPicture(drawing), destination, top_row_first, depth);
}

DVDStream MenuCompiler::CompileStill() const {
    if (menu_->IsMotionMenu() && menu_->GetIsCompiled()) {
        if (!session_->GetSession().HasStream(kMenuStillStreamID))
            QK_X::Throw(msg::kNotInitialized, "the compiled motion menu has no video");
        session_->SetStream(kMenuStillStreamID);
        return session_->GetStream();
    }

    // Waits at once, so the still's file is complete when this returns.
    const std::unique_ptr<StillEncoding> still = StartStill();
    return FinishStill(*still);
}

/// A picture on its way to a still's file. The encoding reads only the pictures here, and is waited for
/// before they go.
struct MenuCompiler::StillEncoding {
    DVDStream stream;
    MPEGStillEncoder settings;
    FileSpec output;
    std::int64_t limit = kStillBufferBytes;
    std::optional<StillFormat> narrowed;  ///< The narrower format encoded, when it is not the one drawn.
    bool interpolated = false;            ///< Whether it is narrowed bicubically.
    std::unique_ptr<WinPIPixmap> drawn;   ///< The compositor's picture, when the still owns it.
    // Declared last and so destroyed first: the wait is over before `drawn`, `settings` and
    // `output`, which the encoding reads, are gone.
    WaitedFuture encoded;

    void Encode(const PIPixmap& picture) const {
        if (!narrowed) return EncodeUnderLimit(settings, picture, output, limit);
        // The narrowed picture is a temporary that lives until the end of this statement, which
        // covers all the encoding passes.
        EncodeUnderLimit(settings, *Narrowed(picture, *narrowed, interpolated), output, limit);
    }
    /// Scales the picture that the compositor drew, then encodes it.
    void EncodeDrawn() const {
        WinPIPixmap rendered{kInBitmap};
        ScaleBackground(*drawn, rendered, true, kStillDepth);
        Encode(rendered);
    }
};

std::unique_ptr<MenuCompiler::StillEncoding> MenuCompiler::StartStill() const {
    if (menu_->IsMotionMenu() && menu_->GetIsCompiled()) return nullptr;
    const DVDStream stream = GetMenuStillStream(*session_, *pgc_, *menu_, menu_->GetAspectRatio());
    const std::int32_t height = MenuHeight(IsNTSC(*pgc_));
    std::unique_ptr<WinPIPixmap> drawn;
    {
        const CompilerDrawing drawing(*menu_, *pgc_, kMenuWidth, static_cast<std::uint32_t>(height),
                                      {.video = true});
        // Copied inside this block because the compositor and its picture go with `drawing` at the
        // end of it, while the encoding still needs the pixels.
        drawn = ExactCopy(DrawnPicture(drawing));
    }
    std::unique_ptr<StillEncoding> still = PrepareStill(stream, drawn->GetBounds().GetSize(), false);
    still->drawn = std::move(drawn);
    // The task refers to the StillEncoding itself, not to the `still` pointer. Returning the
    // pointer, or moving it into a Started, leaves the object where it is, so the reference holds.
    const StillEncoding& encoding = *still;
    still->encoded.Start([&encoding] { encoding.EncodeDrawn(); });
    return still;
}

// These members are defined here, after StillEncoding, because the unique_ptr needs the complete
// type to delete it.
MenuCompiler::Started::Started() = default;
MenuCompiler::Started::Started(std::unique_ptr<StillEncoding> still, Subpictures subpictures)
    : still_(std::move(still)), subpictures_(std::move(subpictures)) {}
MenuCompiler::Started::Started(Started&& other) noexcept = default;
MenuCompiler::Started& MenuCompiler::Started::operator=(Started&& other) noexcept = default;
MenuCompiler::Started::~Started() = default;

DVDStream MenuCompiler::FinishStill(StillEncoding& still) const {
    // Throws what the encoding threw, before the stream is touched; the stream's details are read
    // from the file only once it is fully written.
    still.encoded.Get();
    still.stream.UpdateStreamInfo(still.output);
    still.stream.SaveSession();
    return still.stream;
}

DVDStream MenuCompiler::CompileSecondStill() const {
    const DVDStream stream = GetMenuSecondStillStream(*session_, *pgc_, *menu_);
    WinPIPixmap rendered{kInBitmap};
    RenderBackground(rendered, true, kStillDepth);
    return EncodeStill(stream, rendered, true);
}

std::unique_ptr<MenuCompiler::StillEncoding> MenuCompiler::PrepareStill(const DVDStream& stream,
                                                                        PiSize picture, bool second) const {
    const bool ntsc = IsNTSC(*pgc_);
    const StillFormat format =
        second ? SecondStillFormat(ntsc) : StillFormatOf(pgc_->GetZREditor().GetProjectType(), ntsc);

    auto still = std::make_unique<StillEncoding>();
    still->stream = stream;
    // The width alone decides. A DVD's 720-wide picture is encoded as drawn, while a Video CD's or
    // an SVCD's is cut and stretched first. Only the second still is narrowed bicubically.
    if (format.width != picture.width) {
        still->narrowed = format;
        still->interpolated = second;
    }
    const PiSize encoded = still->narrowed ? PiSize(format.width, format.height) : picture;

    MPEGStillEncoder& settings = still->settings;
    settings.SetVideoMode(ntsc ? MPEGStillEncoder::k525Lines : MPEGStillEncoder::k625Lines);
    // The second still is marked 4:3 whatever the menu's aspect is.
    settings.aspect = second ? MPEGStillEncoder::k4By3 : EncoderAspect(menu_->GetAspectRatio());
    settings.format = format.format;
    settings.width = encoded.width;
    settings.height = encoded.height;
    settings.progressive = format.video_cd;

    still->output = ZREditorMacros::GetMenusDirectory(pgc_->GetZREditor()).Lookup(stream.Name());
    still->limit = format.limit;
    return still;
}

// Encodes on the calling thread, so `picture` need only last for the call and `drawn` stays empty.
DVDStream MenuCompiler::EncodeStill(const DVDStream& stream, PIPixmap& picture, bool second) const {
    const std::unique_ptr<StillEncoding> still = PrepareStill(stream, picture.GetBounds().GetSize(), second);
    still->Encode(picture);
    return FinishStill(*still);
}

void MenuCompiler::CompileVideoCDSecondStill() const {
    const TrackArray tracks = pgc_->GetTrackArray();
    if (menu_->IsMotionMenu() && menu_->GetIsCompiled()) {
        // A compiled motion menu plays its video alone.
        for (std::uint32_t index = tracks.Size(); index-- > 1;) {
            if (pgc_->GetTrackCount(ETrackType::Video) < 2) break;
            if (tracks.Get(index).GetType() == ETrackType::Video) tracks.Delete(index);
        }
        return;
    }

    if (pgc_->GetTrackCount(ETrackType::Video) < 2) pgc_->AddTrack(ETrackType::Video);
    const TrackEditor second = pgc_->GetTrack(ETrackType::Video, 1);
    // A track kept from an earlier compile is emptied first, so that compiling again leaves one
    // segment and not two.
    second.RemoveAllSegments();
    // The second still is shown for as long as the first segment of the first video track plays.
    const double duration = pgc_->GetFirstVideoTrack().GetFirstSegment().GetPGCRelativePlayTime();
    second.InsertSegment(menu_->GetParent().Name(), kMenuFourthStreamID, "MenuStill2nd",
                         Stream::eStreamClassStillMPEG, 0.0, duration);
    CompileSecondStill();
}

}  // namespace Deduva
