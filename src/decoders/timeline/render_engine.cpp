/*
 * Builds a playable filter graph from a timeline by giving each group its own source filter, then
 * hands out the graph and the sources' output pins. SetTimelineObject has to come before
 * ConnectFrontEnd, which fills the graph and the source list that the pin and render calls work
 * on. ScrapIt drops both but keeps the timeline, so the front end can be connected again without
 * setting it anew.
 */
#include "decoders/timeline/render_engine.h"

#include <string>
#include <vector>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/pin.h"
#include "decoders/timeline/group_source.h"
#include "decoders/timeline/timeline.h"

namespace DirectShow {
namespace {

std::u16string GroupSourceName(std::int32_t index) {
    std::u16string name = u"Timeline Group ";
    for (const char c : std::to_string(index)) name.push_back(static_cast<char16_t>(c));
    return name;
}

class RenderEngine : public IRenderEngine {
public:
    explicit RenderEngine(FilterCatalog* catalog) : catalog_(catalog) {}
    // A caller may still share the graph when the engine goes, so it is stopped and taken apart
    // here, not merely released.
    ~RenderEngine() override { ScrapIt(); }

    Status SetTimelineObject(std::shared_ptr<IAMTimeline> timeline) override {
        // A null pointer is stored as well, which clears the earlier timeline. A graph that is
        // already built stays as it is until ScrapIt.
        timeline_ = std::move(timeline);
        return timeline_ ? kOk : kPointer;
    }

    Status ConnectFrontEnd() override {
        if (graph_) return kOk;
        if (!timeline_) return kUnexpected;
        std::int32_t count = 0;
        double duration = 0.0;
        if (const Status counted = timeline_->GetGroupCount(count); Failed(counted)) return counted;
        if (const Status measured = timeline_->GetDuration2(duration); Failed(measured)) return measured;

        // Graph and sources grow in locals and reach the members only after the last group has
        // succeeded. A failure halfway leaves graph_ null, so the call can be repeated.
        auto graph = std::make_shared<FilterGraph>(catalog_);
        std::vector<std::shared_ptr<TimelineGroupSource>> sources;
        for (std::int32_t index = 0; index < count; ++index) {
            std::shared_ptr<IAMTimelineObj> object;
            if (const Status got = timeline_->GetGroup(object, index); Failed(got)) return got;
            IAMTimelineGroup* group = AsGroup(object.get());
            if (group == nullptr) return kInvalidArgument;
            auto source = std::make_shared<TimelineGroupSource>(*group, duration);
            if (const Status checked = source->CheckClips(); Failed(checked)) return checked;
            if (const Status added = graph->AddFilter(source, GroupSourceName(index)); Failed(added))
                return added;
            // One source is pushed for each index, so a source's position equals its group's
            // index, which GetGroupOutputPin relies on.
            sources.push_back(std::move(source));
        }
        graph_ = std::move(graph);
        sources_ = std::move(sources);
        return kOk;
    }

    Status GetFilterGraph(std::shared_ptr<FilterGraph>& graph) override {
        graph = graph_;
        return graph_ ? kOk : kUnexpected;
    }

    Status GetGroupOutputPin(std::int32_t group, Pin*& pin) override {
        pin = nullptr;
        if (group < 0 || static_cast<std::size_t>(group) >= sources_.size()) return kInvalidArgument;
        pin = &sources_[static_cast<std::size_t>(group)]->Output();
        return kOk;
    }

    Status RenderOutputPins() override {
        if (!graph_) return kUnexpected;
        for (const auto& source : sources_) {
            // Skipping connected pins lets the call be repeated after a failure without rendering
            // a pin twice.
            if (source->Output().IsConnected()) continue;
            if (const Status rendered = graph_->Render(source->Output()); rendered != kOk) return rendered;
        }
        return kOk;
    }

    Status ScrapIt() override {
        sources_.clear();
        // Moving graph_ out leaves it null, so a second call, such as the destructor's, finds
        // nothing to do.
        if (std::shared_ptr<FilterGraph> graph = std::move(graph_)) {
            graph->Stop();
            for (const std::shared_ptr<Filter>& filter : graph->EnumFilters()) graph->RemoveFilter(*filter);
        }
        return kOk;
    }

private:
    FilterCatalog* catalog_;
    std::shared_ptr<IAMTimeline> timeline_;
    std::shared_ptr<FilterGraph> graph_;
    /// The group sources in the order of the groups, which stay while the engine has them even when a
    /// caller takes one out of the graph.
    std::vector<std::shared_ptr<TimelineGroupSource>> sources_;
};

}  // namespace

std::shared_ptr<IRenderEngine> CreateRenderEngine(FilterCatalog* catalog) {
    return std::make_shared<RenderEngine>(catalog);
}

}  // namespace DirectShow
