/*
 * Turns one still picture, from a file, a bitmap in memory, a surface or plain black, into a
 * source that plays like a short clip. An opening leaves its picture in picture_ and then runs
 * Opened, which sets the duration and caches the facts that GetMediaInfo later recalls. Frames are
 * copied or scaled from picture_, unless a layer of a PSD file is selected and comes from
 * layerReader_. No timer runs: the position is worked out on request from state_ and a start time
 * or a held position. Many methods hold lock_ while calling others that take it, so it must be
 * re-entrant.
 */
#include "decoders/still/win_image_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "decoders/still/psd_parser.h"
#include "decoders/still/quicktime_stills.h"
#include "decoders/still/still_files.h"
#include "pixmap/packed_dib.h"
#include "pixmap/stretch.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "storage/files/file_spec.h"
#include "surfaces/av_window.h"
#include "surfaces/surface.h"

namespace {

// A still plays like a short video.
constexpr double kStillDuration = 30.0;
// SeekFrame and GetFramePosition convert by this until SetFrameCount gives another value.
constexpr double kStillFrameDuration = 1 / 29.97;
constexpr std::uint32_t kLayerDepth = 32;
constexpr std::uint32_t kBitmapHeaderSize = 40;

// The formats that the still decoder reads by name, through the road that QuickTime once was.
constexpr const char* kPsd = "psd";
constexpr const char* kTga = "tga";
// Expects the extension already lower-cased, as LowerExtension returns it.
bool IsPict(const std::string& extension) { return extension == "pct" || extension == "pict"; }
bool IsReadByName(const std::string& extension) {
    return extension == kPsd || extension == kTga || IsPict(extension);
}

// The kind of a picture of the decoder list by its name, else of any picture by its content, but for the
// formats that are read by name.
MediaKindCode KindOf(const std::string& path) {
    // A listed extension settles the kind without a look at the content.
    const MediaKindCode named = StillFiles::ImageKindForExtension(path);
    if (named != MediaKindCode::Unknown) return named;
    const std::string extension = StillFiles::LowerExtension(path);
    // Unknown does not end the matter for these: ReadFileFacts and OpenFile test the extension
    // next and take the road by name.
    if (IsReadByName(extension)) return MediaKindCode::Unknown;
    return StillFiles::ImageKindOfContent(path);
}

// The depth that a picture of the file's bits is decoded at by name.
std::int16_t NamedDecodeDepth(std::int16_t file_depth) { return file_depth > 24 ? 32 : 24; }

// Stills count from 1, which leaves 0 free in SelectLayer to mean the whole picture.
StillImageInfo WholePicture(std::int32_t width, std::int32_t height, std::uint32_t depth) {
    StillImageInfo still;
    still.index = 1;
    still.width = width;
    still.height = height;
    still.depth = depth;
    return still;
}

// A picture held in memory, which no file holds: one still, of the picture's own size and depth.
void DescribeHeldPicture(const WinPIPixmap& picture, MediaInfo& record) {
    record.kind = MediaKindCode::BMP;
    record.fileSize = 0;
    record.width = static_cast<std::uint32_t>(picture.GetWidth());
    record.height = static_cast<std::uint32_t>(picture.GetHeight());
    record.imageCount = 1;
    record.stills = {WholePicture(picture.GetWidth(), picture.GetHeight(),
                                  static_cast<std::uint32_t>(picture.GetDepth()))};
}

// A file of a format of the decoder list: one still, of the size and depth that its header gives.
bool ReadListedFacts(const std::string& path, MediaInfo& record) {
    // Fills in the size and the still only; ReadFileFacts has already set the kind and the file
    // size.
    const auto facts = StillFiles::ReadFacts(path);
    if (!facts) return false;
    record.width = static_cast<std::uint32_t>(facts->width);
    record.height = static_cast<std::uint32_t>(facts->height);
    record.imageCount = 1;
    record.stills = {WholePicture(facts->width, facts->height, facts->depth)};
    return true;
}

// A PSD, TGA or PICT file read by name: one flat still.
bool ReadNamedFacts(const std::string& path, const std::string& extension, MediaInfo& record) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t depth = 0;
    // This call reports success as 0, unlike the bool methods around it.
    if (GetQuickTimeImageInfo(path, width, height, depth) != 0) return false;
    record.width = static_cast<std::uint32_t>(width);
    record.height = static_cast<std::uint32_t>(height);
    record.imageCount = 1;
    // PSD is what remains after the other two, which holds only because the caller has checked
    // IsReadByName.
    record.kind = extension == kTga   ? MediaKindCode::TGA
                  : IsPict(extension) ? MediaKindCode::PICT
                                      : MediaKindCode::PSD;
    record.stills = {WholePicture(width, height, static_cast<std::uint32_t>(depth))};
    return true;
}

