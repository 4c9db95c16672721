#include "decoders/retrieval/frame_retrieval.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "core/media/audio_clock.h"
#include "core/os/locks.h"
#include "core/os/time.h"
#include "decoders/front/stream_frames.h"
#include "model/project/cache/dided_cache_editor.h"
#include "pixmap/pixmap_utils.h"
#include "pixmap/win_pixmap.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/estreams/video/frame_index.h"
#include "storage/files/file_spec.h"

namespace ZREditorMacros {
namespace {

/// The frame that no time before the stream's start names.
constexpr std::uint32_t kBeforeTheStart = 0xFFFFFFFF;

// The search for a thumbnail that shows something.
constexpr double kFirstStep = 0.33;  ///< Seconds between the first tries.
constexpr int kTriesBeforeRespacing = 3;
constexpr double kSearchedSpan = 15.0;          ///< Seconds of the stream looked at.
constexpr std::uint64_t kSearchBudget = 5'000;  ///< Milliseconds of decoding.
constexpr std::uint16_t kEnoughDetail = 32;     ///< Of the largest channel deviation.
constexpr int kEmptyDepth = 32;

/// One decoding at a time, in the whole process.
DidedCriticalSection& DecodeLock() {
    static DidedCriticalSection lock;
    return lock;
}

std::uint32_t FrameOfTime(const DVDStream& stream, double time) {
    if (time < 0.0) return kBeforeTheStart;
    const auto ticks = static_cast<AudioTicks>(time * static_cast<double>(kAudioTicksPerSecond) + 0.5);
    return static_cast<std::uint32_t>(FrameIndexAtTime(stream, ticks));
}

/// Parts the name of a cached picture from the time and size of the file that it was decoded from, which the
/// stream keeps after the name.
constexpr char kStampMark = '@';

/// The time and size of the stream's file now, or nothing when the stream has no file that can be read: a
/// picture of that is taken from the cache as it is.
std::optional<std::string> FileStamp(const DVDStream& stream) {
    try {
        if (stream.IsMissing()) return std::nullopt;
        const FileSpec file(stream.GetFilePath());
        if (!file.Exists()) return std::nullopt;
        return std::to_string(file.ModifiedDate()) + ' ' + std::to_string(file.FileSize());
    } catch (const QK_X&) {
        return std::nullopt;
    }
}

/// What the stream keeps for a picture cached under `name`, decoded from the file as `stamp` says it was.
std::string Recorded(const std::string& name, const std::optional<std::string>& stamp) {
    return stamp ? name + kStampMark + *stamp : name;
}

/// The name of the cached picture that the stream keeps, when it was decoded from the file as it is now;
/// else empty, and the frame is decoded afresh. A picture kept without the file's time and size, as older
/// projects keep them, is decoded afresh once too.
std::string CurrentCacheName(const std::string& recorded, const std::optional<std::string>& stamp) {
    const std::size_t mark = recorded.find(kStampMark);
    const std::string name = recorded.substr(0, mark);
    if (!stamp) return name;
    if (mark == std::string::npos) return {};
    return std::string_view(recorded).substr(mark + 1) == *stamp ? name : std::string();
}

bool HasSize(const PIPixmap& pixmap) { return pixmap.GetWidth() != 0 && pixmap.GetHeight() != 0; }

bool IsUsable(const DidedCacheEditor& cache) { return cache.IsValid() && cache.IsInitialized(); }

void StretchInto(PIPixmap& pixmap, const PIPixmap& picture, std::optional<PiRect> area) {
    pixmap.StretchBits(picture, area.value_or(pixmap.GetBounds()), picture.GetBounds());
}

/// Serves the request from the cache when it holds a picture of the frame that is large enough.
/// A picture decoded from the stream's file before it was saved again is not used.
bool FromCache(const ImageRetriever& retriever, const DVDStream& stream, std::uint32_t frame,
               const std::optional<std::string>& stamp, const DidedCacheEditor& cache, PIPixmap& pixmap,
               std::optional<PiSize> wanted, std::optional<PiSize> size, std::optional<PiRect> area) {
    if (!IsUsable(cache) || !stream.HasFrameCacheRef(frame)) return false;
    const std::string id = CurrentCacheName(retriever.GetImageCacheID(stream, frame), stamp);
    if (id.empty() || !cache.HasData(id)) return false;
    const PIPixmapUtils utilities;
    try {
        if (!wanted) {
            utilities.ReadPixmapFromCache(cache, id, pixmap);
            return true;
        }
        WinPIPixmap cached;
        utilities.ReadPixmapFromCache(cache, id, cached);
        if (cached.GetWidth() < wanted->width || cached.GetHeight() < wanted->height) return false;
        if (!HasSize(pixmap)) pixmap.Allocate(size->width, size->height, cached.GetDepth());
        StretchInto(pixmap, cached, area);
        return true;
    } catch (const QK_X&) {
        // What cannot be read is decoded again.
        return false;
    }
}

}  // namespace

std::string FrameRetriever::GetImageCacheID(const DVDStream& stream, std::uint32_t frame) const {
    return stream.GetFrameCacheID(frame);
}

void FrameRetriever::SetImageCacheID(const DVDStream& stream, std::uint32_t frame,
                                     const std::string& id) const {
    stream.SetFrameCacheID(frame, id);
}

void FrameRetriever::DecodeImage(const DVDStream& stream, double time, CAVDecoders& decoders,
                                 PIPixmap& target, bool quick, std::optional<PiSize> size) const {
    AVDecoderUtilities::DecodeFrame(decoders, stream, time, target, quick, size);
}

std::string ThumbRetriever::GetImageCacheID(const DVDStream& stream, std::uint32_t frame) const {
    return stream.GetThumbCacheID(frame);
}

void ThumbRetriever::SetImageCacheID(const DVDStream& stream, std::uint32_t frame,
                                     const std::string& id) const {
    stream.SetThumbCacheID(frame, id);
}

void ThumbRetriever::DecodeImage(const DVDStream& stream, double time, CAVDecoders& decoders,
                                 PIPixmap& target, bool, std::optional<PiSize>) const {
    AVDecoderUtilities::DecodeThumb(decoders, stream, time, target);
}

void RetrieveImage(const ImageRetriever& retriever, const DVDStream& stream, double time,
                   CAVDecoders& decoders, const DidedCacheEditor& cache, PIPixmap& pixmap, bool quick,
                   std::optional<PiSize> size, std::optional<PiRect> area) {
    const std::uint32_t frame = FrameOfTime(stream, time);
    const bool sized = HasSize(pixmap);
    std::optional<PiSize> wanted = size;
    if (sized) wanted = area ? area->GetSize() : PiSize(pixmap.GetWidth(), pixmap.GetHeight());
    const std::optional<std::string> stamp = FileStamp(stream);
    if (FromCache(retriever, stream, frame, stamp, cache, pixmap, wanted, size, area)) return;

    WinPIPixmap decoded;
    PIPixmap& target = sized ? decoded : pixmap;
    {
        const std::lock_guard hold(DecodeLock());
        retriever.DecodeImage(stream, time, decoders, target, quick, wanted);
        if (IsUsable(cache)) {
            const std::string id = PIPixmapUtils().WritePixmapToCache(cache, target);
            if (!id.empty()) retriever.SetImageCacheID(stream, frame, Recorded(id, stamp));
        }
    }
    if (sized) StretchInto(pixmap, decoded, area);
}

void GetVideoFrame(const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache,
                   PIPixmap& pixmap, bool quick, std::optional<PiSize> size, std::optional<PiRect> area) {
    RetrieveImage(FrameRetriever(), stream, time, decoders, cache, pixmap, quick, size, area);
}

void GetVideoThumb(const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache,
                   PIPixmap& pixmap) {
    RetrieveImage(FrameRetriever(), stream, time, decoders, cache, pixmap, false, std::nullopt, std::nullopt);
}

double GetBrightVideoThumb(const DVDStream& stream, double time, CAVDecoders& decoders,
                           const DidedCacheEditor& cache, PIPixmap& pixmap) {
    const PIPixmapUtils utilities;
    double current = time;
    double step = kFirstStep;
    int grace = kTriesBeforeRespacing;
    std::uint16_t best_detail = 0;
    double best_time = 0.0;
    const std::uint64_t search_start = GetMilliSeconds();
    for (int tries = 1;; ++tries) {
        const std::uint64_t try_start = GetMilliSeconds();
        GetVideoThumb(stream, current, decoders, cache, pixmap);
        const auto detail = static_cast<std::uint16_t>(utilities.GetMaxChannelDeviation(pixmap));
        if (detail > best_detail) {
            best_detail = detail;
            best_time = current;
        }
        if (detail > kEnoughDetail) return current;

        const std::uint64_t now = GetMilliSeconds();
        if (now - search_start > kSearchBudget) break;
        if (grace > 0) {
            --grace;
        } else if (const double took = static_cast<double>(now - try_start) / 1000.0; took > kFirstStep) {
            // Slow tries spread over what is left of the budget, so that they still reach across the span.
            const double left = static_cast<double>(kSearchBudget - (now - search_start)) / 1000.0;
            step = (kSearchedSpan - current) / (left / took);
        }
        current = std::min(current + step, stream.Duration());
        pixmap.ReleaseImage();
        pixmap.Allocate(0, 0, kEmptyDepth);
        if (!(tries < kSearchedSpan / step)) break;
    }
    pixmap.ReleaseImage();
    pixmap.Allocate(0, 0, kEmptyDepth);
    GetVideoThumb(stream, best_time, decoders, cache, pixmap);
    return best_time;
}

}  // namespace ZREditorMacros
