#pragma once

#include "core/util/ref_ptr.h"
#include "model/project/cache/cache_buffer.h"
#include "schema/dided_cache_base/dided_cache.h"

class FileSpec;

namespace DidedCacheBase {
class CacheStore;
struct InternalStorage;
}  // namespace DidedCacheBase

/// Keeps data that can be made again, such as decoded frames, in memory and in the files of a folder. A
/// thread trims both to their limits, least recently used first.
///
/// The node holds the index, so that it is saved with the project; what the thread has done reaches it with
/// the next call. Nothing here is undone. Sizes are bytes, and until `Initialize` the cache holds and takes
/// nothing.
class DidedCacheEditor : public DidedCacheBase::DidedCacheEditorBase {
public:
    using DidedCacheEditorBase::DidedCacheEditorBase;

    void Initialize(const FileSpec& folder, const FileSpec& base, std::string extension,
                    std::uint32_t creator, std::uint32_t type, std::uint32_t min_disk, std::uint32_t max_disk,
                    std::uint32_t min_ram, std::uint32_t max_ram) const;
    bool IsInitialized() const { return GetInitialized(); }
    /// Passing a maximum starts the trimming, which goes down to the minimum.
    void SetLimits(std::uint32_t min_disk, std::uint32_t max_disk, std::uint32_t min_ram,
                   std::uint32_t max_ram) const;
    /// Creates the folder if need be, and stores it relative to `base`.
    void SetDirectory(const FileSpec& folder, const FileSpec& base) const;

    /// Answers the name of the new element; empty when it is not taken.
    std::string AddData(ref_ptr<const CacheBuffer> data) const;
    /// Null when the element is unknown or lost.
    ref_ptr<const CacheBuffer> GetData(const std::string& name) const;
    /// Counts as a use.
    bool HasData(const std::string& name) const { return GetData(name) != nullptr; }
    void RemoveData(const std::string& name) const;

    /// Writes out what is only in memory. To be called before the project is written.
    void Save() const;
    /// Saves, and empties the node.
    void Close() const;
    /// Deletes every element, and nothing else in the folder.
    void ClearCache() const;

    /// One pass of trimming, on the caller's thread.
    void CleanUp() const;
    void StartCleanupThread() const;
    void KillCleanupThread() const;

private:
    DidedCacheBase::InternalStorage& Storage() const;
    /// The elements, under the node's present settings.
    DidedCacheBase::CacheStore& Store() const;
    std::string DataFolderPath() const;
    FileSpec GetCacheFolder() const;
    void ReadIndex() const;
    void WriteIndex() const;
    void WriteIndexAndTrim() const;
};
