#pragma once

#include <cstdint>

namespace Image {

class ImageSink;

/// How often a build writes its image, and which of those passes a recorder only simulates.
struct CopySchedule {
    std::int64_t copies = 1;
    bool test_first = false;
    bool test_later = false;
    bool automated = false;  ///< An endurance test, asked for by a marker file.
};

CopySchedule ScheduleCopies(const ImageSink& sink);

}  // namespace Image
