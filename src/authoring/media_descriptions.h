#pragma once

#include "decoders/front/kept_descriptions.h"

namespace authoring {

/// While the command works, each of its media is described once, however many of its steps ask what the
/// file holds.
class MediaDescriptions {
private:
    KeptDescriptions kept_;
};

}  // namespace authoring
