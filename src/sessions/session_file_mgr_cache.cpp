/*
 * Keeps a project's open sessions by name in a map that hangs on the project's `SFSet`, so that
 * callers who ask for the same name share one `DVDSession`. `Of` makes the cache on first demand,
 * while the free functions at the end act only on one that is there already. An entry may be open
 * or closed, and `Use` counts those who work with it: a count above zero makes `Remove` throw and
 * can make `Reload` decline.
 */
#include "sessions/session_file_mgr_cache.h"

#include <stdexcept>

#include "core/errors/session_messages.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/dvd_session.h"

namespace {

SessionFileMgrCache* ExistingCache(const ZREditor& root) {
    return dynamic_cast<SessionFileMgrCache*>(root.GetSFSet().GetSessionFileManager());
}

}  // namespace

SessionFileMgrCache::Entry::Entry(const ZREditor& root, const std::string& name)
    : root_(root), entry_(root.GetSFSet().Get(name)) {
    if (!entry_.IsValid())
        QK_X::Throw(msg::kNoSuchStream, "the project holds no session named \"" + name + "\"");
}

// Defaulted here and not in the header, where `DVDSession` is only declared and `unique_ptr` could
// not delete it.
SessionFileMgrCache::Entry::~Entry() = default;

ZREditor SessionFileMgrCache::Entry::GetRoot() const { return ZREditor(root_.Embryo()); }

void SessionFileMgrCache::Entry::Open() {
    if (!session_) session_ = std::make_unique<DVDSession>(SFEditor(entry_.Embryo()));
}

void SessionFileMgrCache::Entry::Close() { session_.reset(); }

bool SessionFileMgrCache::Entry::Reload(std::int32_t max_usage) {
    if (usage_ > max_usage) return false;
    // `Open` does nothing while a session is held, so without this the old one would stay. With
    // `max_usage` 1, a count of 1 gets here; a count of 2 has returned above with the session
    // untouched.
    Close();
    const FileRef session_file = SFEditor(entry_.Embryo()).GetSessionFile().GetSessionFileRef();
    if (!session_file.Exists(GetRoot().GetAuthoringScriptSpec())) return false;
    Open();
    return true;
}

SessionFileMgrCache::Use::Use(ref_ptr<Entry> entry) : entry_(std::move(entry)) {
    if (entry_) ++entry_->usage_;
}

// The parameter is a copy that has counted itself already. After the swap it carries the old entry
// away, and its destructor lowers that count, so self-assignment leaves the count as it was.
SessionFileMgrCache::Use& SessionFileMgrCache::Use::operator=(Use other) {
    entry_.swap(other.entry_);
    return *this;
}

SessionFileMgrCache::Use::~Use() {
    if (entry_) --entry_->usage_;
}

SessionFileMgrCache::Entry* SessionFileMgrCache::Use::operator->() const {
    if (!entry_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return entry_.get();
}

SessionFileMgrCache& SessionFileMgrCache::Of(const ZREditor& root) {
    if (!ExistingCache(root))
        root.GetSFSet().SetSessionFileManager(std::make_shared<SessionFileMgrCache>(root));
    return *ExistingCache(root);
}

void SessionFileMgrCache::ShareOpenSessions(const ZREditor& original, const ZREditor& copy) {
    const SessionFileMgrCache* const shared = ExistingCache(original);
    if (!shared || original.GetAuthoringScriptSpec() != copy.GetAuthoringScriptSpec()) return;
    for (const auto& [name, entry] : shared->entries_) {
        const DVDSession* const session = entry->GetSession();
        if (!session || !entry->entry_.IsValid() || !copy.HasSF(name)) continue;
        if (copy.GetSF(name).GetSessionFile().GetSessionFileSpec() != session->GetSessionFileSpec()) continue;
        // `Add` gives a closed entry, in place of any that the copy's cache had by this name.
        // Filled here with a copy of the open session, it makes a later `Open` do nothing.
        Of(copy).Add(copy, name)->session_ = std::make_unique<DVDSession>(*session);
    }
}

SessionFileMgrCache::SessionFileMgrCache(const ZREditor& root) {
    if (root.IsValid()) RegisterWith(root.GetSFSet());
}

// An entry that was deleted and then restored by undo is another node, though no pass may have told of it.
ref_ptr<SessionFileMgrCache::Entry> SessionFileMgrCache::Find(const std::string& name) const {
    const auto found = entries_.find(name);
    return found != entries_.end() && found->second->entry_.IsValid() ? found->second : nullptr;
}

ref_ptr<SessionFileMgrCache::Entry> SessionFileMgrCache::Add(const ZREditor& root, const std::string& name) {
    // The entry is built before the map slot is made, so a name that the project lacks throws and
    // leaves no null entry behind. An entry replaced here lives on for those who hold it.
    return entries_[name] = std::make_shared<Entry>(root, name);
}

ref_ptr<SessionFileMgrCache::Entry> SessionFileMgrCache::FindOrOpen(const ZREditor& root,
                                                                    const std::string& name) {
    ref_ptr<Entry> entry = Find(name);
    if (!entry) entry = Add(root, name);
    entry->Open();
    return entry;
}

void SessionFileMgrCache::Remove(const std::string& name) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return;
    // Only `Use` objects count here. A bare `ref_ptr<Entry>` does not stop the removal, though it
    // keeps the entry alive.
    if (found->second->GetUsage() != 0)
        throw std::range_error("RemoveSessionFromCache: Usage count not zero.");
    entries_.erase(found);
}

void SessionFileMgrCache::SaveAll() const {
    for (const auto& [name, entry] : entries_) {
        if (entry->GetSession()) entry->GetSession()->Save();
    }
}

void SessionFileMgrCache::NotifyDelete(const EditorBase* editor, const std::string& name) {
    if (dynamic_cast<const SFSet*>(editor)) Remove(name);
}

void SaveAllSessionFiles(const ZREditor& root) {
    if (const SessionFileMgrCache* cache = ExistingCache(root)) cache->SaveAll();
}

void RemoveSessionFromProjectCache(const ZREditor& root, const std::string& name) {
    if (SessionFileMgrCache* cache = ExistingCache(root)) cache->Remove(name);
}

void RemoveSessionFileFromCache(const SFEditor& entry) {
    RemoveSessionFromProjectCache(entry.GetParentZR(), entry.Name());
}