StretchOptions Bicubic() {
    StretchOptions options;
    options.quality = InterpolationQuality::HighQualityBicubic;
    return options;
}

// A 40-byte bitmap header for rows stored bottom first.
void WriteBitmapHeader(std::uint8_t* at, std::int32_t width, std::int32_t height, std::uint16_t depth) {
    // The fields left at zero say uncompressed and without a palette. The height is stored
    // positive, which in a bitmap header means bottom row first, so the caller has to write its
    // rows in that order.
    std::memset(at, 0, kBitmapHeaderSize);
    StoreLittleEndian<std::uint32_t>(at, kBitmapHeaderSize);
    StoreLittleEndian(at + 4, static_cast<std::uint32_t>(width));
    StoreLittleEndian(at + 8, static_cast<std::uint32_t>(height));
    StoreLittleEndian<std::uint16_t>(at + 12, 1);  // planes
    StoreLittleEndian(at + 14, depth);
}

}  // namespace

CWinImageDecoder::CWinImageDecoder() = default;

// Close leaves the subpicture in place, so that one already set outlasts the opening of another
// picture; it is cleared here on its own.
CWinImageDecoder::~CWinImageDecoder() {
    ClearSubpicture();
    Close();
}

// Tests the merged picture alone. A PSD file opened for its layers only, with no merged picture
// decoded, counts as not open here, though GetFrame can still serve a selected layer.
bool CWinImageDecoder::IsOpen() const { return picture_ != nullptr; }

// Seconds on a monotonic clock, so a change of the system time does not move the position.
double CWinImageDecoder::Now() const { return static_cast<double>(platform::MonotonicMicroseconds()) * 1e-6; }

// ---- Facts

bool CWinImageDecoder::GetMediaInfo(std::string path, MediaInfo& record) {
    record.layersUnread.clear();
    // With a picture open, the caller's path is ignored in favour of the one opened, which is
    // empty for a picture held in memory.
    if (IsOpen()) path = path_;
    // What the file opened was found to hold stands, though its picture may not decode: it is not read again.
    const bool opened = path_.empty() ? IsOpen() : path.empty() || path == path_;
    // A kept reason counts as an answer too, so a file whose layers could not be read is not tried
    // again. While Opened runs, both are empty, and the call goes on to read the facts afresh.
    if (opened && (mediaInfo_ || !layersUnread_.empty())) return RecallFacts(record);
    if (IsOpen() && path.empty()) {
        DescribeHeldPicture(*picture_, record);
        return true;
    }
    record.kind = MediaKindCode::Unknown;
    // Reached with an empty path when a file was opened without a merged picture: its own path
    // then stands in.
    if (path.empty()) path = path_;
    return !path.empty() && ReadFileFacts(path, record);
}

// Gives back what Opened stored: either a copy of the facts, or false with the reason why the
// layers were not read.
bool CWinImageDecoder::RecallFacts(MediaInfo& record) const {
    if (mediaInfo_) {
        record = *mediaInfo_;
        return true;
    }
    record.kind = MediaKindCode::Unknown;
    record.layersUnread = layersUnread_;
    return false;
}

