#pragma once

#include <cstdint>
#include <string>

#include "transcode/encoder_library/counted.h"

namespace Vidurer {

/// The codec of one medium of a loaded preset, lent to the caller with one reference.
class IVCodecInfo : public IVCounted {
public:
    IVCodecInfo(std::uint32_t id, std::u16string output_file);

    std::uint32_t GetCodecID(std::uint32_t& id) const;
    /// The file that the codec writes. Asked with a null buffer, it gives the length in characters without
    /// the terminator; then a buffer of at least length + 1 characters receives the name and a terminator.
    std::uint32_t GetOutputFileName(char16_t* buffer, std::uint32_t& length) const;
    /// Optional interfaces by identifier. This library has none, so a session file cannot be given.
    std::uint32_t QueryInterface(std::uint32_t interface_id, void** object);

private:
    std::uint32_t id_;
    std::u16string output_file_;
};

}  // namespace Vidurer
