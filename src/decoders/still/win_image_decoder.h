#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/os/locks.h"
#include "core/util/geometry.h"
#include "decoders/media_info.h"
#include "surfaces/window_system.h"

class AVWindow;
class CPsdParser;
class PIPixmap;
class WinPIPixmap;
struct BitmapInfo;

namespace DidedSurface {
class BaseSurface;
}

/// The decoder of still pictures: a file, a bitmap or surface in memory, or plain black, decoded once and
/// handed out whole or scaled. It plays like a short video, so that a still can stand where a video does:
/// on a clock of the platform's monotonic time, a picture lasts 30 s at 29.97 frames a second. It can show
/// the picture in a window of its own, with a DVD subpicture and a button's highlight over it.
///
/// Layered PSD files are read by the engine's own layer reader, one still a layer; layer 0 is the merged
/// picture. Times are seconds. One thread at a time, but for the window's paint, which takes the lock.
class CWinImageDecoder {
public:
    using Status = std::int32_t;
    static constexpr Status kOk = 0;
    static constexpr Status kFailed = -1;

    /// Three colour words and a contrast from 0 (transparent) to 15 (opaque), in each word's high byte.
    using ColorTable = std::array<std::uint32_t, 4>;

    enum class State : std::uint32_t { Closed, Stopped, Paused, Playing };

    CWinImageDecoder();
    CWinImageDecoder(const CWinImageDecoder&) = delete;
    CWinImageDecoder& operator=(const CWinImageDecoder&) = delete;
    virtual ~CWinImageDecoder();

    /// Whether a picture is held.
    virtual bool IsOpen() const;
    /// Of the picture held; otherwise of `path`, or of the file last opened when it is empty. A PSD file
    /// whose layers cannot be read is shown flat, and its record says why they could not; when it cannot be
    /// shown at all, the answer is false and the record says so too.
    virtual bool GetMediaInfo(std::string path, MediaInfo& record);
    virtual std::int32_t GetWidth();
    virtual std::int32_t GetHeight();
    virtual std::int16_t GetDepth();
    virtual bool GetSize(std::int32_t& width, std::int32_t& height);

    // The picture, or the selected layer: whole, cropped to `bounds` (a layer only), or scaled to `size`.

    virtual bool GetFrameToSurface(DidedSurface::BaseSurface& surface, bool full_canvas, PiRect* bounds,
                                   const PiSize* size);
    /// `frame` must be a `WinPIPixmap`.
    virtual bool GetFrame(PIPixmap& frame, bool full_canvas, PiRect* bounds, const PiSize* size);
    /// A packed device-independent bitmap. With no buffer, or one too short, `size` becomes the bytes
    /// needed; the answer is true for no buffer and false for a short one.
    virtual bool GetCurrentImage(std::span<std::uint8_t> buffer, std::int32_t& size, bool full_canvas,
                                 PiRect* bounds);

    virtual bool GetDuration(double& seconds);

    // Opening. Each answers `kOk` or `kFailed`.

    /// A picture file, at `size` when one is given. `quick` lets a JPEG decode at a reduced size.
    virtual Status Open(std::string path, bool quick, const PiSize* size);
    virtual void Close();
    /// Lets the picture and the layer reader go, and keeps the rest.
    virtual void ReleaseImage();
    virtual Status OpenSurface(DidedSurface::BaseSurface& surface);
    virtual Status OpenDIB(const BitmapInfo& header, std::span<const std::uint8_t> bits);
    virtual Status OpenBlack(std::int32_t width, std::int32_t height);
    /// Decodes the file again, keeping the window, clock, state and overlay.
    Status Reload(const std::string& path);

    // The window. Placement is left, top, width and height.

    virtual bool SetDisplayWindow(AVWindow*& window, WindowSystem::WindowHandle parent, std::int32_t left,
                                  std::int32_t top, std::int32_t width, std::int32_t height, bool visible);
    virtual bool SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    virtual bool ApplyVisibility();
    /// Draws the picture, with the overlay, scaled into the display size.
    virtual void Paint(WinPIPixmap& device);

    // Playback.

