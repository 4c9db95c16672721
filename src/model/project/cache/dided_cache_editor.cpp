#include "model/project/cache/dided_cache_editor.h"

#include <algorithm>
#include <limits>

#include "core/editors/editor_prototype.h"
#include "core/errors/file_error.h"
#include "core/errors/trace.h"
#include "core/util/path_strings.h"
#include "model/project/cache/dided_cache_thread.h"
#include "model/project/filerefs/file_ref.h"
#include "schema/dided_cache_base/clean_up_thread.h"
#include "schema/dided_cache_base/internal_storage.h"
#include "schema/dided_cache_base/lru_list.h"
#include "schema/dided_cache_base/name_list.h"
#include "storage/files/file_utilities.h"
#include "storage/files/held_draft.h"

using namespace DidedCacheBase;

/// What an open cache has beyond its node. A copy of the node keeps the folder, and reads the index anew.
struct DidedCacheBase::InternalStorage : AVUndo::ClientCache {
    std::unique_ptr<AVTreeCacheBase> Clone() const override {
        auto copy = std::make_unique<InternalStorage>();
        copy->folder = folder;
        return copy;
    }

    FileSpec folder;
    FileSpec base;
    ref_ptr<CacheStore> store;  ///< Null until the index has been read.
};

namespace {

const EditorPrototypes<DidedCacheEditor> kPrototypes;

constexpr char kDataFolderName[] = "CacheDataFiles";

/// The extension comes from the project file, and must not lead out of the data folder.
bool IsSafeExtension(const std::string& extension) {
    return extension.find(kPathSeparator) == std::string::npos;
}

void RequireFolder(const FileSpec& folder) {
    if (folder.IsFile()) FileError::ThrowFileError(StorageErr::kNotADirectory, folder);
}

/// Not valid when it is missing and cannot be made.
FileSpec MakeDataFolder(const FileSpec& cache_folder) {
    const FileSpec folder = cache_folder.Lookup(kDataFolderName);
    if (!folder.Exists()) {
        if (cache_folder.IsWriteLocked()) return {};
        folder.CreateDirectory();
    }
    RequireFolder(folder);
    return folder;
}

std::uint32_t Saturated(std::uint64_t total) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

DidedCacheThread* ThreadOf(const DidedCacheEditor& cache) {
    return dynamic_cast<DidedCacheThread*>(WithoutUndo(cache).GetCleanUpThread().GetClientCache());
}

}  // namespace

void DidedCacheEditor::Initialize(const FileSpec& folder, const FileSpec& base, std::string extension,
                                  std::uint32_t creator, std::uint32_t type, std::uint32_t min_disk,
                                  std::uint32_t max_disk, std::uint32_t min_ram,
                                  std::uint32_t max_ram) const {
    SetDirectory(folder, base);
    if (extension.starts_with('.')) extension.erase(0, 1);
    const DidedCacheEditor node = WithoutUndo(*this);
    node.SetFileExtension(extension);
    node.SetCreator(creator);
    node.SetType(type);
    node.SetInitialized(true);
    SetLimits(min_disk, max_disk, min_ram, max_ram);
}

void DidedCacheEditor::SetLimits(std::uint32_t min_disk, std::uint32_t max_disk, std::uint32_t min_ram,
                                 std::uint32_t max_ram) const {
    const DidedCacheEditor node = WithoutUndo(*this);
    node.SetMinDiskSize(min_disk);
    node.SetMaxDiskSize(max_disk);
    node.SetMinRamSize(min_ram);
    node.SetMaxRamSize(max_ram);
    if (!IsInitialized()) return;
    Store();
    WriteIndexAndTrim();
}

void DidedCacheEditor::SetDirectory(const FileSpec& folder, const FileSpec& base) const {
    KillCleanupThread();
    if (!folder.Valid()) QK_X::ThrowDVDErr(StorageErr::kFileNotFound);
    if (!folder.Exists()) folder.CreateDirectory();
    RequireFolder(folder);
    // The drafts of pictures that a killed run was writing.
    if (const FileSpec data = MakeDataFolder(folder); data.Valid() && !folder.IsWriteLocked())
        FileUtilities::RemoveStaleDraftsIn(data, platform::FileKind::Regular);

    Storage().folder = folder;
    Storage().base = base;
    AVTree scratch;
    WithoutUndo(*this).SetCacheDirectory(FileRef(&scratch, folder, base));
    if (!IsInitialized()) return;
    Store().RecomputeTotals();
    WriteIndexAndTrim();
}

std::string DidedCacheEditor::AddData(ref_ptr<const CacheBuffer> data) const {
    if (!IsInitialized() || !data || data->size() >= GetMaxDiskSize()) return {};
    const std::string name = Store().Add(std::move(data));
    WriteIndexAndTrim();
    return name;
}

ref_ptr<const CacheBuffer> DidedCacheEditor::GetData(const std::string& name) const {
    if (!IsInitialized()) return nullptr;
    const ref_ptr<const CacheBuffer> data = Store().Get(name);
    WriteIndexAndTrim();
    return data;
}

