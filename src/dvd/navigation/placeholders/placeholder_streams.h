#pragma once

#include <cstdint>
#include <string>

#include "dvd/navigation/placeholders/video_encode_attributes.h"

class ZREditor;

// Black stills for program chains that have nothing to show. Each is made once, in the project's video
// folder, and imported like any other medium.

struct PlaceholderRef {
    std::string session;
    std::uint32_t stream_id = 0;

    bool operator==(const PlaceholderRef&) const = default;
};

/// An MPEG still of that format, in the session "dummy".
PlaceholderRef GetDummyStreamRef(const VideoEncodeAttributes& attributes, const ZREditor& root);

/// A bitmap of a full frame, in the session "dummyBMP".
PlaceholderRef GetDummyBlackBitmapStreamRef(const ZREditor& root);

/// Closes the two sessions, which must not be in use. Their entries and their files stay.
void RemoveDummySession(const ZREditor& root);
