/*
 * Answers questions about one codec from the identifier and file name fixed at construction;
 * results go out through parameters, and the return value is a status.
 */
#include "transcode/encoder_library/codec_info.h"

#include "transcode/encoder_library/status.h"
#include "transcode/encoder_library/text_answer.h"

namespace Vidurer {

IVCodecInfo::IVCodecInfo(std::uint32_t id, std::u16string output_file)
    : id_(id), output_file_(std::move(output_file)) {}

std::uint32_t IVCodecInfo::GetCodecID(std::uint32_t& id) const {
    id = id_;
    return kOk;
}

std::uint32_t IVCodecInfo::GetOutputFileName(char16_t* buffer, std::uint32_t& length) const {
    return AnswerText(output_file_, buffer, length);
}

std::uint32_t IVCodecInfo::QueryInterface(std::uint32_t, void** object) {
    // Cleared first, so that a caller who overlooks the status holds no stale pointer.
    if (object) *object = nullptr;
    return kNotFound;
}

}  // namespace Vidurer