bool CWinImageDecoder::ReadFileFacts(const std::string& path, MediaInfo& record) {
    try {
        // Asking for the size first turns away a file that cannot be reached before any decoder is
        // tried.
        record.fileSize = static_cast<std::uint64_t>(FileSpec(path).FileSize());
    } catch (const QK_X&) {
        return false;
    }
    record.kind = KindOf(path);
    if (record.kind != MediaKindCode::Unknown) return ReadListedFacts(path, record);
    const std::string extension = StillFiles::LowerExtension(path);
    // Layers are tried before the flat road, so a PSD file with layers lists them, and one without
    // falls through to a single still.
    if (extension == kPsd && ReadLayerFacts(path, record)) return true;
    return IsReadByName(extension) && ReadNamedFacts(path, extension, record);
}

bool CWinImageDecoder::ReadLayerFacts(const std::string& path, MediaInfo& record) {
    // A reader that finds layers is kept after the call, because LayerPixmap and GetFrame draw
    // from it.
    if (!layerReader_) {
        layerReader_ = std::make_unique<CPsdParser>();
        layerReader_->Open(path);
    }
    // A file without layers is a flat picture, which the merged picture serves.
    if (layerReader_->GetMediaInfo(record) && record.imageCount > 0) {
        record.kind = MediaKindCode::PSD;
        return true;
    }
    // Dropping the reader makes HasLayer false, so frames come from the merged picture.
    layerReader_.reset();
    return false;
}

// Gives 0 without a picture. The lock keeps another thread from releasing the picture between the
// test and the read.
std::int32_t CWinImageDecoder::GetWidth() {
    DidedAutoCriticalSection hold(&lock_);
    return picture_ ? picture_->GetWidth() : 0;
}

std::int32_t CWinImageDecoder::GetHeight() {
    DidedAutoCriticalSection hold(&lock_);
    return picture_ ? picture_->GetHeight() : 0;
}

std::int16_t CWinImageDecoder::GetDepth() {
    DidedAutoCriticalSection hold(&lock_);
    return picture_ ? static_cast<std::int16_t>(picture_->GetDepth()) : 0;
}

// Leaves both values untouched when no picture is open.
bool CWinImageDecoder::GetSize(std::int32_t& width, std::int32_t& height) {
    if (!IsOpen()) return false;
    width = GetWidth();
    height = GetHeight();
    return true;
}

// Succeeds even when closed, when the duration is -1.
bool CWinImageDecoder::GetDuration(double& seconds) {
    seconds = duration_;
    return true;
}

// ---- Frames

bool CWinImageDecoder::HasLayer() const { return layerReader_ && layerIndex_ > 0; }

// Call only when HasLayer is true, as the reader is used unchecked. Null means that the reader
// could not give the layer.
std::unique_ptr<WinPIPixmap> CWinImageDecoder::LayerPixmap(bool full_canvas, PiRect* bounds) {
    auto layer = std::make_unique<WinPIPixmap>();
    if (!layerReader_->GetLayerPixmap(layerIndex_, *layer, full_canvas, bounds)) return nullptr;
    return layer;
}

// Copies at the picture's own depth, and at its own size when none is given. The destination is
// allocated anew either way, so its earlier size and content do not matter.
bool CWinImageDecoder::CopyPicture(WinPIPixmap& frame, const PiSize* size) {
    if (!IsOpen()) return false;
    PixLock lock(*picture_);
    if (size) {
        frame.Allocate(size->width, size->height, picture_->GetDepth());
        StretchPixels(frame, *picture_, frame.GetBounds(), picture_->GetBounds(), Bicubic());
    } else {
        // Rows top first, as the picture's bitmap describes them.
        frame.Allocate(picture_->GetWidth(), -picture_->GetHeight(), picture_->GetDepth());
        StretchPixels(frame, *picture_, frame.GetBounds(), picture_->GetBounds());
    }
    return true;
}

