/*
 * Keeps cache elements in memory and in files within byte limits, giving up the least recently
 * used first. `elements_` holds them by name, and `order_of_use_` maps each use number to a name,
 * so its first entry is the oldest. `Put` and `Erase` keep both maps, the totals and the set of
 * changed names in step, and `TakeChanges` hands that set out. The mutex is not recursive, so
 * public operations take it and the private helpers rely on it being held. Files come into play
 * only once `Configure` has named a folder.
 */
#include "model/project/cache/cache_store.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/errors/trace.h"
#include "core/util/path_strings.h"
#include "core/util/string_printf.h"
#include "platform/clock.h"
#include "storage/files/commit_journal.h"
#include "storage/files/file_utilities.h"

namespace DidedCacheBase {
namespace {

constexpr std::string_view kNamePrefix = "N_";
constexpr std::size_t kElementNameDigits = 20;

std::string MakeElementName(std::uint32_t first_use) {
    // Clock and use number fill ten digits each, which any 32-bit value fits. Time 1000 and use 7
    // give `N_00000010000000000007`; two elements made at the same time still differ in the second
    // half.
    return NumberedName(static_cast<std::uint32_t>(platform::Now())) + StringPrintf("%010u", first_use);
}

bool HasSize(const FileSpec& file, std::uint32_t size) { return file.Exists() && file.FileSize() == size; }

bool CanWriteBeside(const FileSpec& file) { return file.Valid() && !file.Parent().IsWriteLocked(); }

template <class Access>
void TryFile(const FileSpec& file, Access access) {
    try {
        access();
    } catch (const std::exception&) {
        TraceFolderFailure(file.RootPath());
    }
}

void DeleteDataFile(const FileSpec& file) {
    TryFile(file, [&] {
        // In a write-locked folder the file stays, though the callers forget its element all the
        // same.
        if (file.Exists() && CanWriteBeside(file)) file.Delete();
    });
}

}  // namespace

std::string NumberedName(std::uint32_t number) {
    return std::string(kNamePrefix) + StringPrintf("%010u", number);
}

void TraceFolderFailure(const std::string& folder) {
    DebugPrintf("Error accessing cache file directory: %s Initializing directory\n", folder.c_str());
}

bool CacheStore::IsElementName(std::string_view name) {
    // The length must be exactly 22, and a separator or dot after the prefix fails the digit test,
    // so a name cannot lead out of the data folder.
    return name.size() == kNamePrefix.size() + kElementNameDigits && name.starts_with(kNamePrefix) &&
           name.find_first_not_of("0123456789", kNamePrefix.size()) == std::string_view::npos;
}

void CacheStore::Configure(Settings settings) {
    const std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

void CacheStore::Restore(const std::map<std::string, Element>& elements, std::uint32_t last_use) {
    const std::lock_guard lock(mutex_);
    last_use_ = last_use;
    // Each element is copied, as its use number may have to change below.
    for (auto [name, element] : elements) {
        if (!IsElementName(name)) continue;
        last_use_ = std::max(last_use_, element.lru);
        // A use number can belong to one name only. If two elements both carry 5 and the last use
        // was 9, the first keeps 5 and the second gets 10.
        if (order_of_use_.contains(element.lru)) element.lru = NextLRU();
        Put(name, element);
    }
    // Whether a file is there is looked up afresh, not taken from the stored index.
    CountFiles();
}

CacheStore::Changes CacheStore::TakeChanges() {
    const std::lock_guard lock(mutex_);
    Changes changes = {{}, last_use_, disk_total_, ram_total_};
    // The set is emptied as it is read. An element both added and removed since the last call is
    // still reported, without a value.
    for (const std::string& name : std::exchange(changed_, {})) {
        const auto found = elements_.find(name);
        changes.elements[name] = found != elements_.end() ? std::optional(found->second) : std::nullopt;
    }
    return changes;
}

std::string CacheStore::Add(ref_ptr<const CacheBuffer> data) {
    const std::lock_guard lock(mutex_);
    const std::uint32_t use = NextLRU();
    const std::string name = MakeElementName(use);
    // The element starts in memory only; `WriteAll` or `CleanUp` gives it a file later.
    Put(name, {.lru = use, .size = static_cast<std::uint32_t>(data->size()), .data = data});
    return name;
}

ref_ptr<const CacheBuffer> CacheStore::Get(const std::string& name) {
    const std::lock_guard lock(mutex_);
    if (!elements_.contains(name)) return nullptr;

    // Work is done on a copy, because `Put` corrects the totals by the difference between the
    // stored element and the new one.
    Element element = elements_.at(name);
    if (!element.data) LoadFromDisk(name, element);
    if (!element.data) {
        // A file of another size is not the one written: another project's, whose cache shares the folder
        // and its names, and which it keeps.
        Erase(name);
        return nullptr;
    }
    // A fresh use number makes this the last element to be trimmed.
    element.lru = NextLRU();
    Put(name, element);
    return element.data;
}

void CacheStore::Remove(const std::string& name) {
    const std::lock_guard lock(mutex_);
    if (!elements_.contains(name)) return;
    DeleteDataFile(DataFile(name));
    Erase(name);
}

// Each element goes through `Erase`, so the next `TakeChanges` reports them all as gone.
void CacheStore::Clear() {
    const std::lock_guard lock(mutex_);
    while (!elements_.empty()) Erase(elements_.begin()->first);
    last_use_ = 0;
}

void CacheStore::RecomputeTotals() {
    const std::lock_guard lock(mutex_);
    CountFiles();
}

void CacheStore::WriteAll() {
    const std::lock_guard lock(mutex_);
    // `WriteToDisk` ends in `Put`, which assigns to the existing entry, so this loop's iterator
    // stays valid.
    for (const auto& [name, element] : elements_) WriteToDisk(name, false);
}

bool CacheStore::IsOverLimit() const {
    const std::lock_guard lock(mutex_);
    return disk_total_ > settings_.disk.most || ram_total_ > settings_.ram.most;
}

// The lock is given up between files, so that the host never waits for more than one.
void CacheStore::CleanUp() {
    std::unique_lock lock(mutex_);
    // Between `least` and `most`, memory is still trimmed, but files are left until they pass
    // `most`.
    if (disk_total_ <= settings_.disk.least && ram_total_ <= settings_.ram.least) return;
    const std::vector<FileSpec> disk_victims = ForgetDiskVictims();
    // Chosen after the disk victims have left `elements_`, so no element is in both lists.
    const std::vector<std::string> ram_victims = ChooseRamVictims();
    lock.unlock();

    DebugPrintf("Deleting %zu elements from Ram %zu elements from Disk\n", ram_victims.size(),
                disk_victims.size());
    for (const FileSpec& file : disk_victims) DeleteDataFile(file);
    for (const std::string& name : ram_victims) {
        const std::lock_guard victim_lock(mutex_);
        // The element may have been removed while the lock was free.
        if (elements_.contains(name)) {
            WriteToDisk(name, true);
        } else {
            DebugPrintf("Element : %s already deleted\n", name.c_str());
        }
    }
}

std::uint32_t CacheStore::NextLRU() {
    do {
        // Numbering wraps from 4294967295 to 0, and the loop then passes over numbers still in
        // use.
        ++last_use_;
    } while (order_of_use_.contains(last_use_));
    return last_use_;
}

// Every change of an element passes through here or through `Erase`, which keeps the totals right.
void CacheStore::Put(const std::string& name, Element element) {
    Element& stored = elements_[name];
    // A new entry has use number 0, which may belong to another element; comparing the name keeps
    // that element's place.
    if (const auto place = order_of_use_.find(stored.lru);
        place != order_of_use_.end() && place->second == name) {
        order_of_use_.erase(place);
    }
    order_of_use_[element.lru] = name;
    // A new entry counts as 0 bytes before. Releasing 100 bytes from a memory total of 500 gives
    // 500 - 100 + 0 = 400.
    disk_total_ = disk_total_ - stored.DiskBytes() + element.DiskBytes();
    ram_total_ = ram_total_ - stored.RamBytes() + element.RamBytes();
    stored = std::move(element);
    changed_.insert(name);
}

void CacheStore::Erase(const std::string& name) {
    changed_.insert(name);
    // The element must exist. `name` may be the map's own key, as in `Clear`, and the extracted
    // node keeps that key alive until the function returns.
    const auto node = elements_.extract(name);
    disk_total_ -= node.mapped().DiskBytes();
    ram_total_ -= node.mapped().RamBytes();
    order_of_use_.erase(node.mapped().lru);
}

FileSpec CacheStore::DataFile(const std::string& name) const {
    if (settings_.data_folder.empty()) return {};
    return FileSpec(AddPathComponent(settings_.data_folder, name + "." + settings_.extension));
}

void CacheStore::CountFiles() {
    disk_total_ = 0;
    for (auto& [name, element] : elements_) {
        const FileSpec file = DataFile(name);
        // Cleared first, so that an element whose file cannot be examined counts as having none.
        element.on_disk = false;
        TryFile(file, [&, &counted = element] { counted.on_disk = HasSize(file, counted.size); });
        disk_total_ += element.DiskBytes();
    }
}

void CacheStore::LoadFromDisk(const std::string& name, Element& element) const {
    const FileSpec file = DataFile(name);
    TryFile(file, [&] {
        if (!HasSize(file, element.size)) return;
        // The bytes are read before `on_disk` is set. If reading fails, `data` stays null and
        // `Get` forgets the element.
        element.data = std::make_shared<const CacheBuffer>(GetBinaryFileData(file));
        element.on_disk = true;
    });
}

void CacheStore::WriteToDisk(const std::string& name, bool release) {
    Element element = elements_.at(name);
    if (!element.data) return;
    const FileSpec file = DataFile(name);
    const auto date = [&] { return static_cast<std::uint32_t>(FileSpec(file.FullPath()).ModifiedDate()); };

    TryFile(file, [&] {
        // Size and date must both match for the file to be kept. One of the right size but another
        // date is written again.
        element.on_disk = HasSize(file, element.size) && date() == element.mod_date;
        if (!element.on_disk && CanWriteBeside(file)) {
            // Only a file that does not exist yet is announced to the owner's journal, and this
            // happens before it is made.
            if (!file.Exists() && !settings_.owner.empty()) {
                if (FileUtilities::CommitJournal* journal =
                        FileUtilities::CommitJournal::Of(FileSpec(settings_.owner)))
                    journal->WillMake(file);
            }
            // Deleting first keeps a link of that name from leading the write elsewhere.
            file.Delete();
            SetBinaryFileData(file, *element.data);
            file.SetTypeAndCreator(settings_.type, settings_.creator);
            // Read back from the finished file, so that the next call finds a match and skips the
            // write.
            element.mod_date = date();
            element.on_disk = true;
        }
        // An exception above skips this line, so the bytes stay in memory after a failed write.
        if (release) element.data = nullptr;
    });
    // Runs after a failure too, so the totals follow whatever state was reached.
    Put(name, std::move(element));
}

std::vector<FileSpec> CacheStore::ForgetDiskVictims() {
    // Files may have been deleted from outside.
    if (disk_total_ > settings_.disk.most) CountFiles();
    // The recount may have brought the total down far enough that nothing needs to go.
    if (disk_total_ <= settings_.disk.most) return {};

    std::vector<FileSpec> files;
    // With `most` 100, `least` 60 and four files of 30, the two oldest go and 60 remains. An
    // element without a file frees nothing here, but is forgotten as well when its turn comes.
    while (disk_total_ > settings_.disk.least && !order_of_use_.empty()) {
        // Copied, because `Erase` removes the map entry that holds the name.
        const std::string name = order_of_use_.begin()->second;
        files.push_back(DataFile(name));
        Erase(name);
    }
    return files;
}

std::vector<std::string> CacheStore::ChooseRamVictims() const {
    std::vector<std::string> names;
    // A running estimate: `ram_total_` itself falls only when `CleanUp` releases each element.
    // From 90 with `least` 50 and elements of 30, it goes to 60, then 30, so two are chosen.
    std::uint64_t left = ram_total_;
    for (const auto& [use, name] : order_of_use_) {
        if (left <= settings_.ram.least) break;
        if (const Element& element = elements_.at(name); element.data) {
            names.push_back(name);
            left -= element.size;
        }
    }
    return names;
}

}  // namespace DidedCacheBase