    virtual bool Play();
    virtual bool Stop(bool rewind);
    virtual bool Pause();
    virtual bool IsDone();
    virtual bool GetState(State& state);
    virtual bool Seek(double time);
    virtual bool SeekFrame(std::int64_t frame, double& time);
    virtual bool GetPosition(double& time);
    virtual void SetFixedPosition(double time);
    virtual bool GetFramePosition(std::int64_t& frame);
    virtual bool SetFrameCount(std::int32_t count, double seconds_per_frame);
    /// A negative duration never ends.
    virtual bool SetDuration(double seconds);
    /// Without the clock, positions are the fixed one.
    virtual bool SetUseClock(bool use);
    /// 0 selects the merged picture; a layer that the record does not list selects it too.
    virtual bool SelectLayer(int layer);

    // The overlay, in the coordinates of the disc's picture (see `SetNormalResolution`).

    virtual bool ConfigureSubpictureRenderer();
    /// An 8-bit bitmap of pixel values 0 to 3, placed at (left, top). No bitmap clears the subpicture.
    virtual bool SetSubpicture(const BitmapInfo* header, std::span<const std::uint8_t> bits, std::int32_t top,
                               std::int32_t left, const ColorTable& colors);
    /// No width or no height removes the highlight.
    virtual bool SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height,
                              const ColorTable& colors);
    virtual bool ClearSubpicture();

    /// The size of the disc's picture, which the overlay is composited at.
    static void SetNormalResolution(int width, int height);

private:
    /// Three colour bytes premultiplied by the opacity, and the weight from 0 (opaque) to 16 of the pixel
    /// beneath.
    struct OverlayEntry {
        std::array<std::uint8_t, 3> color{};
        std::uint8_t weight = 0;
    };
    using OverlayTable = std::array<OverlayEntry, 4>;

    static OverlayTable MakeOverlayTable(const ColorTable& colors);
    static void PaintTrampoline(void* context, WinPIPixmap& device);

    /// What the file opened was found to hold; else, with the answer false, why its layers were not read.
    bool RecallFacts(MediaInfo& record) const;
    /// Of the file at `path`, by the format that its name, or else its content, gives.
    bool ReadFileFacts(const std::string& path, MediaInfo& record);
    /// A PSD's layers, a still each, by the layer reader, which is kept for their frames; false where the
    /// file has no layer that can be read, which leaves the record saying why.
    bool ReadLayerFacts(const std::string& path, MediaInfo& record);
    Status OpenFile(const std::string& path, bool quick, const PiSize* size);
    bool HasLayer() const;
    std::unique_ptr<WinPIPixmap> LayerPixmap(bool full_canvas, PiRect* bounds);
    bool CopyPicture(WinPIPixmap& frame, const PiSize* size);
    void Opened(std::string path);
    const WinPIPixmap& Composite();
    void DrawOverlay(WinPIPixmap& composite) const;
    double Now() const;

    double startTime_ = 0.0;
    double pausedPosition_ = 0.0;
    double stoppedPosition_ = 0.0;
    double duration_ = -1.0;
    std::uint32_t frameCount_ = 0;
    double secondsPerFrame_ = 1 / 29.97;
    double fixedPosition_ = 0.0;
    bool useClock_ = false;
    std::string path_;
    std::unique_ptr<MediaInfo> mediaInfo_;
    /// Why the layers of the file opened were not read, when it could not be shown flat either.
    std::string layersUnread_;
    int layerIndex_ = 0;
    std::unique_ptr<AVWindow> window_;
    PiRect drawRect_;
    State state_ = State::Closed;
    bool visible_ = false;
    std::unique_ptr<WinPIPixmap> picture_;

    std::unique_ptr<WinPIPixmap> subpicture_;
    std::unique_ptr<WinPIPixmap> composite_;
    bool compositeCurrent_ = false;  ///< Whether the composite shows the present picture and overlay.
    PiRect subpictureRect_;
    OverlayTable subpictureColours_{};
    bool surfaceSource_ = false;
    PiRect highlightRect_;
    OverlayTable highlightColours_{};

    std::unique_ptr<CPsdParser> layerReader_;
    mutable DidedCriticalSection lock_;
};
