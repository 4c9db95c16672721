#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "decoders/graph/status.h"

namespace DirectShow {

class IAMTimeline;

/// Reads timeline files ("xtl") into a timeline. Of the format it reads the cuts: the root `timeline`
/// holds `group`s (`type` "video" or "audio"; `width`, `height` and `framerate` of the pictures, 320, 240
/// and 15 when absent; `samplingrate` of the sound, 44,100 when absent), each with at most one `track` of
/// `clip`s (`src`, the medium, relative to the timeline file's folder unless absolute; `start` and `stop`
/// on the timeline and `mstart` in the medium, in seconds, `start` and `mstart` 0 when absent). Other
/// attributes are not read, but an `mstop` that would change a cut's speed is refused.
///
/// What the format allows beyond cuts (effects, transitions, compositions, a second track) answers
/// `kNotImplemented`; a file that is no well-formed timeline, has no group, or holds values out of range,
/// answers `kInvalidArgument`; a file that cannot be read `kFail`. The timeline gains groups only on success.
class IXml2Dex {
public:
    virtual ~IXml2Dex() = default;

    /// `path` is UTF-8.
    virtual Status ReadXMLFile(IAMTimeline& timeline, const std::string& path) = 0;
    /// A document already read, whose relative sources lie in `folder`.
    virtual Status ReadXML(IAMTimeline& timeline, std::string_view document, const std::string& folder) = 0;
};

std::unique_ptr<IXml2Dex> CreateXmlTimelineReader();

/// The largest timeline file that is read.
inline constexpr std::int64_t kLargestTimelineFile = 16 << 20;

}  // namespace DirectShow