void DidedCacheEditor::RemoveData(const std::string& name) const {
    if (!IsInitialized()) return;
    Store().Remove(name);
    WriteIndex();
}

void DidedCacheEditor::Save() const {
    KillCleanupThread();
    if (!Storage().store) return;
    Store().WriteAll();
    WriteIndex();
}

void DidedCacheEditor::Close() const {
    Save();
    WithoutUndo(*this).Clear();
}

void DidedCacheEditor::ClearCache() const {
    KillCleanupThread();
    if (!IsInitialized()) return;
    Store().Clear();
    WriteIndex();

    const FileSpec folder = GetCacheFolder();
    if (folder.IsWriteLocked()) return;
    MakeDataFolder(folder).DeleteFolderAndContents();
    MakeDataFolder(folder);
}

void DidedCacheEditor::CleanUp() const {
    if (!IsInitialized()) return;
    Store().CleanUp();
    WriteIndex();
}

void DidedCacheEditor::StartCleanupThread() const {
    if (DidedCacheThread* running = ThreadOf(*this); running && !running->IsFinished())
        return running->Wake();
    if (!Storage().store) return;
    auto thread = std::make_unique<DidedCacheThread>(Storage().store);
    thread->Resume();
    GetCleanUpThread().SetClientCache(std::move(thread));
}

void DidedCacheEditor::KillCleanupThread() const {
    if (!ThreadOf(*this)) return;
    DebugPrintf("KillCleanupThread - start\n");
    GetCleanUpThread().SetClientCache(nullptr);
    DebugPrintf("KillCleanupThread - end\n");
}

InternalStorage& DidedCacheEditor::Storage() const {
    return WithoutUndo(*this).GetInternalStorage().ClientCacheAs<InternalStorage>();
}

CacheStore& DidedCacheEditor::Store() const {
    ref_ptr<CacheStore>& store = Storage().store;
    const bool is_new = !store;
    if (is_new) store = std::make_shared<CacheStore>();
    store->Configure({.data_folder = DataFolderPath(),
                      .extension = GetFileExtension(),
                      .owner = Storage().base.FullPath(),
                      .type = GetType(),
                      .creator = GetCreator(),
                      .disk = {GetMinDiskSize(), GetMaxDiskSize()},
                      .ram = {GetMinRamSize(), GetMaxRamSize()}});
    if (is_new) ReadIndex();
    return *store;
}

std::string DidedCacheEditor::DataFolderPath() const {
    if (!IsSafeExtension(GetFileExtension())) return {};
    try {
        return MakeDataFolder(GetCacheFolder()).FullPath();
    } catch (const QK_X&) {
        TraceFolderFailure(Storage().folder.FullPath());
        return {};
    }
}

FileSpec DidedCacheEditor::GetCacheFolder() const {
    InternalStorage& storage = Storage();
    if (storage.folder.Exists()) return storage.folder;

    const FileRef reference = WithoutUndo(*this).GetCacheDirectory();
    if (storage.folder.Valid() && !reference.Exists(storage.base, FileRef::kUseAlias)) {
        FileUtilities::CreateDirectoryHierarchy(storage.folder.FullPath());
    }
    return storage.folder = reference.Resolve(storage.base, FileRef::kUseAlias);
}

void DidedCacheEditor::ReadIndex() const {
    const DidedCacheEditor node = WithoutUndo(*this);
    std::map<std::string, CacheStore::Element> elements;
    for (const InternalCacheElement& entry : node.GetElName()) {
        elements[entry.Name()] = {
            .lru = entry.GetLRU(), .size = entry.GetSize(), .mod_date = entry.GetModDate()};
    }
    if (!IsSafeExtension(GetFileExtension())) elements.clear();
    Storage().store->Restore(elements, GetCurrentLRU());

    // Both lists are written anew from what the store has accepted.
    node.GetElName().Clear();
    node.GetElLRU().Clear();
}

void DidedCacheEditor::WriteIndex() const {
    const DidedCacheEditor node = WithoutUndo(*this);
    const NameCacheSet names = node.GetElName();
    const LRUCacheSet uses = node.GetElLRU();
    const CacheStore::Changes changes = Storage().store->TakeChanges();

    for (const auto& [name, element] : changes.elements) {
        if (!names.Has(name)) continue;
        if (const std::string key = NumberedName(names[name].GetLRU()); uses.Has(key)) uses.Delete(key);
        names.Delete(name);
    }
    for (const auto& [name, element] : changes.elements) {
        if (!element) continue;
        const InternalCacheElement entry = names.Add(name);
        entry.SetName(name);
        entry.SetLRU(element->lru);
        entry.SetSize(element->size);
        entry.SetModDate(element->mod_date);
        const LRUCacheElement use = uses.Add(NumberedName(element->lru));
        use.SetName(name);
        use.SetLRU(element->lru);
    }
    node.SetCurrentLRU(changes.last_use);
    node.SetTotalDiskSize(Saturated(changes.disk_total));
    node.SetTotalRamSize(Saturated(changes.ram_total));
}

void DidedCacheEditor::WriteIndexAndTrim() const {
    WriteIndex();
    if (Storage().store->IsOverLimit()) StartCleanupThread();
}
