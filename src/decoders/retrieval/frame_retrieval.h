#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/geometry.h"

class CAVDecoders;
class DidedCacheEditor;
class DVDStream;
class PIPixmap;

/// Frames and thumbnails of imported video, for the host and the menus. Decoding is slow, so each picture
/// decoded goes into the project cache, under a name that the stream keeps for the frame with the time and
/// size of each of its files; a later request for that frame reads the cache instead, unless one of the files
/// has been saved again since. Such a picture leaves the cache and the stream as the frame is decoded afresh,
/// and so does one that gives way to a larger picture of the frame. A stream whose files cannot be read keeps
/// its pictures. Only one retrieval in the process decodes at a time. Times are seconds into the stream.
namespace ZREditorMacros {

/// How pictures of one kind are named in the stream and decoded.
class ImageRetriever {
public:
    virtual ~ImageRetriever() = default;

    virtual std::string GetImageCacheID(const DVDStream& stream, std::uint32_t frame) const = 0;
    virtual void SetImageCacheID(const DVDStream& stream, std::uint32_t frame,
                                 const std::string& id) const = 0;
    virtual void DecodeImage(const DVDStream& stream, double time, CAVDecoders& decoders, PIPixmap& target,
                             bool quick, std::optional<PiSize> size) const = 0;
};

class FrameRetriever : public ImageRetriever {
public:
    std::string GetImageCacheID(const DVDStream& stream, std::uint32_t frame) const override;
    void SetImageCacheID(const DVDStream& stream, std::uint32_t frame, const std::string& id) const override;
    void DecodeImage(const DVDStream& stream, double time, CAVDecoders& decoders, PIPixmap& target,
                     bool quick, std::optional<PiSize> size) const override;
};

/// Reduced pictures, named apart from frames. The retrievals below all take frames, thumbnails too.
class ThumbRetriever : public ImageRetriever {
public:
    std::string GetImageCacheID(const DVDStream& stream, std::uint32_t frame) const override;
    void SetImageCacheID(const DVDStream& stream, std::uint32_t frame, const std::string& id) const override;
    void DecodeImage(const DVDStream& stream, double time, CAVDecoders& decoders, PIPixmap& target,
                     bool quick, std::optional<PiSize> size) const override;
};

/// The frame that `time` falls in, by which pictures of the stream are filed.
std::uint32_t FrameOfTime(const DVDStream& stream, double time);

/// The picture at `time` into `pixmap`. A pixmap that has a size keeps it, and takes the picture into
/// `area` or over the whole; an empty one takes the picture at `size`, or as it comes.
void RetrieveImage(const ImageRetriever& retriever, const DVDStream& stream, double time,
                   CAVDecoders& decoders, const DidedCacheEditor& cache, PIPixmap& pixmap, bool quick,
                   std::optional<PiSize> size, std::optional<PiRect> area);

void GetVideoFrame(const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache,
                   PIPixmap& pixmap, bool quick, std::optional<PiSize> size, std::optional<PiRect> area);
void GetVideoThumb(const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache,
                   PIPixmap& pixmap);

/// Whether the picture's colours vary enough for a thumbnail that shows something, as `GetBrightVideoThumb`
/// judges its tries.
bool ShowsEnoughDetail(const PIPixmap& pixmap);

/// A thumbnail at or after `time` that shows something: the first whose colours vary enough, looked for
/// among the first 15 seconds within about 5 seconds of decoding, else the most varied one seen. Answers
/// its time.
double GetBrightVideoThumb(const DVDStream& stream, double time, CAVDecoders& decoders,
                           const DidedCacheEditor& cache, PIPixmap& pixmap);

}  // namespace ZREditorMacros
