#pragma once

#include <cstdint>
#include <memory>

#include "decoders/graph/status.h"

namespace DirectShow {

class FilterCatalog;
class FilterGraph;
class IAMTimeline;
class Pin;

/// Turns a timeline into a graph with one source for each group, whose output pin plays the group (see
/// `TimelineGroupSource`). The engine keeps the graph until it is scrapped; the callers share it.
class IRenderEngine {
public:
    virtual ~IRenderEngine() = default;

    virtual Status SetTimelineObject(std::shared_ptr<IAMTimeline> timeline) = 0;
    /// Builds the graph and its group sources: `kUnexpected` without a timeline, the failure of the first
    /// group whose format or cuts cannot be played, `kOk` at once when the graph is built already.
    virtual Status ConnectFrontEnd() = 0;
    /// `kUnexpected` and null before the front end is connected.
    virtual Status GetFilterGraph(std::shared_ptr<FilterGraph>& graph) = 0;
    /// The output pin of the group of that index; `kInvalidArgument` and null when there is none.
    virtual Status GetGroupOutputPin(std::int32_t group, Pin*& pin) = 0;
    /// Renders every free group pin: `kOk`, or the first failure.
    virtual Status RenderOutputPins() = 0;
    /// Stops the graph and takes it apart; the engine can connect its front end again.
    virtual Status ScrapIt() = 0;
};

/// The graph is made over `catalog`, the process's when null.
std::shared_ptr<IRenderEngine> CreateRenderEngine(FilterCatalog* catalog = nullptr);

}  // namespace DirectShow
