#pragma once

namespace authoring {

/// While it lives, the engine serves a host that has nobody to ask: a missing file is not looked for, and
/// media in other formats are read through the platform's decoders, registered once for the process. One at
/// a time.
class UnattendedHost {
public:
    UnattendedHost();
    UnattendedHost(const UnattendedHost&) = delete;
    UnattendedHost& operator=(const UnattendedHost&) = delete;
    ~UnattendedHost();
};

}  // namespace authoring
