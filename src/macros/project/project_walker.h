#pragma once

#include <set>
#include <string>

#include "storage/files/file_spec.h"

class FileRef;
class SFEditor;
class ZREditor;

namespace Stream {
class SessionFileEditor;
class StreamFileEditor;
}  // namespace Stream

namespace ZREditorMacros {

/// A visitor of a project's file references: to the project file, to each session file, and to the media and
/// the data files of each stream.
class ZRMoverBase {
public:
    virtual ~ZRMoverBase() = default;

    /// Visits one reference, which is relative to the file `base`. Answers an empty spec when its file is not
    /// found.
    virtual FileSpec DoIt(const FileRef& reference, const FileSpec& base) = 0;

    /// Whether the walk is to store the changes of `DoIt`. It then writes each changed session to where its
    /// reference leads, takes over the media's dates, and marks streams without media as offline.
    virtual bool UpdatesProject() const = 0;

    /// Without `include_media` it visits only the project file. Sessions that are missing are passed over,
    /// and no session may be in use.
    void ProcessZR(const ZREditor& project, bool include_media);

protected:
    /// Never asks the user. Empty when there is no such file.
    static FileSpec Find(const FileRef& reference, const FileSpec& base);

private:
    void ProcessEntry(const SFEditor& entry, const FileSpec& project_file, const FileSpec& new_project_file);
    void ProcessStreams(const Stream::SessionFileEditor& session, const FileSpec& base);
    void ProcessMedia(const Stream::StreamFileEditor& stream, const FileSpec& base);
};

/// Gathers the full paths of the files that exist, and saves nothing.
class ZRCollector : public ZRMoverBase {
public:
    explicit ZRCollector(std::set<std::string>& paths) : paths_(paths) {}

    FileSpec DoIt(const FileRef& reference, const FileSpec& base) override;
    bool UpdatesProject() const override { return false; }

private:
    std::set<std::string>& paths_;
};

}  // namespace ZREditorMacros
