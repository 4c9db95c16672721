#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pipes/data_pin.h"
#include "pipes/filter.h"

class rt_stream;

namespace DidedPipes {

/// Owns a chain of filters and the rings that join them. Filters run in the order added, upstream first.
template <class FilterType>
class FilterNet {
public:
    struct Entry {
        FilterType* filter = nullptr;
        bool owned = false;
    };

    FilterNet() = default;
    FilterNet(const FilterNet&) = delete;
    FilterNet& operator=(const FilterNet&) = delete;

    /// Deletes the filters added as owned, in the order added, then the rings.
    virtual ~FilterNet() {
        for (const Entry& entry : filters_) {
            if (entry.owned) delete entry.filter;
        }
    }

    /// Appends a filter at the downstream end; an owned one is deleted with the net.
    void Append(FilterType* filter, bool owned) { filters_.push_back({filter, owned}); }
    void Append(std::unique_ptr<FilterType> filter) { Append(filter.release(), true); }

    /// Joins two pins by a ring of `size` bytes that the net owns.
    void Connect(ODataPin& from, IDataPin& to, std::size_t size);

    const std::vector<Entry>& GetFilters() const { return filters_; }

private:
    std::vector<Entry> filters_;
    std::vector<std::unique_ptr<rt_stream>> buffers_;
};

/// A net that is itself a filter: `Process` runs round after round on the caller's thread until no filter
/// does anything more. Only the first filter sees the caller's count and tickler; every other one drains
/// what its input holds in the round in which it arrived. Answers the units done by the first filter.
class FilterNetSync : public virtual FilterNet<FilterSync>, public FilterSync {
public:
    void Prepare() override;
    void Finish() override;
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;
};

/// Copies bytes from its input straight to its output; `Process` counts bytes.
class PassthroughFilter : public FilterSync {
public:
    PassthroughFilter() : input_(this), output_(this) {}

    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;

    IDataPin& GetInput() { return input_; }
    ODataPin& GetOutput() { return output_; }

private:
    IDataPin input_;
    ODataPin output_;
};

/// Finishes `filter` and swallows what that throws, for the clean-up after a run that may have failed.
void FinishQuietly(Filter* filter) noexcept;

}  // namespace DidedPipes
