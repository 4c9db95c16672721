/*
 * Turns a status into a string literal, which the caller must not free.
 */
#include "platform/encoding/status.h"

namespace platform::encoding {

const char* Describe(EncodeStatus status) {
    switch (status) {
        case EncodeStatus::Ok: return "success";
        case EncodeStatus::BadSettings: return "the codec does not take these settings";
        case EncodeStatus::EncodeFailed: return "the codec refused the input";
        case EncodeStatus::OutOfMemory: return "out of memory";
        case EncodeStatus::RateOutOfReach: return "the mean rate is too low for these pictures";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // of a missing case.
    return "unknown status";
}

}  // namespace platform::encoding
