#pragma once

#include <cstdint>
#include <vector>

#include "decoders/graph/guid.h"
#include "decoders/graph/status.h"

/// What the mixing renderers and the overlay mixers offer: mixing mode, the alpha of each input stream,
/// the alpha bitmap blended over the video, and the aspect of an input.
namespace DirectShow {

/// Where an alpha bitmap goes, as fractions of the video frame.
struct NormalizedRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const NormalizedRect&) const = default;
};

/// A 32-bit BGRA picture with alpha, blended over every frame until replaced or switched off.
struct AlphaBitmap {
    static constexpr std::uint32_t kDisable = 0x1;
    static constexpr std::uint32_t kEntireSurface = 0x4;

    std::uint32_t flags = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Rows in `topRowFirst` order, 4 bytes a pixel, `width * 4` bytes a row.
    std::vector<std::uint8_t> pixels;
    bool topRowFirst = true;
    NormalizedRect destination;
    float alpha = 1.0f;
};

/// Mixing mode of the mixing renderer 9.
class IVMRFilterConfig9 {
public:
    virtual ~IVMRFilterConfig9() = default;
    virtual Status SetNumberOfStreams(std::uint32_t streams) = 0;
    virtual Status GetNumberOfStreams(std::uint32_t& streams) = 0;
};

/// Mixing mode of the mixing renderer 7.
class IVMRFilterConfig {
public:
    virtual ~IVMRFilterConfig() = default;
    virtual Status SetNumberOfStreams(std::uint32_t streams) = 0;
    virtual Status GetNumberOfStreams(std::uint32_t& streams) = 0;
};

/// The alpha of each input stream of the mixing renderer 9: 0 transparent to 1 opaque.
class IVMRMixerControl9 {
public:
    virtual ~IVMRMixerControl9() = default;
    virtual Status SetAlpha(std::uint32_t stream, float alpha) = 0;
    virtual Status GetAlpha(std::uint32_t stream, float& alpha) = 0;
};

class IVMRMixerControl {
public:
    virtual ~IVMRMixerControl() = default;
    virtual Status SetAlpha(std::uint32_t stream, float alpha) = 0;
    virtual Status GetAlpha(std::uint32_t stream, float& alpha) = 0;
};

/// The alpha bitmap of the mixing renderer 9. `kDisable` in its flags switches it off.
class IVMRMixerBitmap9 {
public:
    virtual ~IVMRMixerBitmap9() = default;
    virtual Status SetAlphaBitmap(const AlphaBitmap& bitmap) = 0;
    /// `kFalse` when none is shown.
    virtual Status GetAlphaBitmapParameters(AlphaBitmap& bitmap) = 0;
};

/// The alpha bitmap of the mixing renderer 7.
class IVMRMixerBitmap {
public:
    virtual ~IVMRMixerBitmap() = default;
    virtual Status SetAlphaBitmap(const AlphaBitmap& bitmap) = 0;
    virtual Status GetAlphaBitmapParameters(AlphaBitmap& bitmap) = 0;
};

/// An input pin of an overlay mixer.
class IMixerPinConfig {
public:
    enum class AspectRatioMode : std::int32_t { Stretched = 0, LetterBox = 1, Crop = 2 };

    virtual ~IMixerPinConfig() = default;
    virtual Status SetAspectRatioMode(AspectRatioMode mode) = 0;
    virtual Status GetAspectRatioMode(AspectRatioMode& mode) = 0;
};

/// The media-object wrapper: a filter around a decoder object of a category.
class IDMOWrapperFilter {
public:
    virtual ~IDMOWrapperFilter() = default;
    virtual Status Init(const Guid& object, const Guid& category) = 0;
};

/// The private settings of the preferred audio decoder of one vendor, of which the choice of decoders asks
/// one question: whether it decodes with the output mode given.
class IAudioDecoderOptions {
public:
    virtual ~IAudioDecoderOptions() = default;
    virtual Status SetOutputMode(std::uint32_t mode) = 0;
};

}  // namespace DirectShow
