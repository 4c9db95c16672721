/*
 * Gives each media status a fixed English phrase, as a string literal that callers may keep and
 * never free.
 */
#include "platform/media/status.h"

namespace platform::media {

const char* Describe(MediaStatus status) {
    switch (status) {
        case MediaStatus::Ok: return "success";
        case MediaStatus::EndOfStream: return "end of the stream";
        case MediaStatus::NeedsInput: return "more input needed";
        case MediaStatus::NotRecognised: return "not a format that can be read";
        case MediaStatus::NoDecoder: return "no decoder for the stream";
        case MediaStatus::InvalidData: return "damaged data";
        case MediaStatus::ReadFailed: return "the medium could not be read";
        case MediaStatus::Unsupported: return "not possible for this medium";
        case MediaStatus::OutOfMemory: return "out of memory";
        case MediaStatus::TooLarge: return "a picture larger than a still may be";
        // Shares the return below with values outside the enumeration, so the result is never
        // null; without a default case, compilers can warn of an enumerator left out.
        case MediaStatus::Failed: break;
    }
    return "failed";
}

}  // namespace platform::media
