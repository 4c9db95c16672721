#pragma once

#include <utility>

#include "core/errors/qk_x.h"
#include "platform/media/header_field_fault.h"

/// A refusal of a file by a reader that knows its format, for a value of its header that the reader does not
/// take. Its detail names the field, so it says why the file is refused whichever readers are tried after it.
/// One that every reader refuses alike is a `RefusedByEveryReader`, which names its field too.
///
///     throw RefusedHeaderField(QK_X(msg::kWavSampleSize),
///                              {"its header gives 8 bits a sample", "wBitsPerSample"});
class RefusedHeaderField : public QK_X {
public:
    RefusedHeaderField(QK_X error, const platform::media::HeaderFieldFault& fault) : QK_X(std::move(error)) {
        SetAdditionalEnglishText(fault.Text());
    }
};
