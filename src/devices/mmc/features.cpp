/*
 * Sorts MMC profiles into groups and reads a drive's features. read() sends GET CONFIGURATION
 * twice, first for the header alone to learn the length, then for the whole answer, and files the
 * descriptors by feature code. The filed features point into `answer_`, so another read()
 * invalidates those handed out before. The header is kept apart from the answer because it holds
 * the current profile, which may be replaced after the read.
 */
#include "devices/mmc/features.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "core/errors/transport_status.h"
#include "core/util/byte_order.h"
#include "devices/recorder/mt_fuji_recorder.h"

namespace block_device {
namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kDescriptorHeader = 4;
constexpr std::size_t kProfileDescriptor = 4;

}  // namespace

bool is_recordable_profile(std::uint16_t profile) {
    switch (profile) {
        case kCdR:
        case kCdRw:
        case kDvdMinusR:
        case kDvdRam:
        case kDvdMinusRwRestricted:
        case kDvdMinusRwSequential:
        case kDvdPlusRw:
        case kDvdPlusR: return true;
        default: return false;
    }
}

bool is_cd_profile(std::uint16_t profile) { return profile == kCdR || profile == kCdRw; }

bool is_dvd_r_profile(std::uint16_t profile) {
    return profile == kDvdMinusR || profile == kDvdRam || profile == kDvdMinusRwSequential ||
           profile == kDvdPlusRw || profile == kDvdPlusR;
}

bool is_dvd_minus_r_profile(std::uint16_t profile) {
    return profile == kDvdMinusR || profile == kDvdMinusRwSequential;
}

bool is_r_rw_family_profile(std::uint16_t profile) {
    return is_cd_profile(profile) || profile == kDvdMinusR || profile == kDvdMinusRwRestricted ||
           profile == kDvdMinusRwSequential;
}

void feature_set::read(std::uint8_t request, std::uint16_t starting_feature) {
    // Through a recorder, so that the command has a recorder's retries.
    mt_fuji_recorder recorder(device_.id(), device_.inquiry_data());
    std::uint8_t header[kHeaderSize] = {};
    recorder.get_configuration(request, starting_feature, header);
    // The length field does not count its own four bytes: 36 in it makes a total of 40. A bare
    // header holds 4, comes to 8 and is refused.
    const std::uint32_t total = LoadBigEndian<std::uint32_t>(header) + 4;
    if (total < kHeaderSize + 1) QK_X::ThrowDVDErr(status::kNoDescriptor);

    try {
        answer_.assign(total, 0);
    } catch (const std::bad_alloc&) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "new char[] failed, feature_set");
    }
    std::copy_n(header, kHeaderSize, header_);
    // The length field of the CDB has 16 bits, so no more than 65535 bytes can be asked for.
    recorder.get_configuration(request, starting_feature,
                               std::span(answer_).first(std::min<std::size_t>(total, 0xFFFF)));

    features_.clear();
    std::size_t at = kHeaderSize;
    while (at + kDescriptorHeader <= total) {
        // Byte 3 counts what follows the four-byte descriptor header, so 8 there moves the walk on
        // by 12. A descriptor that would run past the total ends the walk and is not filed.
        const std::size_t size = kDescriptorHeader + answer_[at + 3];
        if (at + size > total) break;
        const feature found(&answer_[at]);
        // A code that is listed twice keeps its last descriptor.
        features_.insert_or_assign(found.code(), found);
        at += size;
    }
    resolve_current_profile();
}

void feature_set::resolve_current_profile() {
    // A profile in the header wins. Only for 0 is the profile list searched for entries with the
    // current bit; of several the last one stays, and with none the profile remains 0.
    if (current_profile() != 0) return;
    const feature* list = find(kProfileListFeature);
    if (!list) return;
    // Four bytes to a profile, so an additional length of 12 gives three. read() files only
    // descriptors that fit whole, which keeps these offsets inside the answer.
    const std::size_t count = list->additional_length() / kProfileDescriptor;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* profile = list->data() + kDescriptorHeader + i * kProfileDescriptor;
        if (profile[2] & 0x01) set_current_profile(static_cast<std::uint16_t>(profile[0] << 8 | profile[1]));
    }
}

void feature_set::set_current_profile(std::uint16_t profile) {
    header_[6] = static_cast<std::uint8_t>(profile >> 8);
    header_[7] = static_cast<std::uint8_t>(profile);
}

std::uint16_t feature_set::current_profile() const {
    return static_cast<std::uint16_t>(header_[6] << 8 | header_[7]);
}

const feature* feature_set::find(std::uint16_t code) const {
    const auto found = features_.find(code);
    return found == features_.end() ? nullptr : &found->second;
}

std::vector<std::uint16_t> feature_set::profiles() const {
    std::vector<std::uint16_t> profiles;
    const feature* list = find(kProfileListFeature);
    if (!list) return profiles;
    const std::size_t count = list->additional_length() / kProfileDescriptor;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* profile = list->data() + kDescriptorHeader + i * kProfileDescriptor;
        profiles.push_back(static_cast<std::uint16_t>(profile[0] << 8 | profile[1]));
    }
    return profiles;
}

}  // namespace block_device
