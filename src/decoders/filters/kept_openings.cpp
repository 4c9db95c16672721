/*
 * Keeps unread demuxers in one store for the whole process, keyed by path and file version. Each
 * `KeptOpenings` object marks a span with `Begin` and `End`, while the static `Take` and `Keep`
 * work on the same store without an object.
 */
#include "decoders/filters/kept_openings.h"

#include <cstddef>

#include "decoders/kept_for_files.h"
#include "platform/media/demuxer.h"

namespace DirectShow {
namespace {

/// A kept demuxer holds the library's buffers of the first packets of each stream: a few files' worth.
constexpr std::size_t kOpeningsKept = 4;

using Openings = KeptForFiles<std::unique_ptr<platform::media::Demuxer>, kOpeningsKept>;

// Built on first use, which the language makes safe between threads.
Openings& Kept() {
    static Openings kept;
    return kept;
}

}  // namespace

KeptOpenings::KeptOpenings() { Kept().Begin(); }

KeptOpenings::~KeptOpenings() { Kept().End(); }

std::unique_ptr<platform::media::Demuxer> KeptOpenings::Take(const std::string& path,
                                                             const platform::FileVersion& version) {
    std::optional<std::unique_ptr<platform::media::Demuxer>> taken = Kept().Take(path, version);
    return taken ? std::move(*taken) : nullptr;
}

void KeptOpenings::Keep(const std::string& path, const platform::FileVersion& version,
                        std::unique_ptr<platform::media::Demuxer> demuxer) {
    // Packets already read would be lost to the next graph. A demuxer refused here is closed as
    // the parameter goes out of scope.
    if (demuxer == nullptr || !demuxer->IsUnread()) return;
    // Its input may read through a pin of the graph being taken down, so it is detached before it
    // is stored.
    demuxer->ReadFrom(nullptr);
    Kept().Keep(path, version, std::move(demuxer));
}

}  // namespace DirectShow
