#pragma once

#include <cstdint>
#include <memory>

#include "surfaces/av_window.h"

namespace DirectShow {
class FilterGraph;
}

/// An `AVWindow` that hosts the video of a filter graph: the graph's video window becomes its child, and
/// follows its visibility and place, and its latest picture is painted into the client pixmap. The graph's
/// announcements of its events are posted to it as `WindowSystem::GraphEvent`s. A graph without a video
/// window, or without the native video's placement, skips what needs them; any other failure of the graph
/// throws its error.
class DSWindow : public AVWindow {
public:
    /// A null graph throws the assertion error.
    DSWindow(std::shared_ptr<DirectShow::FilterGraph> graph, WindowSystem::WindowHandle parent,
             std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height, bool visible);
    ~DSWindow() override;

    /// Whether the window is shown, or else the graph's video window is. Asking turns the video window's
    /// automatic showing off.
    bool IsVisible() override;
    void Show(bool show) override;
    void Move(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height) override;

protected:
    void PaintBackground(WinPIPixmap& device) override;

private:
    void AttachVideo();

    std::shared_ptr<DirectShow::FilterGraph> graph_;
};