bool CWinImageDecoder::GetFrame(PIPixmap& frame, bool full_canvas, PiRect* bounds, const PiSize* size) {
    DidedAutoCriticalSection hold(&lock_);
    // Only a WinPIPixmap can be filled; any other kind of pixmap is refused.
    auto* destination = dynamic_cast<WinPIPixmap*>(&frame);
    if (!destination) return false;
    // The merged picture has no use for `full_canvas` or `bounds`, so `bounds` stays as the caller
    // left it.
    if (!HasLayer()) return CopyPicture(*destination, size);
    if (!size) return layerReader_->GetLayerPixmap(layerIndex_, *destination, full_canvas, bounds);
    // `bounds` is what the reader reports for the layer before scaling; it is not converted to
    // `size`.
    const auto layer = LayerPixmap(full_canvas, bounds);
    if (!layer) return false;
    destination->Allocate(size->width, size->height, layer->GetDepth());
    StretchPixels(*destination, *layer, destination->GetBounds(), layer->GetBounds(), Bicubic());
    return true;
}

bool CWinImageDecoder::GetFrameToSurface(DidedSurface::BaseSurface& surface, bool full_canvas, PiRect* bounds,
                                         const PiSize* size) {
    DidedAutoCriticalSection hold(&lock_);
    WinPIPixmap frame;
    if (!GetFrame(frame, full_canvas, bounds, size)) return false;
    PixLock lock(frame);
    // Memory row 0 has the lowest address; a negative height tells the surface that it is the bottom one.
    const std::int32_t height = frame.TopRowFirst() ? frame.GetHeight() : -frame.GetHeight();
    // The surface must take a copy, because `frame` is gone when this method returns.
    surface.SetUpByDepth(frame.GetWidth(), height, frame.GetDepth(),
                         std::span(frame.GetScanLine(0), static_cast<std::size_t>(frame.GetTotalBytes())),
                         frame.GetRowBytes(), DidedSurface::MemoryMode::Copy);
    return true;
}

// Writes a bitmap header followed by the rows. An empty buffer asks for the size: `size` receives
// the bytes needed and the call returns true. A buffer that is too small gets the same number, but
// false.
bool CWinImageDecoder::GetCurrentImage(std::span<std::uint8_t> buffer, std::int32_t& size, bool full_canvas,
                                       PiRect* bounds) {
    DidedAutoCriticalSection hold(&lock_);
    if (HasLayer()) {
        const auto layer = LayerPixmap(full_canvas, bounds);
        if (!layer) {
            size = 0;
            return false;
        }
        const std::int32_t width = layer->GetWidth();
        const std::int32_t height = layer->GetHeight();
        const std::size_t row_bytes = PackedDibUtils::GetRowBytes(width, layer->GetDepth());
        // A layer of 100 x 50 at 32 bits has rows of 400 bytes and needs 40 + 400 * 50 = 20040.
        const std::size_t needed = kBitmapHeaderSize + row_bytes * height;
        // Both the span and the caller's `size` must be large enough, so `size` has to be set
        // before the call as well.
        if (buffer.empty() || buffer.size() < needed || static_cast<std::size_t>(size) < needed) {
            const bool asked = buffer.empty();
            size = static_cast<std::int32_t>(needed);
            return asked;
        }
        WriteBitmapHeader(buffer.data(), width, height, static_cast<std::uint16_t>(layer->GetDepth()));
        PixLock lock(*layer);
        for (std::int32_t row = 0; row < height; ++row) {
            // Bottom row first.
            const std::uint8_t* line = layer->GetConstScanLine(layer->RowOfLine(height - 1 - row));
            std::memcpy(buffer.data() + kBitmapHeaderSize + row * row_bytes, line, row_bytes);
        }
        return true;
    }
    if (!IsOpen()) return false;
    // The merged picture follows the same protocol as a layer, but is packed in full even when
    // only the size is asked for.
    const std::vector<std::uint8_t> packed = picture_->ExportPackDIB();
    if (buffer.empty() || buffer.size() < packed.size() || static_cast<std::size_t>(size) < packed.size()) {
        const bool asked = buffer.empty();
        size = static_cast<std::int32_t>(packed.size());
        return asked;
    }
    std::copy(packed.begin(), packed.end(), buffer.begin());
    return true;
}

