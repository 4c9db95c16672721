#include "decoders/front/kept_descriptions.h"

#include <cstddef>
#include <optional>

#include "decoders/kept_for_files.h"
#include "decoders/media_info.h"
#include "platform/file_system.h"

namespace {

/// Far more than the files of one title, and little memory.
constexpr std::size_t kFilesKept = 64;

KeptForFiles<MediaInfo, kFilesKept>& Kept() {
    static KeptForFiles<MediaInfo, kFilesKept> kept;
    return kept;
}

}  // namespace

KeptDescriptions::KeptDescriptions() { Kept().Begin(); }

KeptDescriptions::~KeptDescriptions() { Kept().End(); }

bool KeptDescriptions::Describe(const std::string& path, MediaInfo& record,
                                const std::function<bool(MediaInfo&)>& describe) {
    // The version is taken before the file is read: a change made while it is read gives the file another
    // version, for which this description is never taken.
    const std::optional<platform::FileVersion> version = platform::GetFileVersion(path);
    if (version) {
        if (std::optional<MediaInfo> kept = Kept().Find(path, *version)) {
            record = std::move(*kept);
            return true;
        }
    }
    const bool described = describe(record);
    if (described && version) Kept().Keep(path, *version, record);
    return described;
}
