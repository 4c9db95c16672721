#pragma once

#include "decoders/decoders_maker.h"

namespace authoring {

/// While it lives, the engine serves a host that has nobody to ask: a missing file is not looked for, and
/// media in other formats are read through the platform's decoders, registered once for the process, and
/// every task makes its decoder set of them. One at a time.
class UnattendedHost {
public:
    UnattendedHost();
    UnattendedHost(const UnattendedHost&) = delete;
    UnattendedHost& operator=(const UnattendedHost&) = delete;
    ~UnattendedHost();

private:
    DecodersMaker previous_maker_;
};

}  // namespace authoring
