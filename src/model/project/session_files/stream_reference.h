#pragma once

#include <cstdint>
#include <string>

/// Names one stream of one session-file entry.
struct StreamReference {
    std::string sf_name;
    std::uint32_t stream_id = 0;

    bool operator==(const StreamReference&) const = default;
};