// ---- Opening

CWinImageDecoder::Status CWinImageDecoder::Open(std::string path, bool quick, const PiSize* size) {
    DidedAutoCriticalSection hold(&lock_);
    // The previous picture is closed before the new file is tried, so a failure leaves the decoder
    // closed rather than on the old picture.
    Close();
    const Status status = OpenFile(path, quick, size);
    if (status == kOk) {
        state_ = State::Stopped;
        Opened(std::move(path));
    }
    return status;
}

CWinImageDecoder::Status CWinImageDecoder::Reload(const std::string& path) {
    DidedAutoCriticalSection hold(&lock_);
    // Releases only the image, where Open would close everything: the window, its visibility and
    // the clock's state live on. If the file then fails to open, the old picture is gone all the
    // same.
    ReleaseImage();
    const Status status = OpenFile(path, false, nullptr);
    if (status == kOk) Opened(path);
    return status;
}

CWinImageDecoder::Status CWinImageDecoder::OpenFile(const std::string& path, bool quick, const PiSize* size) {
    if (KindOf(path) != MediaKindCode::Unknown) {
        const auto facts = StillFiles::ReadFacts(path);
        if (!facts) return kFailed;
        const std::optional<PiSize> target = size ? std::optional(*size) : std::nullopt;
        // The depth comes from the header's facts: an 8-bit palette picture decodes at 24 bits,
        // one with alpha at 32.
        picture_ = StillFiles::Decode(path, target, StillFiles::DecodedDepth(*facts), quick);
        return picture_ ? kOk : kFailed;
    }
    const std::string extension = StillFiles::LowerExtension(path);
    if (!IsReadByName(extension)) return kFailed;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t depth = 0;
    int status = GetQuickTimeImageInfo(path, width, height, depth);
    if (status == 0) {
        // Without a requested size the picture is decoded at the size that the file declares.
        const PiSize target = size ? *size : PiSize{width, height};
        status = DecodeWithQuickTime(path, picture_, target.width, target.height, NamedDecodeDepth(depth),
                                     PiRect(PiPoint{0, 0}, target));
    }
    // The layer reader can still serve a PSD file whose merged picture cannot be read, though not one whose
    // header it refuses too.
    if (status != 0 && (extension != kPsd || StillFiles::HeaderIsRefused(path))) return kFailed;
    // A PSD file can get here with picture_ still null, when only its layers can be served.
    return kOk;
}

// The common end of every successful opening. The order matters: path_ must be set and the old
// facts cleared before GetMediaInfo is asked, or it would answer for the previous picture.
void CWinImageDecoder::Opened(std::string path) {
    duration_ = kStillDuration;
    path_ = std::move(path);
    mediaInfo_.reset();
    compositeCurrent_ = false;
    layersUnread_.clear();
    auto record = std::make_unique<MediaInfo>();
    // The empty path stands for whatever has just been opened. When that fails, the record's
    // reason is kept in place of the facts.
    if (GetMediaInfo({}, *record))
        mediaInfo_ = std::move(record);
    else
        layersUnread_ = record->layersUnread;
}

// Lets go of the pixels and the layer reader but keeps path_ and the cached facts, which Opened
// replaces after a successful opening.
void CWinImageDecoder::ReleaseImage() {
    DidedAutoCriticalSection hold(&lock_);
    picture_.reset();
    layerReader_.reset();
    compositeCurrent_ = false;
}

void CWinImageDecoder::Close() {
    DidedAutoCriticalSection hold(&lock_);
    // Has to come before ReleaseImage, as Stop records the position only while a picture is open.
    Stop(false);
    fixedPosition_ = 0.0;
    ReleaseImage();
    layersUnread_.clear();
    window_.reset();
    // Negative means no duration is set; IsDone never ends a picture on such a value.
    duration_ = -1.0;
    frameCount_ = 0;
    secondsPerFrame_ = kStillFrameDuration;
    startTime_ = 0.0;
    state_ = State::Closed;
    visible_ = false;
    mediaInfo_.reset();
}

