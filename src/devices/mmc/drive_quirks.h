#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace block_device {

class device;

/// Drives that need to be treated apart, by vendor and product.
class drive_quirks {
public:
    enum quirk : std::int32_t {
        kAny = 0,
        /// The recorder target leaves ADP_ID marking unarmed.
        kNoAdpMarking = 1,
        kHpCdWriter = 2,
        kHpDvd = 3,
    };

    static const drive_quirks& table();

    /// A row matches when the drive's vendor lies within the row's and the row's product within the drive's;
    /// `kAny` always answers true.
    bool has_quirk(const device& drive, std::int32_t identifier) const;

private:
    drive_quirks();

    std::multimap<std::int32_t, std::pair<std::string, std::string>> rows_;
};

}  // namespace block_device
