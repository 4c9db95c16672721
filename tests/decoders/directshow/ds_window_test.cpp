#include "decoders/directshow/ds_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"
#include "surfaces/av_window.h"
#include "surfaces/host_window.h"

namespace {

using namespace WindowSystem;
namespace ds = DirectShow;

constexpr ds::Guid kRecorderClass = ds::Guid::Parse("{5C1DC1A0-7E4B-4D52-9A54-0F1C2D3E4F50}");

/// A video renderer that notes every call of its window, and answers each with `answer`.
class RecordingVideoWindow : public ds::Filter, public ds::IVideoWindow {
public:
    explicit RecordingVideoWindow(std::vector<std::string>& calls)
        : ds::Filter(kRecorderClass), calls_(calls) {}

    ds::Status SetOwner(ds::WindowHandle owner) override { return Note("SetOwner", owner); }
    ds::Status GetOwner(ds::WindowHandle& owner) override {
        owner = 0;
        return Note("GetOwner");
    }
    ds::Status SetWindowStyle(std::int32_t style) override { return Note("SetWindowStyle", style); }
    ds::Status SetMessageDrain(ds::WindowHandle drain) override { return Note("SetMessageDrain", drain); }
    ds::Status SetBackgroundPalette(bool on) override { return Note("SetBackgroundPalette", on); }
    ds::Status SetVisible(bool visible) override {
        visible_ = visible;
        return Note("SetVisible", visible);
    }
    ds::Status GetVisible(bool& visible) override {
        visible = visible_;
        return Note("GetVisible");
    }
    ds::Status SetAutoShow(bool on) override { return Note("SetAutoShow", on); }
    ds::Status GetAutoShow(bool& on) override {
        on = true;
        return Note("GetAutoShow");
    }
    ds::Status SetWindowPosition(const ds::PixelRect& place) override {
        return Note("SetWindowPosition", place);
    }
    ds::Status GetWindowPosition(ds::PixelRect&) override { return Note("GetWindowPosition"); }
    ds::Status GetRenderedPicture(ds::RenderedPicture& shown) override {
        shown = picture;
        return ds::kOk;
    }

    std::string failing;  ///< The call that answers `answer`; the others succeed.
    ds::Status answer = ds::kOk;
    ds::RenderedPicture picture;

protected:
    ds::Status Note(const std::string& call, std::intptr_t value) {
        return Note(call + " " + std::to_string(value));
    }
    ds::Status Note(const std::string& call, const ds::PixelRect& r) {
        return Note(call + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.width) + "," + std::to_string(r.height));
    }
    ds::Status Note(const std::string& call) {
        calls_.push_back(call);
        return call.starts_with(failing) && !failing.empty() ? answer : ds::kOk;
    }

    std::vector<std::string>& calls_;
    bool visible_ = false;
};

class RecordingVideo : public RecordingVideoWindow, public ds::IBasicVideo {
public:
    using RecordingVideoWindow::RecordingVideoWindow;

    ds::Status GetAvgTimePerFrame(double& seconds) override {
        seconds = 0.04;
        return Note("GetAvgTimePerFrame");
    }
    ds::Status GetVideoSize(std::int32_t& width, std::int32_t& height) override {
        width = height = 0;
        return Note("GetVideoSize");
    }
    ds::Status SetDestinationPosition(const ds::PixelRect& place) override {
        return Note("SetDestinationPosition", place);
    }
    ds::Status GetDestinationPosition(ds::PixelRect&) override { return Note("GetDestinationPosition"); }
};

template <class Renderer>
std::shared_ptr<ds::FilterGraph> GraphWith(std::shared_ptr<Renderer> renderer) {
    auto graph = std::make_shared<ds::FilterGraph>();
    graph->AddFilter(renderer, u"Video Renderer (V)");
    return graph;
}

