/*
 * Matches a drive's inquiry strings against a small table of vendor and product pairs, which is
 * built on first use and is constant from then on.
 */
#include "devices/mmc/drive_quirks.h"

#include "devices/mmc/device.h"

namespace block_device {

drive_quirks::drive_quirks() {
    rows_.emplace(kNoAdpMarking, std::pair{"PIONEER", "S201"});
    rows_.emplace(kHpCdWriter, std::pair{"HP", "CD-Writer"});
    rows_.emplace(kHpDvd, std::pair{"HP", "DVD"});
}

const drive_quirks& drive_quirks::table() {
    static const drive_quirks quirks;
    return quirks;
}

bool drive_quirks::has_quirk(const device& drive, std::int32_t identifier) const {
    if (identifier == kAny) return true;
    const std::string vendor = drive.inquiry_data().vendor();
    const std::string product = drive.inquiry_data().product();
    // An identifier without rows gives an empty range, and the answer is false.
    const auto [first, last] = rows_.equal_range(identifier);
    for (auto row = first; row != last; ++row) {
        // The two searches run in opposite directions: a vendor longer than the row's cannot
        // match, while a product may have more text around the row's.
        if (row->second.first.find(vendor) != std::string::npos &&
            product.find(row->second.second) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace block_device
