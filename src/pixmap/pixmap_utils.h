#pragma once

#include <cstdint>
#include <string>

class DidedCacheEditor;
class PIPixmap;
class rt_stream;

/// Moves pixmaps in and out of byte streams and the project cache.
///
/// The stream form is the width, the height and the depth as little-endian 32-bit integers, and then red,
/// green and blue for each pixel, from row 0 on. Orientation, alpha and the colour table are not kept.
class PIPixmapUtils {
public:
    /// The status of a stream whose size or depth no pixmap can have.
    static constexpr std::int32_t kNotAPixmap = -1;

    virtual ~PIPixmapUtils() = default;

    // Both answer 0, or the status of the transfer that failed or fell short.
    [[nodiscard]] std::int32_t WritePixmap(rt_stream& out, const PIPixmap& pixmap) const;

    /// Leaves `pixmap` as it is unless the stream holds a whole picture.
    [[nodiscard]] std::int32_t ReadPixmap(rt_stream& in, PIPixmap& pixmap) const;

    /// The cache keeps the pixmap exactly. Answers its key, which is empty when the cache did not take it.
    std::string WritePixmapToCache(const DidedCacheEditor& cache, const PIPixmap& pixmap) const;
    /// Throws the assertion error when the cache has nothing under the key.
    void ReadPixmapFromCache(const DidedCacheEditor& cache, const std::string& key, PIPixmap& pixmap) const;

    /// How much the picture varies: the largest of the standard deviations of its red, green and blue values
    /// over all pixels, truncated. 0 for a picture of one colour, or none.
    std::uint32_t GetMaxChannelDeviation(const PIPixmap& pixmap) const;
};
