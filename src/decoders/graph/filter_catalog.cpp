/*
 * Holds the creatable filter classes in one list, guarded by a mutex that each access takes for
 * itself. Lookups hand out copies, so callers work on them without the lock. The two scoped
 * helpers save a class's entry, change the list, and restore the entry when destroyed; overlapping
 * ones for the same class must end in reverse order.
 */
#include "decoders/graph/filter_catalog.h"

#include <algorithm>

#include "decoders/graph/filter.h"

namespace DirectShow {

FilterCatalog& FilterCatalog::Instance() {
    static FilterCatalog catalog;
    return catalog;
}

void FilterCatalog::Register(FilterCatalogEntry entry) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& own) { return own.classId == entry.classId; });
    // Replacing in place keeps the class's position among its category; a new class goes last.
    if (found != entries_.end())
        *found = std::move(entry);
    else
        entries_.push_back(std::move(entry));
}

void FilterCatalog::Unregister(const Guid& class_id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& own) { return own.classId == class_id; });
}

std::optional<FilterCatalogEntry> FilterCatalog::Find(const Guid& class_id) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (entry.classId == class_id) return entry;
    return std::nullopt;
}

bool FilterCatalog::Has(const Guid& class_id) const { return Find(class_id).has_value(); }

Status FilterCatalog::Create(const Guid& class_id, std::shared_ptr<Filter>& filter) const {
    filter.reset();
    const auto entry = Find(class_id);
    if (!entry || !entry->create) return kClassNotRegistered;
    // Runs on the copy with the mutex released, so a factory may itself use the catalogue. A null
    // result is reported as `kOutOfMemory`.
    filter = entry->create();
    return filter ? kOk : kOutOfMemory;
}

std::shared_ptr<Filter> FilterCatalog::Create(const Guid& class_id) const {
    std::shared_ptr<Filter> filter;
    (void)Create(class_id, filter);
    return filter;
}

std::vector<FilterCatalogEntry> FilterCatalog::AutomaticEntries() const {
    std::vector<FilterCatalogEntry> automatic;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            if (entry.category != FilterCategory::ByClassOnly) automatic.push_back(entry);
    }
    // Stability keeps list order within a category: renderer R, decoder D1, decoder D2 become D1,
    // D2, R.
    std::stable_sort(automatic.begin(), automatic.end(),
                     [](const auto& a, const auto& b) { return a.category < b.category; });
    return automatic;
}

// The old entry is copied before `Register` overwrites it, and the class identifier before `entry`
// is moved from.
FilterCatalog::Registration::Registration(FilterCatalog& catalog, FilterCatalogEntry entry)
    : catalog_(catalog), class_id_(entry.classId), previous_(catalog.Find(entry.classId)) {
    catalog_.Register(std::move(entry));
}

FilterCatalog::Registration::~Registration() {
    if (previous_)
        catalog_.Register(*previous_);
    else
        catalog_.Unregister(class_id_);
}

FilterCatalog::Absence::Absence(FilterCatalog& catalog, const Guid& class_id)
    : catalog_(catalog), previous_(catalog.Find(class_id)) {
    catalog_.Unregister(class_id);
}

FilterCatalog::Absence::~Absence() {
    // A class that was not registered beforehand stays out.
    if (previous_) catalog_.Register(*previous_);
}

}  // namespace DirectShow
