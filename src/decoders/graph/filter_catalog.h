#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "decoders/graph/guid.h"
#include "decoders/graph/status.h"

namespace DirectShow {

class Filter;

/// What a class is to the graph's automatic building, which tries them in this order.
enum class FilterCategory : std::int32_t {
    Splitter,
    Decoder,
    Converter,
    Renderer,
    /// Sources, grabbers and other filters that a caller adds by class only.
    ByClassOnly,
};

struct FilterCatalogEntry {
    Guid classId;
    std::u16string name;
    FilterCategory category = FilterCategory::ByClassOnly;
    std::function<std::shared_ptr<Filter>()> create;
};

/// The filter classes that can be created, by class identifier. A class that is not in the catalogue
/// cannot be created, as a filter that is not installed.
class FilterCatalog {
public:
    /// The catalogue of the process, which the decoders register their filters in.
    static FilterCatalog& Instance();

    /// Replaces an entry of the same class.
    void Register(FilterCatalogEntry entry);
    void Unregister(const Guid& class_id);
    bool Has(const Guid& class_id) const;

    /// A new filter of the class; `kClassNotRegistered` when the catalogue has none.
    Status Create(const Guid& class_id, std::shared_ptr<Filter>& filter) const;
    std::shared_ptr<Filter> Create(const Guid& class_id) const;

    /// The entries that automatic building may try, by category, each category in order of registration.
    std::vector<FilterCatalogEntry> AutomaticEntries() const;

    /// Registers an entry for its own lifetime, and puts back what the class had before.
    class Registration {
    public:
        Registration(FilterCatalog& catalog, FilterCatalogEntry entry);
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

    private:
        FilterCatalog& catalog_;
        Guid class_id_;
        std::optional<FilterCatalogEntry> previous_;
    };

    /// Takes a class out for its own lifetime, as on a machine without it.
    class Absence {
    public:
        Absence(FilterCatalog& catalog, const Guid& class_id);
        Absence(const Absence&) = delete;
        Absence& operator=(const Absence&) = delete;
        ~Absence();

    private:
        FilterCatalog& catalog_;
        std::optional<FilterCatalogEntry> previous_;
    };

private:
    std::optional<FilterCatalogEntry> Find(const Guid& class_id) const;

    mutable std::mutex mutex_;
    std::vector<FilterCatalogEntry> entries_;
};

}  // namespace DirectShow
