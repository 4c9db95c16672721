#pragma once

#include <utility>

#include "core/errors/qk_x.h"
#include "platform/media/header_field_fault.h"

/// A refusal of an input for what every reader of it refuses alike, such as a header field that none takes
/// or a file that ends before the part that each needs, so that no other reader is tried.
///
///     if (channels > kMostChannels)
///         throw RefusedByEveryReader(QK_X(msg::kWavChannels), {gives, "nChannels", ", where …"});
class RefusedByEveryReader : public QK_X {
public:
    explicit RefusedByEveryReader(QK_X error) : QK_X(std::move(error)) {}
    /// Naming the header field that is refused.
    RefusedByEveryReader(QK_X error, const platform::media::HeaderFieldFault& fault)
        : QK_X(std::move(error)) {
        SetAdditionalEnglishText(fault.Text());
    }
};
