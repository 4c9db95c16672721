/*
 * Puts the video of a filter graph inside a window of the program and keeps the two in step.
 * Construction attaches the graph's video window as a child and routes graph events into the
 * window's message queue; showing and moving then act on the base window first and on the graph
 * after it. Painting goes the other way: it fetches the latest rendered picture from the graph and
 * draws it into the pixmap it is given. The graph's facets are asked for afresh on each call, and
 * a null one skips its step.
 */
#include "decoders/directshow/ds_window.h"

#include <utility>

#include "core/errors/qk_x.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"

using namespace WindowSystem;

namespace {

/// The style that a video window takes as the child of its owner: a child (0x40000000) that clips its
/// siblings (0x04000000) and its children (0x02000000).
constexpr std::int32_t kVideoWindowStyle = 0x46000000;

/// A facet that the graph lacks answers "no interface", which skips the step; other failures throw.
void Check(DirectShow::Status status) {
    if (status != DirectShow::kNoInterface) DirectShow::ThrowIfFailed(status);
}

DirectShow::WindowHandle AsOwner(WindowHandle window) {
    return static_cast<DirectShow::WindowHandle>(window);
}

// Takes left before top, while the window's constructor and `Move` take top first: `Move(10, 20,
// 320, 240)` becomes `Placement(20, 10, 320, 240)`.
DirectShow::PixelRect Placement(std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height) {
    return {left, top, width, height};
}

}  // namespace

DSWindow::DSWindow(std::shared_ptr<DirectShow::FilterGraph> graph, WindowHandle parent, std::int32_t top,
                   std::int32_t left, std::int32_t width, std::int32_t height, bool visible)
    : AVWindow(parent, top, left, width, height, visible), graph_(std::move(graph)) {
    // The later methods and the destructor use `graph_` without testing it, so a null one must not
    // get past construction.
    if (!graph_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    AttachVideo();
}

DSWindow::~DSWindow() {
    // Events raised after this would go to a window that is gone.
    graph_->SetNotifyWindow({}, 0);
}

void DSWindow::AttachVideo() {
    const WindowHandle window = GetHandle();
    // Without a window there is nothing to own the video or receive events, so the graph is left
    // as it was.
    if (window == kNoWindow) return;
    const bool visible = IsShown(window);
    const PiRect client = GetClientArea(window);

    DirectShow::IVideoWindow* video = graph_->VideoWindow();
    if (video != nullptr) {
        Check(video->SetOwner(AsOwner(window)));
        Check(video->SetWindowStyle(kVideoWindowStyle));
        // Mouse and keyboard messages that reach the video window are passed on to the owner,
        // which would otherwise miss input over the picture.
        Check(video->SetMessageDrain(AsOwner(window)));
        Check(video->SetBackgroundPalette(true));
        Check(video->SetVisible(visible));
        Check(video->SetAutoShow(false));
        GiveFocus(window);
        // Placed after the owner and child style are set, since a child's position counts from its
        // parent's client area; 0, 0 is therefore that area's corner.
        Check(video->SetWindowPosition(Placement(0, 0, client.width, client.height)));
    }
    if (DirectShow::IBasicVideo* basic = graph_->BasicVideo()) {
        const DirectShow::Status placed =
            basic->SetDestinationPosition(Placement(0, 0, client.width, client.height));
        // A failed placement does not throw here; it takes the ownership back, and event posting
        // is still set up below.
        if (DirectShow::Failed(placed) && video != nullptr) Check(video->SetOwner(0));
    }
    DirectShow::IMediaEventEx& events = *graph_;
    // The callback captures the handle by value and not `this`, so an announcement never touches
    // the object itself.
    Check(
        events.SetNotifyWindow([window](std::intptr_t instance) { Post(window, GraphEvent{instance}); }, 0));
}

bool DSWindow::IsVisible() {
    // A shown window answers at once, leaving the graph and its automatic showing untouched.
    if (AVWindow::IsVisible()) return true;
    DirectShow::IVideoWindow* video = graph_->VideoWindow();
    if (video == nullptr) return false;
    bool visible = false;
    Check(video->GetVisible(visible));
    bool auto_show = false;
    Check(video->GetAutoShow(auto_show));
    Check(video->SetAutoShow(false));
    return visible;
}

void DSWindow::Show(bool show) {
    AVWindow::Show(show);
    if (DirectShow::IVideoWindow* video = graph_->VideoWindow()) {
        Check(video->SetVisible(show));
        // With automatic showing on, running the graph would bring a hidden video window back; a
        // frame grab relies on it staying hidden.
        Check(video->SetAutoShow(false));
    }
}

void DSWindow::Move(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height) {
    AVWindow::Move(top, left, width, height);
    if (DirectShow::IVideoWindow* video = graph_->VideoWindow())
        Check(video->SetWindowPosition(Placement(left, top, width, height)));
    if (DirectShow::IBasicVideo* basic = graph_->BasicVideo())
        Check(basic->SetDestinationPosition(Placement(left, top, width, height)));
}

void DSWindow::PaintBackground(WinPIPixmap& device) {
    DirectShow::IVideoWindow* video = graph_->VideoWindow();
    bool visible = false;
    // Failure to tell the visibility counts as hidden here, so painting goes on without a picture
    // instead of throwing.
    if (video == nullptr || DirectShow::Failed(video->GetVisible(visible)) || !visible) return;
    DirectShow::RenderedPicture picture;
    if (video->GetRenderedPicture(picture) != DirectShow::kOk || picture.width <= 0 || picture.height <= 0)
        return;
    const std::size_t row_bytes = std::size_t(picture.width) * 4;
    // Rows are packed at four bytes a pixel: 640 by 480 needs 2560 * 480 = 1,228,800 bytes, and a
    // shorter buffer would be read past its end.
    if (picture.pixels.size() < row_bytes * picture.height) return;

    // The renderer has blended its overlays already: the frame is opaque.
    std::unique_ptr<Bitmap> frame =
        Bitmap::Over(picture.width, picture.height, static_cast<std::int32_t>(row_bytes), BitmapFormat::Rgb32,
                     picture.pixels.data());
    if (!frame) return;
    const WinPIPixmap pixels(kInBitmap, std::move(frame));
    const DirectShow::PixelRect& place = picture.destination;
    // An empty destination rectangle means no placement is known, and the picture is stretched
    // over the whole pixmap.
    const PiFRect to = place.width > 0 && place.height > 0
                           ? PiFRect::FromPiRect(PiRect({place.left, place.top}, {place.width, place.height}))
                           : PiFRect::FromPiRect(device.GetBounds());
    Graphics graphics(device);
    graphics.SetInterpolationMode(InterpolationMode::HighQualityBilinear);
    ThrowIfFailed(graphics.DrawImage(pixels, to, pixels.GetBounds()));
}
