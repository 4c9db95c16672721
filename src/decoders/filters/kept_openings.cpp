#include "decoders/filters/kept_openings.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>

#include "platform/media/demuxer.h"

namespace DirectShow {
namespace {

/// A kept demuxer holds the library's buffers of the first packets of each stream: a few files' worth.
constexpr std::size_t kOpeningsKept = 4;

struct Opening {
    std::string path;
    platform::FileVersion version;
    std::unique_ptr<platform::media::Demuxer> demuxer;
};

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
        std::list<Opening> closed;
        {
            const std::lock_guard lock(mutex_);
            if (--scopes_ == 0) closed.swap(openings_);
        }
    }

    std::unique_ptr<platform::media::Demuxer> Take(const std::string& path,
                                                   const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        for (auto opening = openings_.begin(); opening != openings_.end(); ++opening) {
            if (opening->path != path || opening->version != version) continue;
            std::unique_ptr<platform::media::Demuxer> taken = std::move(opening->demuxer);
            openings_.erase(opening);
            return taken;
        }
        return nullptr;
    }

    void Keep(Opening opening) {
        std::list<Opening> closed;
        const std::lock_guard lock(mutex_);
        if (scopes_ == 0) return;
        openings_.push_front(std::move(opening));
        if (openings_.size() > kOpeningsKept)
            closed.splice(closed.end(), openings_, std::prev(openings_.end()));
    }

private:
    std::mutex mutex_;
    int scopes_ = 0;
    std::list<Opening> openings_;
};

}  // namespace

KeptOpenings::KeptOpenings() { Kept::Instance().Begin(); }

KeptOpenings::~KeptOpenings() { Kept::Instance().End(); }

std::unique_ptr<platform::media::Demuxer> KeptOpenings::Take(const std::string& path,
                                                             const platform::FileVersion& version) {
    return Kept::Instance().Take(path, version);
}

void KeptOpenings::Keep(const std::string& path, const platform::FileVersion& version,
                        std::unique_ptr<platform::media::Demuxer> demuxer) {
    if (demuxer == nullptr || !demuxer->IsUnread()) return;
    demuxer->ReadFrom(nullptr);
    Kept::Instance().Keep({path, version, std::move(demuxer)});
}

}  // namespace DirectShow