TEST(DSWindow, AttachesTheGraphsVideoWindowToItself) {
    const test::HostWindow host;
    std::vector<std::string> calls;
    auto renderer = std::make_shared<RecordingVideo>(calls);
    DSWindow window(GraphWith(renderer), host.Handle(), 10, 20, 320, 240, true);
    const std::string self = std::to_string(window.GetHandle());
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "SetOwner " + self, "SetWindowStyle " + std::to_string(0x46000000),
                         "SetMessageDrain " + self, "SetBackgroundPalette 1", "SetVisible 1", "SetAutoShow 0",
                         "SetWindowPosition 0,0,320,240", "SetDestinationPosition 0,0,320,240"}));
    EXPECT_EQ(GetFocus(), window.GetHandle());

    calls.clear();
    window.Move(1, 2, 30, 40);
    window.Show(false);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "SetWindowPosition 2,1,30,40", "SetDestinationPosition 2,1,30,40", "SetVisible 0",
                         "SetAutoShow 0", "GetVisible", "GetAutoShow", "SetAutoShow 0"}));
}

TEST(DSWindow, AttachesWithoutTheNativeVideosPlacement) {
    const test::HostWindow host;
    std::vector<std::string> calls;
    DSWindow window(GraphWith(std::make_shared<RecordingVideoWindow>(calls)), host.Handle(), 0, 0, 64, 48,
                    false);
    ASSERT_EQ(calls.size(), 7U);
    EXPECT_EQ(calls[4], "SetVisible 0");
    EXPECT_EQ(calls.back(), "SetWindowPosition 0,0,64,48");

    // With no video renderer at all, the window is a plain one.
    DSWindow bare(std::make_shared<ds::FilterGraph>(), host.Handle(), 0, 0, 8, 8, true);
    EXPECT_TRUE(bare.IsVisible());
}

TEST(DSWindow, ThrowsTheGraphsFailuresButSkipsWhatItLacks) {
    const test::HostWindow host;
    std::vector<std::string> calls;
    auto renderer = std::make_shared<RecordingVideo>(calls);
    renderer->failing = "SetWindowStyle";
    renderer->answer = ds::kNoInterface;
    EXPECT_NO_THROW(DSWindow(GraphWith(renderer), host.Handle(), 0, 0, 8, 8, true));

    renderer->answer = ds::kFail;
    EXPECT_QK_X(DSWindow(GraphWith(renderer), host.Handle(), 0, 0, 8, 8, true), ds::kFail);

    // A video window that cannot be placed is detached again.
    calls.clear();
    renderer->failing = "SetDestinationPosition";
    DSWindow detached(GraphWith(renderer), host.Handle(), 0, 0, 8, 8, true);
    EXPECT_EQ(calls.at(8), "SetOwner 0");

    EXPECT_QK_X(DSWindow(nullptr, host.Handle(), 0, 0, 8, 8, true), QK_X::kAssertionCode);
}

TEST(DSWindow, TakesTheGraphsEventsAndPaintsItsPicture) {
    const test::HostWindow host;
    std::vector<std::string> calls;
    auto renderer = std::make_shared<RecordingVideo>(calls);
    auto graph = GraphWith(renderer);
    DSWindow window(graph, host.Handle(), 0, 0, 4, 2, true);

    graph->NotifyEvent(ds::EventCodes::kStreamErrorStopped, ds::kFail, 0);
    EXPECT_EQ(TakeEvent(window.GetHandle()), Event(GraphEvent{0}));
    EXPECT_EQ(TakeEvent(host.Handle()), std::nullopt);

    // A 2 x 1 frame of red and blue is shown over the whole client area.
    renderer->picture = {2, 1, {0, 0, 255, 255, 255, 0, 0, 255}, {}};
    Invalidate(window.GetHandle());
    Update(window.GetHandle());
    const WinPIPixmap* client = GetClientPixmap(window.GetHandle());
    EXPECT_EQ(client->GetRGB(0, 0), (PixelColor{255, 0, 0}));
    EXPECT_EQ(client->GetRGB(1, 3), (PixelColor{0, 0, 255}));
}

}  // namespace
