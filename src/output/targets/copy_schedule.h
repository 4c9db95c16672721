#pragma once

#include <cstdint>

namespace Image {

/// How often a build writes its image, and which of those passes a recorder only simulates. The driver
/// hands it to each target that it writes through.
struct CopySchedule {
    std::int64_t copies = 1;
    bool test_first = false;
    bool test_later = false;
    /// An endurance test, asked for by a marker file: a recorder reloads its tray and erases what it finds
    /// there without asking anyone.
    bool automated = false;
};

}  // namespace Image