CWinImageDecoder::Status CWinImageDecoder::OpenDIB(const BitmapInfo& header,
                                                   std::span<const std::uint8_t> bits) {
    DidedAutoCriticalSection hold(&lock_);
    Close();
    std::vector<std::uint8_t> rows(bits.begin(), bits.end());
    try {
        // Depths below 24 bits are converted to 24 by a stretch at equal size, as DrawOverlay
        // writes three colour bytes to each pixel.
        if (header.bit_count >= 24) {
            picture_ = std::make_unique<WinPIPixmap>(kInBitmap, header, rows, false);
        } else {
            const WinPIPixmap source(kInBitmap, header, rows, false);
            picture_ = std::make_unique<WinPIPixmap>(kInBitmap, source.GetWidth(), source.GetHeight(), 24);
            StretchPixels(*picture_, source, picture_->GetBounds(), source.GetBounds());
        }
    } catch (const QK_X&) {
        // The picture may already be allocated when the stretch throws; without this a half-made
        // one would count as open.
        picture_.reset();
        return kFailed;
    }
    state_ = State::Stopped;
    // The empty path marks a picture that no file holds, which GetMediaInfo then describes from
    // its pixels.
    Opened({});
    return kOk;
}

CWinImageDecoder::Status CWinImageDecoder::OpenSurface(DidedSurface::BaseSurface& surface) {
    DidedAutoCriticalSection hold(&lock_);
    // Not Close, so the window stays and goes on showing what is opened next.
    ReleaseImage();
    const std::int32_t width = surface.GetWidth();
    const std::int32_t height = surface.GetHeight();
    const int depth = surface.GetBitsPerPixel();
    const std::size_t row_bytes = PackedDibUtils::GetRowBytes(width, depth);
    // A negative height counts as 0; cast to an unsigned size as it is, it would ask for a huge
    // buffer.
    std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(std::max(height, 0)));
    {
        // Held only for the copying of the rows, so the surface is free again before the pixmap is
        // built.
        const DidedSurface::SurfaceLock locked(surface);
        for (std::int32_t row = 0; row < height; ++row)
            std::memcpy(rows.data() + row * row_bytes, surface.GetRow(row), row_bytes);
    }
    try {
        picture_ = std::make_unique<WinPIPixmap>(kInBitmap, width, height, depth, rows);
    } catch (const QK_X&) {
        return kFailed;
    }
    // Makes Paint show the picture without the subpicture and whatever layer is selected, until
    // Stop clears it.
    surfaceSource_ = true;
    state_ = State::Stopped;
    Opened({});
    return kOk;
}

CWinImageDecoder::Status CWinImageDecoder::OpenBlack(std::int32_t width, std::int32_t height) {
    DidedAutoCriticalSection hold(&lock_);
    ReleaseImage();
    try {
        // New memory is zero: black, at a depth without alpha.
        picture_ = std::make_unique<WinPIPixmap>(kInBitmap, width, height, 24);
    } catch (const QK_X&) {
        return kFailed;
    }
    state_ = State::Stopped;
    Opened({});
    return kOk;
}

// ---- The clock

bool CWinImageDecoder::Play() {
    if (!IsOpen()) return false;
    // Moves the start back by the time already played: paused at 12 s and resumed when the clock
    // reads 100, it starts at 88, and GetPosition goes on from 100 - 88 = 12. Play during play
    // starts over from 0.
    switch (state_) {
        case State::Paused: startTime_ = Now() - pausedPosition_; break;
        case State::Stopped: startTime_ = Now() - stoppedPosition_; break;
        default: startTime_ = Now(); break;
    }
    state_ = State::Playing;
    return true;
}

bool CWinImageDecoder::Stop(bool) {
    DidedAutoCriticalSection hold(&lock_);
    // Cleared before the test for a picture, so it is reset even when nothing is open.
    surfaceSource_ = false;
    if (!IsOpen()) return false;
    // The position must be read before state_ changes, since GetPosition chooses its source by the
    // state.
    GetPosition(stoppedPosition_);
    state_ = State::Stopped;
    return true;
}

