#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/undo/client_cache.h"
#include "core/undo/notifier.h"

class DVDSession;
class SFEditor;
class ZREditor;

/// The open sessions of one project, by the names of their session-file entries. It hangs on the project's
/// `SFSet`, and drops a session when a notification pass tells that its entry was deleted.
class SessionFileMgrCache : public AVUndo::ClientCache, public Notifier {
public:
    /// One session, open or closed. Those who use it keep it alive, should the cache go first.
    class Entry {
    public:
        Entry(const ZREditor& root, const std::string& name);
        ~Entry();

        ZREditor GetRoot() const;
        /// Null while closed.
        DVDSession* GetSession() const { return session_.get(); }
        std::int32_t GetUsage() const { return usage_; }

        void Open();
        void Close();
        /// False when more than `max_usage` use it, or when its file is gone, which leaves it closed.
        bool Reload(std::int32_t max_usage);

    private:
        friend class SessionFileMgrCache;

        EditorBase root_;
        EditorBase entry_;
        std::int32_t usage_ = 0;
        std::unique_ptr<DVDSession> session_;
    };

    /// One count of an entry's usage, held for its own lifetime.
    class Use {
    public:
        Use() = default;
        explicit Use(ref_ptr<Entry> entry);
        Use(const Use& other) : Use(other.entry_) {}
        Use& operator=(Use other);
        ~Use();

        /// Throws the assertion error when it holds none.
        Entry* operator->() const;

    private:
        ref_ptr<Entry> entry_;
    };

    /// The project's cache, made if it has none.
    static SessionFileMgrCache& Of(const ZREditor& root);

    /// Lets `copy`, a project copied from `original` that lives no longer than it, use the sessions that
    /// `original` has open, where both name the same session file: each is then read once for the two.
    static void ShareOpenSessions(const ZREditor& original, const ZREditor& copy);

    explicit SessionFileMgrCache(const ZREditor& root);
    SessionFileMgrCache(const SessionFileMgrCache&) = delete;
    SessionFileMgrCache& operator=(const SessionFileMgrCache&) = delete;

    /// Null when absent.
    ref_ptr<Entry> Find(const std::string& name) const;
    /// The new entry is closed.
    ref_ptr<Entry> Add(const ZREditor& root, const std::string& name);
    ref_ptr<Entry> FindOrOpen(const ZREditor& root, const std::string& name);
    /// Throws `std::range_error` for a session in use.
    void Remove(const std::string& name);
    void SaveAll() const;

    void NotifyDelete(const EditorBase* editor, const std::string& name) override;

private:
    std::map<std::string, ref_ptr<Entry>> entries_;
};

void SaveAllSessionFiles(const ZREditor& root);
void RemoveSessionFromProjectCache(const ZREditor& root, const std::string& name);
void RemoveSessionFileFromCache(const SFEditor& entry);
