#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/ref_ptr.h"
#include "model/project/cache/cache_buffer.h"

class FileSpec;

namespace DidedCacheBase {

/// The elements of a cache, in memory and in files. It knows nothing of the node tree, so that the cleanup
/// thread can work on it while the host edits the project. Every operation takes the cache lock.
///
/// A file that cannot be read or written is traced and not thrown: what a cache loses can be made again.
class CacheStore {
public:
    /// In bytes. Passing `most` starts the trimming, which goes down to `least`.
    struct Limits {
        std::uint32_t least = 0;
        std::uint32_t most = 0;
    };

    struct Settings {
        std::string data_folder;  ///< Empty when the cache has to do without files.
        std::string extension;
        /// The file that keeps the index: a file that is new stays only with that file's next form.
        std::string owner;
        std::uint32_t type = 0;
        std::uint32_t creator = 0;
        Limits disk;
        Limits ram;
    };

    struct Element {
        std::uint32_t lru = 0;  ///< Larger is more recent.
        std::uint32_t size = 0;
        std::uint32_t mod_date = 0;         ///< Of its file, when that was written.
        ref_ptr<const CacheBuffer> data{};  ///< Null when not in memory.
        bool on_disk = false;

        std::uint32_t DiskBytes() const { return on_disk ? size : 0; }
        std::uint32_t RamBytes() const { return data ? size : 0; }
    };

    struct Changes {
        std::map<std::string, std::optional<Element>> elements;  ///< No value for one that has gone.
        std::uint32_t last_use = 0;
        std::uint64_t disk_total = 0;
        std::uint64_t ram_total = 0;
    };

    /// "N_" and twenty digits. Names make paths, so no other is ever taken in.
    static bool IsElementName(std::string_view name);

    void Configure(Settings settings);
    /// Takes in a stored index, but for names that are not an element's.
    void Restore(const std::map<std::string, Element>& elements, std::uint32_t last_use);
    /// What has changed since the last call.
    Changes TakeChanges();

    /// Answers the new element's name.
    std::string Add(ref_ptr<const CacheBuffer> data);
    /// Null for an unknown element, and for a lost one, which is forgotten.
    ref_ptr<const CacheBuffer> Get(const std::string& name);
    void Remove(const std::string& name);
    /// Forgets everything, and leaves the files.
    void Clear();

    /// Looks which elements have their file.
    void RecomputeTotals();
    /// Gives a file to every element in memory.
    void WriteAll();

    bool IsOverLimit() const;
    /// Forgets the least recently used elements if the files take too much room, and moves others out of
    /// memory.
    void CleanUp();

private:
    // The lock is held for all of these.
    std::uint32_t NextLRU();
    void Put(const std::string& name, Element element);
    void Erase(const std::string& name);
    FileSpec DataFile(const std::string& name) const;
    void CountFiles();
    void LoadFromDisk(const std::string& name, Element& element) const;
    void WriteToDisk(const std::string& name, bool release);
    std::vector<FileSpec> ForgetDiskVictims();
    std::vector<std::string> ChooseRamVictims() const;

    mutable std::mutex mutex_;
    Settings settings_;
    std::map<std::string, Element> elements_;
    std::map<std::uint32_t, std::string> order_of_use_;
    std::set<std::string> changed_;
    std::uint32_t last_use_ = 0;
    std::uint64_t disk_total_ = 0;
    std::uint64_t ram_total_ = 0;
};

/// "N_" and the number in ten digits.
std::string NumberedName(std::uint32_t number);
void TraceFolderFailure(const std::string& folder);

}  // namespace DidedCacheBase
