#pragma once

#include <functional>
#include <string>

#include "decoders/filters/kept_openings.h"

struct MediaInfo;

/// While one lives, the decoders describe each file once: whoever asks again for the facts of a file, on any
/// thread and through any front, is given the first description of it, for as long as the file stays the
/// version that was described. A command that asks in several steps, as an add does for import, for the
/// transcoding policy and for its readers, keeps one for its length. When the last one ends, every
/// description is dropped, so that no later command takes one for a file that has changed since. The
/// graphs built for the files keep their unread openings of them for as long (`DirectShow::KeptOpenings`).
class KeptDescriptions {
public:
    KeptDescriptions();
    KeptDescriptions(const KeptDescriptions&) = delete;
    KeptDescriptions& operator=(const KeptDescriptions&) = delete;
    ~KeptDescriptions();

    /// Fills `record` with the kept description of the file at `path`, or else with what `describe` finds,
    /// which is kept when it answers true and descriptions are being kept. Answers as `describe` does.
    static bool Describe(const std::string& path, MediaInfo& record,
                         const std::function<bool(MediaInfo&)>& describe);

private:
    DirectShow::KeptOpenings openings_;
};
