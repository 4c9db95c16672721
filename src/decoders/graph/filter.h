#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/graph/guid.h"
#include "decoders/graph/reference_time.h"
#include "decoders/graph/status.h"

namespace DirectShow {

class FilterGraph;
class Pin;

enum class FilterState : std::int32_t { Stopped = 0, Paused = 1, Running = 2 };

/// A stage of a graph: a source, a splitter, a decoder, a transform or a renderer, with its pins. What
/// else a filter does for its callers (a grabber's buffer, a renderer's window) it offers as facets, the
/// abstract classes of the facet headers, which a caller finds with `dynamic_cast`.
///
/// The graph changes the states of its filters downstream first, and each change is complete on return.
class Filter {
public:
    explicit Filter(const Guid& class_id);
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
    virtual ~Filter();

    const Guid& ClassId() const { return class_id_; }
    /// The name given in the graph; empty outside one.
    const std::u16string& Name() const { return name_; }
    FilterGraph* Graph() const { return graph_; }
    FilterState GetState() const { return state_; }

    /// The pins in their order of enumeration.
    std::vector<Pin*> Pins() const;
    std::size_t PinCount() const { return pins_.size(); }
    /// The pin of that name; null when there is none.
    Pin* FindPin(std::u16string_view name) const;

    virtual Status Stop();
    virtual Status Pause();
    /// `stream_start` is the reference-clock time at which the stream's time began.
    virtual Status Run(ReferenceTime stream_start);

    /// A renderer ends a stream: the graph completes when every connected renderer has had its end.
    virtual bool IsRenderer() const { return false; }
    /// Whether a paused renderer holds what it is to show first, or has had the end of its stream.
    virtual bool IsReadyToRun() const { return true; }

protected:
    Pin& AddPin(std::unique_ptr<Pin> pin);
    /// Disconnects the pin first.
    void RemovePin(const Pin& pin);
    void RemoveAllPins();

    /// Called when the filter joins a graph and, with null, when it leaves.
    virtual void JoinedGraph(FilterGraph* /*graph*/) {}

    void SetState(FilterState state) { state_ = state; }

private:
    friend class FilterGraph;
    void SetGraph(FilterGraph* graph, std::u16string name);

    const Guid class_id_;
    std::u16string name_;
    FilterGraph* graph_ = nullptr;
    std::atomic<FilterState> state_ = FilterState::Stopped;
    std::vector<std::unique_ptr<Pin>> pins_;
    /// Pins taken away, kept until the filter goes: breaking one connection can make a filter take pins
    /// away (a splitter its outputs, with its input) while a caller still walks the list it had.
    std::vector<std::unique_ptr<Pin>> retired_pins_;
};

}  // namespace DirectShow
