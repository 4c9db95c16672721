#include "model/image/device_identity.h"

#include <ostream>

namespace block_device {
namespace {

struct TextField {
    std::size_t offset;
    std::size_t size;
};

constexpr TextField kVendor{8, 8};
constexpr TextField kProduct{16, 16};
constexpr TextField kRevision{32, 4};

constexpr std::uint8_t kTypeMask = 0x7F;

std::string Unpadded(const inquiry_record& inquiry, TextField field) {
    const auto first = inquiry.bytes.begin() + field.offset;
    std::string text(first, first + field.size);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

peripheral_type inquiry_record::type() const { return static_cast<peripheral_type>(bytes[0] & kTypeMask); }
std::string inquiry_record::vendor() const { return Unpadded(*this, kVendor); }
std::string inquiry_record::product() const { return Unpadded(*this, kProduct); }
std::string inquiry_record::revision() const { return Unpadded(*this, kRevision); }

}  // namespace block_device

namespace Image {

target_types GetDeviceKind(const DeviceQueries& device) {
    using enum block_device::peripheral_type;

    const block_device::inquiry_record inquiry = device.Inquiry();
    switch (inquiry.type()) {
        case SequentialAccess:
            return inquiry.product().starts_with("DLT") ? target_types::Tape : target_types::Unsupported;
        case WriteOnce:
        case CDOrDVD:
            if (device.IsFujiDevice()) return target_types::MtFujiRecorder;
            if (device.IsWinDevice()) return target_types::CDRecorder;
            break;
        case VendorSpecific: return target_types::CDRecorder;
    }
    return device.IsReadDevice() ? target_types::CDRom : target_types::Unsupported;
}

std::ostream& DescribeInquiry(std::ostream& out, const block_device::inquiry_record& inquiry) {
    return out << "description: (" << inquiry.vendor() << '|' << inquiry.product() << ','
               << inquiry.revision() << ')';
}

}  // namespace Image
