/*
 * Gives the encoder library a port over a string in memory, so that a stored preset can be read
 * and written without a file. An upgrade passes the text through one encoder: a read port feeds
 * the load, a separate write port collects the save, and the caller's text is replaced after both
 * have returned 0. The mapping from codec ids to audio formats stands apart and keeps no state.
 */
#include "transcode/encoder_client/vidurer_preset_utils.h"

#include <cstring>
#include <stdexcept>

#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/push_encoder.h"

namespace VidurerPresetUtils {
namespace {
// A text grows by at least this much, so that a preset is written in one or two steps.
constexpr std::size_t kGrowth = 32'768;
constexpr std::uint32_t kBufferSize = 4096;
}  // namespace

StringPort::StringPort(std::string text, Vidurer::AccessMode mode)
    : mode_(mode), text_(mode == Vidurer::kWriteAccess ? std::string() : std::move(text)) {}

std::uint32_t StringPort::Size(std::uint32_t size) {
    text_.resize(size, '\0');
    return 0;
}

std::uint32_t StringPort::GetLength(std::uint32_t& length) const {
    length = static_cast<std::uint32_t>(text_.size());
    return 0;
}

std::uint32_t StringPort::Read(std::uint32_t position, std::int32_t count, void* buffer,
                               std::uint32_t& read) const {
    if (position > text_.size()) throw std::out_of_range("StringPort::Read beyond the end");
    // A position equal to the size passes the check above and reads 0 bytes. A negative count also
    // reads 0, and a long one is cut to what is left.
    read = static_cast<std::uint32_t>(std::min<std::size_t>(count < 0 ? 0 : count, text_.size() - position));
    if (read > 0) std::memcpy(buffer, text_.data() + position, read);
    return 0;
}

std::uint32_t StringPort::Write(std::uint32_t position, std::int32_t count, const void* data) {
    if (count <= 0) return 0;
    // Widened before the addition, so that a position near the 32-bit limit cannot wrap round to a
    // small end.
    const std::size_t end = std::size_t{position} + count;
    // A first block of 4,096 bytes reserves 36,864, so the blocks after it fit without moving the
    // text until that is full.
    if (end > text_.capacity()) text_.reserve(end + kGrowth);
    if (end > text_.size()) text_.resize(end, '\0');
    std::memcpy(text_.data() + position, data, count);
    return 0;
}

std::uint32_t AudioFormatFromCodec(std::uint32_t codec_id, std::uint32_t layer) {
    constexpr std::uint32_t kPCM = 0, kDolby = 1, kMpeg = 2, kUnknown = 3;
    switch (codec_id) {
        case Vidurer::codec_id::kMpegAudio: return layer >= 1 && layer <= 3 ? kMpeg : kPCM;
        case Vidurer::codec_id::kPCM: return kPCM;
        case Vidurer::codec_id::kDolbyDigital: return kDolby;
        default: return kUnknown;
    }
}

bool UpgradePreset(std::string& preset) {
    Vidurer::CPushEncoder encoder;
    if (encoder.Init(VidurerHostServices::ServiceManagerCallback) != 0) return false;
    StringPort source(preset, Vidurer::kReadAccess);
    Vidurer::CReadStream reader(source, 1, kBufferSize, 0, 0);
    if (encoder.LoadPreset(reader) != 0) return false;
    StringPort target({}, Vidurer::kWriteAccess);
    Vidurer::CWriteStream writer(target, 1, kBufferSize, 0, 0);
    if (encoder.SavePreset(writer) != 0) return false;
    preset = target.GetText();
    return true;
}

}  // namespace VidurerPresetUtils
