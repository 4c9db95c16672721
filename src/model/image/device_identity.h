#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "schema/image/target_types.h"

namespace block_device {

/// The address of a drive.
struct device_id {
    std::uint32_t transport = 0;
    std::int16_t bus = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;

    bool operator==(const device_id&) const = default;
};

/// The peripheral device types of SCSI that the engine tells apart.
enum class peripheral_type : std::uint8_t {
    SequentialAccess = 1,
    WriteOnce = 4,
    CDOrDVD = 5,
    VendorSpecific = 0x40,
};

/// A drive's answer to the SCSI command INQUIRY.
struct inquiry_record {
    peripheral_type type() const;

    // Without the blanks that pad the fields.
    std::string vendor() const;
    std::string product() const;
    std::string revision() const;

    std::array<std::uint8_t, 36> bytes{};
};

}  // namespace block_device

namespace Image {

/// What has to be asked of a drive to choose a target for it.
class DeviceQueries {
public:
    virtual ~DeviceQueries() = default;

    virtual block_device::inquiry_record Inquiry() const = 0;
    virtual bool IsFujiDevice() const = 0;
    /// Whether the drive's transport can record CDs with it.
    virtual bool IsWinDevice() const = 0;
    /// Whether the drive's transport can read discs with it.
    virtual bool IsReadDevice() const = 0;
};

target_types GetDeviceKind(const DeviceQueries& device);

/// Writes "description: (vendor|product,revision)".
std::ostream& DescribeInquiry(std::ostream& out, const block_device::inquiry_record& inquiry);

}  // namespace Image
