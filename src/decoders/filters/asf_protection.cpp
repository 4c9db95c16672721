#include "decoders/filters/asf_protection.h"

#include <array>
#include <cstdint>
#include <span>

#include "decoders/graph/guid.h"
#include "platform/media/media_input.h"

namespace DirectShow {
namespace {

// An ASF file opens with its header object: a GUID and a 64-bit size, as every object has, then the
// count of the objects it holds and two reserved bytes. Its objects follow it one after another.
constexpr Guid kHeaderObject = Guid::Parse("{75B22630-668E-11CF-A6D9-00AA0062CE6C}");
constexpr Guid kContentEncryptionObject = Guid::Parse("{2211B3FB-BD23-11D2-B4B7-00A0C955FC6E}");
constexpr Guid kExtendedContentEncryptionObject = Guid::Parse("{298AE614-2622-4C17-B935-DAE07EE9289C}");
constexpr std::int64_t kObjectHeaderBytes = 24;
constexpr std::int64_t kHeaderObjectBytes = kObjectHeaderBytes + 6;

struct ObjectHeader {
    Guid id;
    std::uint64_t size = 0;
};

std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

/// The GUID as ASF stores it: its first three fields little-endian, the last eight bytes as they stand.
bool ReadObjectHeader(platform::media::MediaInput& input, std::int64_t position, ObjectHeader& header) {
    std::array<std::uint8_t, kObjectHeaderBytes> bytes{};
    const auto read = input.ReadAt(position, bytes);
    if (read.error != 0 || read.value != bytes.size()) return false;
    const std::span<const std::uint8_t> all(bytes);
    header.id.data1 = static_cast<std::uint32_t>(LittleEndian(all.subspan(0, 4)));
    header.id.data2 = static_cast<std::uint16_t>(LittleEndian(all.subspan(4, 2)));
    header.id.data3 = static_cast<std::uint16_t>(LittleEndian(all.subspan(6, 2)));
    for (std::size_t i = 0; i < header.id.data4.size(); ++i) header.id.data4[i] = bytes[8 + i];
    header.size = LittleEndian(all.subspan(16, 8));
    return true;
}

}  // namespace

bool IsEncryptedAsf(platform::media::MediaInput& input) {
    ObjectHeader header;
    if (!ReadObjectHeader(input, 0, header) || header.id != kHeaderObject) return false;
    if (header.size < static_cast<std::uint64_t>(kHeaderObjectBytes)) return false;
    const auto end = static_cast<std::int64_t>(header.size);
    // Walked by their sizes, which a damaged header may give wrongly: the walk stays inside the header.
    ObjectHeader object;
    for (std::int64_t position = kHeaderObjectBytes; position + kObjectHeaderBytes <= end;
         position += static_cast<std::int64_t>(object.size)) {
        if (!ReadObjectHeader(input, position, object)) return false;
        if (object.id == kContentEncryptionObject || object.id == kExtendedContentEncryptionObject)
            return true;
        if (object.size < static_cast<std::uint64_t>(kObjectHeaderBytes) ||
            object.size > static_cast<std::uint64_t>(end - position))
            return false;
    }
    return false;
}

}  // namespace DirectShow
