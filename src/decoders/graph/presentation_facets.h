#pragma once

#include <cstdint>
#include <vector>

#include "decoders/graph/status.h"

/// What a renderer offers for showing and hearing: the facets that make `HasVideo` and `HasAudio` true.
namespace DirectShow {

/// A window of the menu renderer's window table: a non-zero integer, 0 for none.
using WindowHandle = std::intptr_t;

/// A rectangle of a window or of a picture, in pixels.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PixelRect&) const = default;
};

/// What a video renderer shows: its latest frame, with the alpha bitmap blended over it, as 32-bit BGRA
/// rows from the top, and where in the owner window it goes.
struct RenderedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
    PixelRect destination;
};

/// The window a video renderer draws in: a child of its owner, drawn on the owner's paint.
class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;

    virtual Status SetOwner(WindowHandle owner) = 0;
    virtual Status GetOwner(WindowHandle& owner) = 0;
    virtual Status SetWindowStyle(std::int32_t style) = 0;
    virtual Status SetMessageDrain(WindowHandle drain) = 0;
    virtual Status SetBackgroundPalette(bool on) = 0;
    virtual Status SetVisible(bool visible) = 0;
    virtual Status GetVisible(bool& visible) = 0;
    /// Whether the window shows itself when the graph starts.
    virtual Status SetAutoShow(bool on) = 0;
    virtual Status GetAutoShow(bool& on) = 0;
    virtual Status SetWindowPosition(const PixelRect& position) = 0;
    virtual Status GetWindowPosition(PixelRect& position) = 0;

    /// The picture to paint; `kFalse` with an empty one before the first frame.
    virtual Status GetRenderedPicture(RenderedPicture& picture) = 0;
};

/// The native picture and its place in the video window.
class IBasicVideo {
public:
    virtual ~IBasicVideo() = default;

    /// Seconds.
    virtual Status GetAvgTimePerFrame(double& seconds) = 0;
    virtual Status GetVideoSize(std::int32_t& width, std::int32_t& height) = 0;
    virtual Status SetDestinationPosition(const PixelRect& position) = 0;
    virtual Status GetDestinationPosition(PixelRect& position) = 0;
};

/// The volume of an audio renderer: 0 full, −10,000 silent (hundredths of a decibel).
class IBasicAudio {
public:
    virtual ~IBasicAudio() = default;

    virtual Status SetVolume(std::int32_t volume) = 0;
    virtual Status GetVolume(std::int32_t& volume) = 0;
};

}  // namespace DirectShow
