#include "decoders/retrieval/frame_retrieval.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <ranges>
#include <string_view>
#include <vector>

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

/// Parts the name of a cached picture from the time and size of each file that it was decoded from, which
/// the stream keeps after the name, one file after another.
constexpr char kStampMark = '@';
constexpr char kFileSeparator = '|';
/// Stands for a file that could not be read when the picture was decoded.
constexpr char kUnreadFile[] = "-";

/// The time and size of each of the stream's files now, in the order of its parts; nothing for one that
/// cannot be read.
using FileStamps = std::vector<std::optional<std::string>>;

FileStamps StampsOf(const DVDStream& stream) {
    FileStamps stamps;
    try {
        for (const FileSpec& file : stream.GetPartFiles()) {
            if (file.Valid() && file.Exists())
                stamps.emplace_back(std::to_string(file.ModifiedDate()) + ' ' +
                                    std::to_string(file.FileSize()));
            else
                stamps.emplace_back();
        }
    } catch (const QK_X&) {
        stamps.assign(stamps.size(), std::nullopt);
    }
    return stamps;
}

/// Whether none of the stream's files can be read: its pictures are then taken from the cache as they are.
bool IsOffline(const FileStamps& stamps) {
    return std::ranges::none_of(stamps, [](const auto& stamp) { return stamp.has_value(); });
}

/// What the stream keeps for a picture cached under `name`, decoded from the files as `stamps` says they
/// were.
std::string Recorded(const std::string& name, const FileStamps& stamps) {
    if (IsOffline(stamps)) return name;
    std::string recorded = name;
    for (std::size_t index = 0; index < stamps.size(); ++index) {
        recorded += index == 0 ? kStampMark : kFileSeparator;
        recorded += stamps[index].value_or(kUnreadFile);
    }
    return recorded;
}

/// A cached picture that the stream keeps, by its name in the cache.
struct CachedPicture {
    std::string name;  ///< Empty when the stream keeps none.
    /// Whether it was decoded from the files as they are now, but for those that cannot be read now. A
    /// picture kept without the files' times and sizes, as older projects keep them, is not current.
    bool current = false;
};

CachedPicture Judge(const std::string& recorded, const FileStamps& stamps) {
    const std::size_t mark = recorded.find(kStampMark);
    CachedPicture picture{.name = recorded.substr(0, mark)};
    if (picture.name.empty()) return {};
    if (IsOffline(stamps)) {
        picture.current = true;
    } else if (mark != std::string::npos) {
        std::vector<std::string_view> then;
        for (const auto part : std::views::split(std::string_view(recorded).substr(mark + 1), kFileSeparator))
            then.emplace_back(part.begin(), part.end());
        picture.current = then.size() == stamps.size();
        for (std::size_t index = 0; picture.current && index < then.size(); ++index)
            picture.current = !stamps[index] || *stamps[index] == then[index];
    }
    return picture;
}

std::uint16_t DetailOf(const PIPixmap& pixmap) {
    return static_cast<std::uint16_t>(PIPixmapUtils().GetMaxChannelDeviation(pixmap));
}

bool HasSize(const PIPixmap& pixmap) { return pixmap.GetWidth() != 0 && pixmap.GetHeight() != 0; }

bool IsUsable(const DidedCacheEditor& cache) { return cache.IsValid() && cache.IsInitialized(); }

void StretchInto(PIPixmap& pixmap, const PIPixmap& picture, std::optional<PiRect> area) {
    pixmap.StretchBits(picture, area.value_or(pixmap.GetBounds()), picture.GetBounds());
}

/// The picture of the frame that the stream keeps in the cache, if any.
CachedPicture KeptPicture(const ImageRetriever& retriever, const DVDStream& stream, std::uint32_t frame,
                          const DidedCacheEditor& cache, const FileStamps& stamps) {
    if (!IsUsable(cache) || !stream.HasFrameCacheRef(frame)) return {};
    return Judge(retriever.GetImageCacheID(stream, frame), stamps);
}

/// Takes the picture out of the cache and the stream's entry, so that no road shows it again.
void Forget(const ImageRetriever& retriever, const DVDStream& stream, std::uint32_t frame,
            const DidedCacheEditor& cache, const std::string& name) {
    cache.RemoveData(name);
    retriever.SetImageCacheID(stream, frame, {});
}

/// Serves the request from the picture cached under `id` when it is large enough.
bool FromCache(const DidedCacheEditor& cache, const std::string& id, PIPixmap& pixmap,
               std::optional<PiSize> wanted, std::optional<PiSize> size, std::optional<PiRect> area) {
    if (!cache.HasData(id)) return false;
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

std::uint32_t FrameOfTime(const DVDStream& stream, double time) {
    if (time < 0.0) return kBeforeTheStart;
    const auto ticks = static_cast<AudioTicks>(time * static_cast<double>(kAudioTicksPerSecond) + 0.5);
    return static_cast<std::uint32_t>(FrameIndexAtTime(stream, ticks));
}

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
    const FileStamps stamps = StampsOf(stream);
    const CachedPicture kept = KeptPicture(retriever, stream, frame, cache, stamps);
    if (kept.current && FromCache(cache, kept.name, pixmap, wanted, size, area)) return;
    // A picture of the files as they were goes before the frame is decoded, so that a decoding that fails
    // leaves none to be shown once the files cannot be read.
    if (!kept.name.empty() && !kept.current) Forget(retriever, stream, frame, cache, kept.name);

    WinPIPixmap decoded;
    PIPixmap& target = sized ? decoded : pixmap;
    {
        const std::lock_guard hold(DecodeLock());
        retriever.DecodeImage(stream, time, decoders, target, quick, wanted);
        if (IsUsable(cache)) {
            const std::string id = PIPixmapUtils().WritePixmapToCache(cache, target);
            if (!id.empty()) {
                // One picture a frame: a current one that was too small or unreadable gives way to the new.
                if (kept.current && kept.name != id) cache.RemoveData(kept.name);
                retriever.SetImageCacheID(stream, frame, Recorded(id, stamps));
            }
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

bool ShowsEnoughDetail(const PIPixmap& pixmap) { return DetailOf(pixmap) > kEnoughDetail; }

double GetBrightVideoThumb(const DVDStream& stream, double time, CAVDecoders& decoders,
                           const DidedCacheEditor& cache, PIPixmap& pixmap) {
    double current = time;
    double step = kFirstStep;
    int grace = kTriesBeforeRespacing;
    std::uint16_t best_detail = 0;
    double best_time = 0.0;
    const std::uint64_t search_start = GetMilliSeconds();
    for (int tries = 1;; ++tries) {
        const std::uint64_t try_start = GetMilliSeconds();
        GetVideoThumb(stream, current, decoders, cache, pixmap);
        const std::uint16_t detail = DetailOf(pixmap);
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
