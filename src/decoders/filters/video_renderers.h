#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "decoders/graph/mixer_facets.h"
#include "decoders/graph/presentation_facets.h"
#include "decoders/graph/renderer_filter.h"

namespace DirectShow {

class PendingData;

/// A video renderer: it keeps the latest frame that it takes, blends the alpha bitmap over it, and gives
/// the result to its owner window when that paints. It takes uncompressed RGB of 24 or 32 bits.
class VideoRendererBase : public RendererFilter, public IVideoWindow, public IBasicVideo {
public:
    // IVideoWindow.
    Status SetOwner(WindowHandle owner) override;
    Status GetOwner(WindowHandle& owner) override;
    Status SetWindowStyle(std::int32_t style) override;
    Status SetMessageDrain(WindowHandle drain) override;
    Status SetBackgroundPalette(bool on) override;
    Status SetVisible(bool visible) override;
    Status GetVisible(bool& visible) override;
    Status SetAutoShow(bool on) override;
    Status GetAutoShow(bool& on) override;
    Status SetWindowPosition(const PixelRect& position) override;
    Status GetWindowPosition(PixelRect& position) override;
    Status GetRenderedPicture(RenderedPicture& picture) override;

    // IBasicVideo.
    Status GetAvgTimePerFrame(double& seconds) override;
    Status GetVideoSize(std::int32_t& width, std::int32_t& height) override;
    Status SetDestinationPosition(const PixelRect& position) override;
    Status GetDestinationPosition(PixelRect& position) override;

    Status Run(ReferenceTime stream_start) override;

protected:
    explicit VideoRendererBase(const Guid& class_id);

    Status CheckInputType(const MediaType& type) const override;
    void InputConnected(const MediaType& type) override;
    void Render(MediaSample& sample) override;

    // What the mixing renderers share.
    Status SetStreams(std::uint32_t streams);
    Status GetStreams(std::uint32_t& streams) const;
    Status SetStreamAlpha(std::uint32_t stream, float alpha);
    Status GetStreamAlpha(std::uint32_t stream, float& alpha) const;
    Status SetBitmap(const AlphaBitmap& bitmap);
    Status GetBitmap(AlphaBitmap& bitmap) const;

private:
    static constexpr std::size_t kMaxStreams = 16;

    mutable std::mutex mutex_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;  ///< Rows, positive.
    std::uint16_t bits_ = 0;
    bool bottom_up_ = true;
    double time_per_frame_ = 0.0;
    std::vector<std::uint8_t> frame_;             ///< The buffer of the last sample, its rows as they came.
    std::shared_ptr<const PendingData> pending_;  ///< What makes the frame's rows, until they are made.
    bool has_frame_ = false;

    WindowHandle owner_ = 0;
    WindowHandle drain_ = 0;
    std::int32_t style_ = 0;
    bool background_palette_ = false;
    bool visible_ = false;
    bool auto_show_ = true;
    PixelRect window_;
    std::optional<PixelRect> destination_;

    std::uint32_t streams_ = 0;
    std::array<float, kMaxStreams> stream_alpha_{};
    std::optional<AlphaBitmap> bitmap_;
};

/// A mixing renderer: the base's mixing and alpha bitmap, through the facets of its version.
template <class Config, class Control, class Bitmap>
class MixingRenderer : public VideoRendererBase, public Config, public Control, public Bitmap {
public:
    Status SetNumberOfStreams(std::uint32_t streams) override { return SetStreams(streams); }
    Status GetNumberOfStreams(std::uint32_t& streams) override { return GetStreams(streams); }
    Status SetAlpha(std::uint32_t stream, float alpha) override { return SetStreamAlpha(stream, alpha); }
    Status GetAlpha(std::uint32_t stream, float& alpha) override { return GetStreamAlpha(stream, alpha); }
    Status SetAlphaBitmap(const AlphaBitmap& bitmap) override { return SetBitmap(bitmap); }
    Status GetAlphaBitmapParameters(AlphaBitmap& bitmap) override { return GetBitmap(bitmap); }

protected:
    using VideoRendererBase::VideoRendererBase;
};

class VideoMixingRenderer9 : public MixingRenderer<IVMRFilterConfig9, IVMRMixerControl9, IVMRMixerBitmap9> {
public:
    VideoMixingRenderer9();
};

class VideoMixingRenderer7 : public MixingRenderer<IVMRFilterConfig, IVMRMixerControl, IVMRMixerBitmap> {
public:
    VideoMixingRenderer7();
};

/// The plain video renderer, which automatic building ends a video stream with.
class VideoRenderer : public VideoRendererBase {
public:
    VideoRenderer();
};

}  // namespace DirectShow
