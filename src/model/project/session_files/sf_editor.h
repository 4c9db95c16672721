#pragma once

#include <map>
#include <set>
#include <string>

#include "schema/deduva/sf.h"

class FileRef;
class ZREditor;

namespace Stream {
class StreamFileEditor;
}

/// A session-file entry: how the project names an imported medium, or holds a menu.
class SFEditor : public Deduva::SFEditorBase {
public:
    using SFEditorBase::SFEditorBase;

    /// Accepts the entries of media.
    struct IsSession {
        bool operator()(const SFEditor& entry) const;
    };

    ZREditor GetParentZR() const;
    bool GetIsMenu() const { return GetSFType() == SFType::Menu; }

    // The streams, as the project's copy of the session has them.

    std::uint32_t GetSFStreamCount() const;
    Stream::StreamFileEditor GetSFStream(std::uint32_t index) const;
    bool HasStreamID(std::uint32_t id) const;
    // Both are invalid when there is no such stream.
    Stream::StreamFileEditor GetStreamByID(std::uint32_t id) const;
    Stream::StreamFileEditor FindStreamFile(const FileRef& media) const;
    // Both are 0 when there is none. A still counts as video.
    std::uint32_t GetFirstAudioStreamID() const;
    std::uint32_t GetFirstVideoStreamID() const;
    Stream::StreamFileEditor AddStream(std::uint32_t id) const;
    void SetSessionVersion() const;

    // The entry that holds the result of transcoding this one; this entry itself until there is one.
    std::string GetMostEncodedRef() const;
    void SetMostEncodedRef(const std::string& name) const;

    // The entries that a menu uses. An entry of media uses none.
    bool RefersToSession(const std::string& name) const;
    std::set<std::string> GetReferencedSessions() const;
    void MapReferencedSessions(const std::map<std::string, std::string>& new_names) const;

    // Limits on the video's bits per second when it is transcoded, 0 for none. They are not saved.
    std::uint32_t GetUsageVideoBitrateLimit() const;
    /// The program chain whose other streams set the usage limit.
    std::string GetBitrateLimitingPGCRef() const;
    void SetUsageVideoBitrateLimit(std::uint32_t limit, const std::string& pgc_ref) const;
    void ClearUsageVideoBitrateLimit() const { SetUsageVideoBitrateLimit(0, {}); }
    std::uint32_t GetSpaceVideoBitrateLimit() const;
    void SetSpaceVideoBitrateLimit(std::uint32_t limit) const;
};
