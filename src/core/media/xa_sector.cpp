#include "core/media/xa_sector.h"

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"

void WriteXASubheader(std::span<std::uint8_t, kXASubheaderSize> subheader, std::uint8_t file_number,
                      std::uint8_t channel_number, std::uint8_t submode, std::uint8_t coding_information) {
    const std::uint8_t fields[] = {file_number, channel_number, submode, coding_information};
    std::ranges::copy(fields, std::ranges::copy(fields, subheader.begin()).out);
}

void PackCRC32(std::span<std::uint8_t> pack) {
    constexpr std::uint32_t kPolynomial = 0x04C1'1DB7;
    if (pack.size() < kPackCRCSize) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    std::uint32_t crc = 0xFFFF'FFFF;
    for (const std::uint32_t byte : pack.first(pack.size() - kPackCRCSize)) {
        crc ^= byte << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 31 ? crc << 1 ^ kPolynomial : crc << 1;
    }
    StoreLittleEndian(pack.last<kPackCRCSize>().data(), crc);
}