bool CWinImageDecoder::Pause() {
    if (!IsOpen()) return false;
    GetPosition(pausedPosition_);
    state_ = State::Paused;
    return true;
}

// Writes the one value that GetPosition reads in the present state, and leaves the state as it is.
// The time is not checked against the duration.
bool CWinImageDecoder::Seek(double time) {
    if (!IsOpen()) return false;
    switch (state_) {
        case State::Stopped: stoppedPosition_ = time; break;
        case State::Paused: pausedPosition_ = time; break;
        case State::Playing: startTime_ = Now() - time; break;
        case State::Closed: break;
    }
    return true;
}

bool CWinImageDecoder::GetPosition(double& time) {
    DidedAutoCriticalSection hold(&lock_);
    if (!IsOpen()) return false;
    // With the clock off, the fixed position answers in every state, and Stop and Pause store it
    // as theirs.
    if (!useClock_) {
        time = fixedPosition_;
        return true;
    }
    switch (state_) {
        case State::Stopped: time = stoppedPosition_; break;
        case State::Paused: time = pausedPosition_; break;
        // Runs on past the duration; it is IsDone that notices the end.
        case State::Playing: time = Now() - startTime_; break;
        case State::Closed: time = 0.0; break;
    }
    return true;
}

// Without a picture there is nothing left to play, which counts as done. Asking can change the
// state: the call that finds the position at or past the duration also stops the clock.
bool CWinImageDecoder::IsDone() {
    if (!IsOpen()) return true;
    if (duration_ < 0) return false;
    double position = 0.0;
    if (!GetPosition(position) || position < duration_) return false;
    state_ = State::Stopped;
    return true;
}

bool CWinImageDecoder::GetState(State& state) {
    state = state_;
    return true;
}

bool CWinImageDecoder::SeekFrame(std::int64_t frame, double& time) {
    if (!IsOpen()) return false;
    // At the default rate, frame 30 lies at 30 / 29.97, about 1.001 s.
    time = static_cast<double>(frame) * secondsPerFrame_;
    return Seek(time);
}

// Takes effect only while the clock is off. It needs no open picture, but Close sets it back to 0.
void CWinImageDecoder::SetFixedPosition(double time) { fixedPosition_ = time; }

bool CWinImageDecoder::GetFramePosition(std::int64_t& frame) {
    double position = 0.0;
    if (!GetPosition(position)) return false;
    // Rounds down to the frame being shown: 1.0 s at the default rate is 29.97 frames, so frame
    // 29.
    frame = static_cast<std::int64_t>(position / secondsPerFrame_);
    return true;
}

// Replaces the duration as well: 300 frames of 0.04 s make 12 s. The count is stored unsigned, so
// it must not be negative.
bool CWinImageDecoder::SetFrameCount(std::int32_t count, double seconds_per_frame) {
    if (!IsOpen()) return false;
    frameCount_ = static_cast<std::uint32_t>(count);
    secondsPerFrame_ = seconds_per_frame;
    duration_ = frameCount_ * seconds_per_frame;
    return true;
}

bool CWinImageDecoder::SetDuration(double seconds) {
    if (!IsOpen()) return false;
    duration_ = seconds;
    return true;
}

bool CWinImageDecoder::SetUseClock(bool use) {
    useClock_ = use;
    // Returns the setting itself, so false means that the clock is off and not that the call
    // failed.
    return use;
}

// Layers count from 1, so the number of stills is itself a valid choice: with three stills, 0 to 3
// are taken, and 4 or -1 falls back to 0, the whole picture. Before any facts are cached every
// choice becomes 0. The result is true in each case.
bool CWinImageDecoder::SelectLayer(int layer) {
    const bool listed =
        mediaInfo_ && layer >= 0 && static_cast<std::size_t>(layer) <= mediaInfo_->stills.size();
    layerIndex_ = listed ? layer : 0;
    return true;
}
