/*
 * Holds a layer's identifier as characters, which the setters encode into the record and the
 * getters decode on each call. The level at the front of the record steers the scrambling,
 * protection, region and key data methods, so it must be set before them. At the level "DDP 2.00"
 * the protection type and region control live in members instead of the record. A side, layer,
 * count or disc size out of range throws and leaves the record as it was.
 */
#include "output/ddp/ddp_identifier.h"

#include <algorithm>

#include "core/errors/ddp_messages.h"
#include "core/errors/qk_x.h"
#include "output/ddp/ddp_fields.h"

namespace {

using ddp::Field;

constexpr Field kLevel{0, 8};
constexpr Field kMasterId{38, 48};
constexpr Field kUnitType{87, 2};
// Relative to a span that already starts at the digits.
constexpr Field kTwoDigits{0, 2};

constexpr char kLevelDDP200[] = "DDP 2.00";
constexpr char kLevelDDP210[] = "DDP 2.10";
constexpr char kLevelDDV100[] = "DDV 1.00";
constexpr char kLevelUnknown[] = "DDP ????";

// Security scrambling status: '0' not scrambled; '3' scrambled at the level "DDP 2.00"; at later levels '5'
// when the sectors to scramble are tagged in the image, '4' when not.
constexpr char kNotScrambled = '0';
constexpr char kScrambledDDP200 = '3';
constexpr char kScrambledUntagged = '4';
constexpr char kScrambledTagged = '5';

void PutDigit(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value, std::int32_t low,
              std::int32_t high, const DidedMessage& error) {
    if (value < low || value > high) QK_X::Throw(error);
    // The limits that the callers pass lie within 0 to 2, so one character is enough.
    record[offset] = static_cast<std::uint8_t>('0' + value);
}

}  // namespace

DDPID_DescriptorAcc::DDPID_DescriptorAcc() {
    record_.fill(ddp::kBlank);
    ddp::PutText(record_, kLevel, kLevelDDP200);
    ddp::PutText(record_, kUnitType, "DV");
    // Sides, side, layers, layer, direction, size, scrambling status and a fixed 0.
    const char defaults[] = "1010IA00";
    // Fills bytes 89 to 96 and leaves out the literal's closing zero byte. The 'A' makes 8 cm the
    // default disc size.
    std::copy_n(defaults, 8, record_.begin() + kSideCount);
}

void DDPID_DescriptorAcc::SetRecord(std::span<const std::uint8_t, kSize> record) {
    // Replaces only the 128 bytes; the protection type and region control kept beside them stay
    // this object's own.
    std::ranges::copy(record, record_.begin());
}

std::int32_t DDPID_DescriptorAcc::GetVersion() const {
    // All eight characters must match. Any other text is the unknown level, which the methods
    // below treat like the levels after "DDP 2.00".
    const std::string text = GetVersionText();
    if (text == kLevelDDV100) return kDDV100;
    if (text == kLevelDDP200) return kDDP200;
    if (text == kLevelDDP210) return kDDP210;
    return kUnknownLevel;
}

std::string DDPID_DescriptorAcc::GetVersionText() const { return ddp::GetText(record_, kLevel); }

void DDPID_DescriptorAcc::SetVersion(std::int32_t level) {
    ddp::PutText(record_, kLevel,
                 level == kDDV100   ? kLevelDDV100
                 : level == kDDP200 ? kLevelDDP200
                                    : kLevelUnknown);
}

void DDPID_DescriptorAcc::SetSideCount(std::int32_t count) {
    PutDigit(record_, kSideCount, count, 1, 2, msg::kInvalidSideCount);
}

void DDPID_DescriptorAcc::SetSide(std::int32_t side) {
    PutDigit(record_, kSide, side, 0, 1, msg::kInvalidSide);
}

void DDPID_DescriptorAcc::SetLayerCount(std::int32_t count) {
    PutDigit(record_, kLayerCount, count, 1, 2, msg::kInvalidLayerCount);
}

void DDPID_DescriptorAcc::SetLayer(std::int32_t layer) {
    PutDigit(record_, kLayer, layer, 0, 1, msg::kInvalidLayer);
}

std::int32_t DDPID_DescriptorAcc::GetDiscSize() const {
    switch (record_[kDiscSize]) {
        case 'A': return 1;
        case 'B': return 2;
        default: return 0;
    }
}

std::string DDPID_DescriptorAcc::GetDiscSizeText() const {
    switch (GetDiscSize()) {
        case 1: return "8cm";
        case 2: return "12cm";
        default: return "unknown";
    }
}

void DDPID_DescriptorAcc::SetDiscSize(std::int32_t size) {
    if (size != 1 && size != 2) QK_X::Throw(msg::kInvalidDiskSize);
    record_[kDiscSize] = size == 1 ? 'A' : 'B';
}

void DDPID_DescriptorAcc::SetScramblingStatus(bool scrambled, bool sector_headers) {
    // A later change of level does not revise this character: a '3' set at "DDP 2.00" stays '3'
    // after SetVersion.
    record_[kScrambling] = !scrambled                ? kNotScrambled
                           : GetVersion() == kDDP200 ? kScrambledDDP200
                           : sector_headers          ? kScrambledTagged
                                                     : kScrambledUntagged;
}

std::uint8_t DDPID_DescriptorAcc::kept_or_hex(std::uint8_t kept, std::size_t offset) const {
    // When the level moves away from "DDP 2.00" after the setter ran, the value stays in the
    // member and the blank digits read as 0.
    return GetVersion() == kDDP200 ? kept : ddp::GetHexByte(record_, offset);
}

void DDPID_DescriptorAcc::keep_or_hex(std::uint8_t& kept, std::size_t offset, std::uint8_t value) {
    if (GetVersion() == kDDP200) {
        kept = value;
        // An empty text blanks both digits, so the record shows no value at a level that has no
        // room for one.
        ddp::PutText(std::span(record_).subspan(offset), kTwoDigits, "");
    } else {
        ddp::PutHexByte(record_, offset, value);
    }
}

std::uint8_t DDPID_DescriptorAcc::GetKeyDataMode() const {
    // A mode stored under 'V' is in the digits too, but is answered as 0.
    return GetKeyDataMarker() == 'A' ? ddp::GetHexByte(record_, kKeyDataMode) : 0;
}

void DDPID_DescriptorAcc::SetKeyDataMode(std::uint8_t mode) {
    if (GetVersion() == kDDP200) {
        // Blanking the marker is enough, because GetKeyDataMode looks at the digits only behind an
        // 'A'.
        record_[kKeyDataMarker] = ddp::kBlank;
        return;
    }
    // Mode 2 gives 'A' and the digits 02; mode 0 gives 'V' and 00.
    record_[kKeyDataMarker] = mode == 1 || mode == 2 ? 'A' : 'V';
    ddp::PutHexByte(record_, kKeyDataMode, mode);
}

// Comes back at the full 48 characters, with the trailing blanks.
std::string DDPID_DescriptorAcc::GetMasterId() const { return ddp::GetText(record_, kMasterId); }

void DDPID_DescriptorAcc::SetMasterId(const std::string& id) { ddp::PutText(record_, kMasterId, id); }
