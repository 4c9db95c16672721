#include "decoders/front/kept_descriptions.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>

#include "decoders/media_info.h"
#include "platform/file_system.h"

namespace {

/// Far more than the files of one title, and little memory.
constexpr std::size_t kFilesKept = 64;

struct Description {
    std::string path;
    platform::FileVersion version;
    MediaInfo record;
};

/// The descriptions kept for the scopes that live, the latest first.
class Kept {
public:
    static Kept& Instance() {
        static Kept kept;
        return kept;
    }

    void Begin() {
        const std::lock_guard lock(mutex_);
        ++scopes_;
    }

    void End() {
        const std::lock_guard lock(mutex_);
        if (--scopes_ == 0) descriptions_.clear();
    }

    std::optional<MediaInfo> Find(const std::string& path, const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        for (const Description& description : descriptions_)
            if (description.path == path && description.version == version) return description.record;
        return std::nullopt;
    }

    void Keep(const std::string& path, const platform::FileVersion& version, const MediaInfo& record) {
        const std::lock_guard lock(mutex_);
        if (scopes_ == 0) return;
        descriptions_.remove_if([&](const Description& description) { return description.path == path; });
        descriptions_.push_front({path, version, record});
        if (descriptions_.size() > kFilesKept) descriptions_.pop_back();
    }

private:
    std::mutex mutex_;
    int scopes_ = 0;
    std::list<Description> descriptions_;
};

}  // namespace

KeptDescriptions::KeptDescriptions() { Kept::Instance().Begin(); }

KeptDescriptions::~KeptDescriptions() { Kept::Instance().End(); }

bool KeptDescriptions::Describe(const std::string& path, MediaInfo& record,
                                const std::function<bool(MediaInfo&)>& describe) {
    // The version is taken before the file is read: a change made while it is read gives the file another
    // version, for which this description is never taken.
    const std::optional<platform::FileVersion> version = platform::GetFileVersion(path);
    if (version) {
        if (std::optional<MediaInfo> kept = Kept::Instance().Find(path, *version)) {
            record = std::move(*kept);
            return true;
        }
    }
    const bool described = describe(record);
    if (described && version) Kept::Instance().Keep(path, *version, record);
    return described;
}
