#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "decoders/graph/filter.h"
#include "decoders/graph/media_type.h"
#include "decoders/graph/source_facets.h"
#include "platform/file_system.h"

namespace platform::media {
class MediaInput;
}

namespace DirectShow {

/// "File Source (Async.)": a file's bytes, which the splitter downstream reads by position through its
/// "Output". It pushes nothing itself. The output announces a stream whose subtype names the container as
/// far as the file's first bytes tell (AVI, WAVE, MPEG program or system stream, Video CD, transport
/// stream, MPEG video or audio), else a null subtype; a type given to `Load` is announced instead.
class FileSourceFilter : public Filter, public IFileSourceFilter {
public:
    FileSourceFilter();
    ~FileSourceFilter() override;

    Status Load(const std::string& path, const MediaType* type) override;
    Status GetCurFile(std::string& path, MediaType* type) override;
    /// The version of the loaded file as it was just before it was opened; none for anything but a regular
    /// file. Its bytes are those of this version, or of a later one.
    const std::optional<platform::FileVersion>& LoadedVersion() const { return version_; }

private:
    class OutputPin;

    OutputPin* output_ = nullptr;
    std::string path_;
    std::optional<platform::FileVersion> version_;
};

}  // namespace DirectShow
