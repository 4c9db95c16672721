#include "model/project/session_files/sf_set.h"

#include <vector>

#include "core/editors/editor_prototype.h"
#include "core/undo/client_cache.h"

namespace {

const EditorPrototypes<SFSet> kPrototypes;

struct SFSetCache : AVUndo::ClientCache {
    std::shared_ptr<AVUndo::ClientCache> manager;
};

SFEditor WithSessionVersion(SFEditor entry) {
    entry.SetSessionVersion();
    return entry;
}

}  // namespace

SFEditor SFSet::Add(const SFEditor& source) const { return WithSessionVersion(AddCopy(source)); }

SFEditor SFSet::AddNew() const { return WithSessionVersion(EditorSet::Add()); }

SFEditor SFSet::FindOrAdd(const std::string& name) const {
    return Has(name) ? Get(name) : WithSessionVersion(EditorSet::Add(name));
}

SFSet::Entries SFSet::GetReferencedSessions(Entries entries) const {
    std::vector<SFEditor> pending(entries.begin(), entries.end());
    while (!pending.empty()) {
        const std::set<std::string> names = pending.back().GetReferencedSessions();
        pending.pop_back();
        for (const std::string& name : names) {
            if (const SFEditor used = (*this)[name]; entries.insert(used).second) pending.push_back(used);
        }
    }
    return entries;
}

AVUndo::ClientCache* SFSet::GetSessionFileManager() const {
    return ClientCacheAs<SFSetCache>().manager.get();
}

void SFSet::SetSessionFileManager(std::shared_ptr<AVUndo::ClientCache> manager) const {
    ClientCacheAs<SFSetCache>().manager = std::move(manager);
}
