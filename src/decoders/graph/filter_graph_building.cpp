// How a graph is built: filters added under unique names and taken out, pins joined directly or through
// the filters that the graph or its catalogue can put between them, and outputs rendered.

#include <algorithm>

#include "core/util/unicode.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_connections.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/source_facets.h"

namespace DirectShow {
namespace {

// Automatic building goes no deeper than a source, a splitter, a decoder, two converters and a renderer.
constexpr int kMaxDepth = 6;

// The result is a snapshot: pins connected, disconnected or created later don't show in it.
// Callers can therefore connect pins while walking the list, but must call again to see outputs
// that a new connection brings.
std::vector<Pin*> FreePins(const Filter& filter, PinDirection direction) {
    std::vector<Pin*> pins;
    for (auto* pin : filter.Pins())
        if (pin->Direction() == direction && !pin->IsConnected()) pins.push_back(pin);
    return pins;
}

bool HasFreeInput(const Filter& filter) { return !FreePins(filter, PinDirection::Input).empty(); }

}  // namespace

bool IsConnectedAnywhere(const Filter& filter) {
    const auto pins = filter.Pins();
    return std::any_of(pins.begin(), pins.end(), [](const Pin* pin) { return pin->IsConnected(); });
}

bool FilterGraph::InGraph(const Filter& filter) const { return filter.Graph() == this; }

// An empty name stands for "Filter". A free name comes back as it is; a taken one gets a space and
// a four-digit number, counting from 1 until no filter has it. With "Decoder" and "Decoder 0001"
// in the graph, asking for "Decoder" gives "Decoder 0002".
std::u16string FilterGraph::UniqueName(std::u16string_view name) const {
    const auto taken = [&](std::u16string_view candidate) {
        return std::any_of(filters_.begin(), filters_.end(),
                           [&](const auto& filter) { return filter->Name() == candidate; });
    };
    std::u16string base(name.empty() ? u"Filter" : name);
    if (!taken(base)) return base;
    for (int number = 1;; ++number) {
        std::string suffix = " 0000";
        // Digits fill the zeros from the right, so 12 puts '2' at index 4 and '1' at index 3,
        // giving " 0012".
        for (int digit = 4, rest = number; digit >= 1 && rest > 0; --digit, rest /= 10)
            suffix[static_cast<std::size_t>(digit)] = static_cast<char>('0' + rest % 10);
        auto candidate = base + unicode::ConvertByteToWide(suffix);
        if (!taken(candidate)) return candidate;
    }
}

// Only a change to a name the caller gave is reported: kDuplicateName means the filter was added,
// under a numbered name. Numbering the default name for an empty request still returns kOk.
Status FilterGraph::AddFilter(const std::shared_ptr<Filter>& filter, std::u16string_view name) {
    if (!filter) return kPointer;
    // A filter belongs to one graph at a time, so one that is already in a graph, this one
    // included, is refused.
    if (filter->Graph()) return kInvalidArgument;
    // The name is chosen before the filter joins the list, so the filter's own current name can't
    // count as taken.
    auto unique = UniqueName(name);
    const bool renamed = !name.empty() && unique != name;
    filters_.push_back(filter);
    filter->SetGraph(this, std::move(unique));
    return renamed ? kDuplicateName : kOk;
}

Status FilterGraph::RemoveFilter(Filter& filter) {
    const auto found =
        std::find_if(filters_.begin(), filters_.end(), [&](const auto& own) { return own.get() == &filter; });
    if (found == filters_.end()) return kNotInGraph;
    // The list may hold the last reference to the filter. This copy keeps it alive through the
    // erase, because SetGraph is still called on it afterwards.
    const auto held = *found;
    if (filter.GetState() != FilterState::Stopped) filter.Stop();
    for (auto* pin : filter.Pins()) pin->Disconnect();
    filters_.erase(found);
    filter.SetGraph(nullptr, {});
    return kOk;
}

// Returns a copy of the list that shares ownership. ConnectVia and RenderFrom rely on this: they
// add and remove filters while walking it, which would invalidate iterators into filters_ itself.
std::vector<std::shared_ptr<Filter>> FilterGraph::EnumFilters() const { return filters_; }

// The result is cleared first, so after kNotFound the caller holds null and not an older filter.
Status FilterGraph::FindFilterByName(std::u16string_view name, std::shared_ptr<Filter>& filter) const {
    filter.reset();
    for (const auto& own : filters_)
        if (own->Name() == name) {
            filter = own;
            return kOk;
        }
    return kNotFound;
}

std::shared_ptr<Filter> FilterGraph::FindFilterByName(std::u16string_view name) const {
    std::shared_ptr<Filter> filter;
    (void)FindFilterByName(name, filter);
    return filter;
}

// Turns a plain reference into shared ownership by looking up the object's address; the result is
// null for a filter that this graph doesn't hold.
std::shared_ptr<Filter> FilterGraph::Hold(const Filter& filter) const {
    for (const auto& own : filters_)
        if (own.get() == &filter) return own;
    return nullptr;
}

// Joins the two pins with nothing put between them. The automatic search passes a null type,
// leaving the choice of media type to the pins.
Status FilterGraph::ConnectDirect(Pin& output, Pin& input, const MediaType* type) {
    if (!InGraph(output.GetFilter()) || !InGraph(input.GetFilter())) return kNotInGraph;
    return output.Connect(input, type);
}

Status FilterGraph::Disconnect(Pin& pin) {
    if (!InGraph(pin.GetFilter())) return kNotInGraph;
    if (pin.GetFilter().GetState() != FilterState::Stopped) return kNotStopped;
    return pin.Disconnect();
}

// The checks are made once here; ConnectVia then calls itself through ConnectThrough without
// repeating them.
Status FilterGraph::Connect(Pin& output, Pin& input) {
    if (!InGraph(output.GetFilter()) || !InGraph(input.GetFilter())) return kNotInGraph;
    if (output.Direction() != PinDirection::Output || input.Direction() != PinDirection::Input)
        return kInvalidDirection;
    if (output.IsConnected() || input.IsConnected()) return kAlreadyConnected;
    return ConnectVia(output, input, 0);
}

// Tries the cheapest way first: a direct join, then a detour through filters already in the graph,
// then through new ones from the catalogue. The depth counts the filters already put in between,
// so at depth 6 only the direct join is still tried.
Status FilterGraph::ConnectVia(Pin& output, Pin& input, int depth) {
    if (Succeeded(ConnectDirect(output, input, nullptr))) return kOk;
    if (depth >= kMaxDepth) return kCannotConnect;

    for (const auto& filter : EnumFilters()) {
        // The filters at both ends are left out, as a detour through either would lead the stream
        // back into itself.
        if (filter.get() == &output.GetFilter() || filter.get() == &input.GetFilter()) continue;
        if (HasFreeInput(*filter) && Succeeded(ConnectThrough(output, *filter, &input, depth))) return kOk;
    }
    for (const auto& entry : catalog_->AutomaticEntries()) {
        // A renderer can't lead on to the wanted input. Skipping the class of the output's own
        // filter keeps, say, a converter from being followed by another copy of itself.
        if (entry.category == FilterCategory::Renderer || entry.classId == output.GetFilter().ClassId())
            continue;
        const auto filter = entry.create ? entry.create() : nullptr;
        if (!filter || Failed(AddFilter(filter, entry.name))) continue;
        if (Succeeded(ConnectThrough(output, *filter, &input, depth))) return kOk;
        // A candidate that led nowhere goes before the next is tried, or later searches would find
        // it among the graph's own filters.
        RemoveFilter(*filter);
    }
    return kCannotConnect;
}

Status FilterGraph::Render(Pin& output) {
    if (!InGraph(output.GetFilter())) return kNotInGraph;
    if (output.Direction() != PinDirection::Output) return kInvalidDirection;
    if (output.IsConnected()) return kAlreadyConnected;
    return RenderFrom(output, 0);
}

// Like ConnectVia, but with no fixed end: a path is complete when it reaches a filter with no free
// outputs. It recurses through ConnectThrough and RenderOutputs, one level deeper for each filter
// passed.
Status FilterGraph::RenderFrom(Pin& output, int depth) {
    if (depth > kMaxDepth) return kCannotRender;

    // What the graph holds first, a renderer or a filter on the way to one, then the catalogue: its
    // renderers before the filters that would put a stage in front of them.
    for (const auto& filter : EnumFilters()) {
        if (filter.get() == &output.GetFilter() || !HasFreeInput(*filter)) continue;
        const Status status = ConnectThrough(output, *filter, nullptr, depth);
        if (Succeeded(status)) return status;
    }
    auto entries = catalog_->AutomaticEntries();
    // The partition is stable, so the catalogue's order still decides within each group:
    // converter, renderer A, decoder, renderer B becomes renderer A, renderer B, converter,
    // decoder.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const auto& entry) { return entry.category == FilterCategory::Renderer; });
    for (const auto& entry : entries) {
        if (entry.classId == output.GetFilter().ClassId()) continue;
        const auto filter = entry.create ? entry.create() : nullptr;
        if (!filter || Failed(AddFilter(filter, entry.name))) continue;
        const Status status = ConnectThrough(output, *filter, nullptr, depth);
        if (Succeeded(status)) return status;
        RemoveFilter(*filter);
    }
    return kCannotRender;
}

// Puts the filter behind the output and carries on from its far side. With an input given, one of
// the filter's outputs has to reach it; with null, the filter's outputs are rendered instead.
Status FilterGraph::ConnectThrough(Pin& output, Filter& filter, Pin* input, int depth) {
    for (auto* filter_input : FreePins(filter, PinDirection::Input)) {
        if (Failed(ConnectDirect(output, *filter_input, nullptr))) continue;
        if (!input) {
            const Status status = RenderOutputs(filter, depth + 1);
            if (Succeeded(status)) return status;
        } else {
            // A splitter's outputs appear once its input is connected.
            for (auto* filter_output : FreePins(filter, PinDirection::Output))
                if (Succeeded(ConnectVia(*filter_output, *input, depth + 1))) return kOk;
        }
        // The output must be free again before the next input, or the caller's next candidate, can
        // be tried.
        output.Disconnect();
    }
    return kCannotConnect;
}

// A filter without free outputs ends the chain, which counts as success. Otherwise every output is
// tried, even after one fails: with two outputs, both rendered gives kOk, one gives kPartialRender
// and none gives kCannotRender.
Status FilterGraph::RenderOutputs(Filter& filter, int depth) {
    const auto outputs = FreePins(filter, PinDirection::Output);
    if (outputs.empty()) return kOk;
    std::size_t rendered = 0;
    for (auto* output : outputs)
        if (Succeeded(RenderFrom(*output, depth))) ++rendered;
    if (rendered == 0) return kCannotRender;
    return rendered == outputs.size() ? kOk : kPartialRender;
}

// The file is loaded before the filter joins the graph, so a file that can't be loaded leaves the
// graph as it was. The caller's pointer is set only on success, and an empty name is replaced by
// the path.
Status FilterGraph::AddSourceFilter(const std::string& path, std::u16string_view name,
                                    std::shared_ptr<Filter>& source) {
    source.reset();
    std::shared_ptr<Filter> filter;
    if (Failed(catalog_->Create(Classes::kAsyncReader, filter))) return kCannotLoadSourceFilter;
    auto* file_source = dynamic_cast<IFileSourceFilter*>(filter.get());
    if (!file_source) return kCannotLoadSourceFilter;
    if (const Status status = file_source->Load(path, nullptr); Failed(status)) return status;
    const Status status =
        AddFilter(filter, name.empty() ? unicode::ConvertByteToWide(path) : std::u16string(name));
    if (Failed(status)) return status;
    source = filter;
    return kOk;
}

// A partial result is passed on to the caller with the source left in place; only a source that
// got nowhere is removed.
Status FilterGraph::RenderFile(const std::string& path) {
    std::shared_ptr<Filter> source;
    if (const Status status = AddSourceFilter(path, {}, source); Failed(status)) return status;
    const Status status = RenderOutputs(*source, 0);
    // A source without outputs has rendered nothing either.
    if (Failed(status) || !IsConnectedAnywhere(*source)) {
        RemoveFilter(*source);
        return kCannotRender;
    }
    return status;
}

}  // namespace DirectShow
