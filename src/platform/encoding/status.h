#pragma once

namespace platform::encoding {

/// How an operation of the encoding service ended. The service never throws and never logs.
enum class [[nodiscard]] EncodeStatus{
    Ok = 0,
    /// A size, rate or format that the codec does not take.
    BadSettings,
    /// The codec refused a picture or a block of samples.
    EncodeFailed,
    OutOfMemory,
    /// The codec finds the mean rate of a second pass too low for the pictures that the first pass saw.
    RateOutOfReach,
};

const char* Describe(EncodeStatus status);

}  // namespace platform::encoding
