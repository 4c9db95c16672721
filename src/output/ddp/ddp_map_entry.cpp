/*
 * Keeps a DDP map entry as its raw 128 bytes and reads or writes each field in place, so the
 * getters reflect whatever the record holds at that moment. The setters check their values against
 * the entry's own type and against the layer's identifier. That makes the order matter: the type
 * must be set before a sector count or byte length, the identifier's disc size and layer count
 * before a sector count, and its direction before a start. Codes are translated by searching two
 * small tables, and a value that fits no row or range is refused by throwing.
 */
#include "output/ddp/ddp_map_entry.h"

#include <algorithm>

#include "core/errors/ddp_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "output/ddp/ddp_fields.h"
#include "output/ddp/ddp_identifier.h"

namespace {

using ddp::Field;

// Each field is an offset and a width in bytes: the length, {14, 8}, covers bytes 14 to 21, and
// the start follows at 22.
constexpr Field kMapId{0, 4};
constexpr Field kType{4, 2};
constexpr Field kLength{14, 8};
constexpr Field kStart{22, 8};
constexpr Field kUnitType{38, 2};
constexpr Field kIdentifierSize{71, 3};
constexpr Field kIdentifier{74, 17};

struct TypeCode {
    std::int32_t type;
    const char* code;
};

// `kUnknownType` has no row here, so `GetType` can answer it but `SetType` refuses it.
constexpr TypeCode kTypeCodes[] = {{DDPMS_DescriptorAcc::kControl, "D2"},
                                   {DDPMS_DescriptorAcc::kMain, "D0"},
                                   {DDPMS_DescriptorAcc::kText, "T5"},
                                   {DDPMS_DescriptorAcc::kVobTable, "D5"}};

// The source storage modes: no sectors, 2,048-byte sectors, 2,054-byte sectors with their CPR_MAI, and two
// forms of 2,064-byte data frames.
struct StorageMode {
    std::uint32_t sector_size;
    char mode;
};

// The order of the two 2,064 rows matters: a search by size stops at the first, '6', and
// `SetSectorSize` replaces that with '7' when its flag is off.
constexpr StorageMode kStorageModes[] = {{0, ' '}, {2048, '0'}, {2054, '1'}, {2064, '6'}, {2064, '7'}};

// The largest layers, in sectors: by disc size and by number of layers.
constexpr std::int32_t kMaxSectors12cmOneLayer = 2'294'912;
// All four maxima are multiples of 16, so a count that passes the check in `SetSectorCount` cannot
// exceed its maximum by being rounded up to whole ECC blocks.
constexpr std::int32_t kMaxSectors12cmTwoLayers = 2'084'960;
constexpr std::int32_t kMaxSectors8cmOneLayer = 712'880;
constexpr std::int32_t kMaxSectors8cmTwoLayers = 649'408;

constexpr std::uint32_t kSectorsPerEccBlock = 16;
constexpr std::uint32_t kDataZoneStart = 0x30000;
constexpr std::uint32_t kSectorNumberMask = 0xFFFFFF;

constexpr std::int32_t kTextLength = 1024;
// An exclusive limit: 19,168 bytes is the longest table that `SetByteLength` takes.
constexpr std::int32_t kVobTableLengthLimit = 19'169;

// Disc size 2 selects the 12 cm limits and every other value the 8 cm ones; likewise, any layer
// count but 2 is treated as one layer.
std::int32_t LargestLayer(const DDPID_DescriptorAcc& layer) {
    const bool two_layers = layer.GetLayerCount() == 2;
    if (layer.GetDiscSize() == 2) return two_layers ? kMaxSectors12cmTwoLayers : kMaxSectors12cmOneLayer;
    return two_layers ? kMaxSectors8cmTwoLayers : kMaxSectors8cmOneLayer;
}

}  // namespace

DDPMS_DescriptorAcc::DDPMS_DescriptorAcc(const DDPID_DescriptorAcc& layer) : layer_(&layer) {
    record_.fill(ddp::kBlank);
    ddp::PutText(record_, kMapId, "VVVM");
    // `IsScrambled` takes anything but '0' as scrambled, so this byte cannot be left blank like
    // the rest.
    record_[kScrambled] = '0';
    ddp::PutText(record_, kIdentifierSize, "017");
}

// Copies the bytes without looking at them. An unknown type or storage mode shows up only when
// `GetType` or `GetSectorSize` reads it.
void DDPMS_DescriptorAcc::SetRecord(std::span<const std::uint8_t, kSize> record) {
    std::ranges::copy(record, record_.begin());
    valid_ = true;
}

std::int32_t DDPMS_DescriptorAcc::GetType() const {
    const std::string code = ddp::GetText(record_, kType);
    for (const TypeCode& known : kTypeCodes)
        if (code == known.code) return known.type;
    // An unknown code is an answer, not an error, so that a caller such as the report can still
    // describe the entry.
    return kUnknownType;
}

void DDPMS_DescriptorAcc::SetType(std::int32_t type) {
    const auto known = std::ranges::find(kTypeCodes, type, &TypeCode::type);
    if (known == std::end(kTypeCodes)) QK_X::Throw(msg::kUnknownMapPacketType);
    ddp::PutText(record_, kType, known->code);
    ddp::PutText(record_, kUnitType, type == kText ? "" : "DV");
}

std::uint32_t DDPMS_DescriptorAcc::GetSectorSize() const {
    const auto known = std::ranges::find(kStorageModes, GetSourceStorageMode(), &StorageMode::mode);
    if (known == std::end(kStorageModes)) QK_X::Throw(msg::kUnsupportedSectorSize);
    return known->sector_size;
}

// For 2,064 bytes the flag gives mode '6' when set and '7' when not; for the other sizes it has no
// effect.
void DDPMS_DescriptorAcc::SetSectorSize(std::uint32_t size, bool flag) {
    const auto known = std::ranges::find(kStorageModes, size, &StorageMode::sector_size);
    if (known == std::end(kStorageModes)) QK_X::Throw(msg::kUnsupportedSectorSize);
    record_[kStorageMode] = size == 2064 && !flag ? '7' : known->mode;
}

// The count and the byte length share one field. The type tells which it is: sectors for control
// and main data, bytes for text and the VOB table.
std::uint32_t DDPMS_DescriptorAcc::GetSectorCount() const { return ddp::GetDigits(record_, kLength); }
std::uint32_t DDPMS_DescriptorAcc::GetByteLength() const { return ddp::GetDigits(record_, kLength); }
std::uint32_t DDPMS_DescriptorAcc::GetStart() const { return ddp::GetDigits(record_, kStart); }

void DDPMS_DescriptorAcc::SetSectorCount(std::int32_t sectors) {
    const std::int32_t type = GetType();
    if (type != kControl && type != kMain) QK_X::Throw(msg::kInternalSoftwareError);
    // A negative count gets a note here and is then refused by the next check, which also catches
    // 0.
    if (sectors < 0) DebugPrintf(msg::kNegativeSectorCountNote, sectors);
    if (sectors < 1) QK_X::Throw(msg::kInvalidSectorCount);
    if (const std::int32_t largest = LargestLayer(*layer_); sectors > largest) {
        DebugPrintf(msg::kSectorCountAboveMaximumNote, sectors, largest);
        QK_X::Throw(msg::kInvalidSectorCount);
    }
    // Adding 15 before the division rounds up: 17 sectors make 32 / 16 = 2 blocks, stored as 32,
    // while 16 make 31 / 16 = 1 block and stay 16.
    const std::uint32_t blocks =
        (static_cast<std::uint32_t>(sectors) + kSectorsPerEccBlock - 1) / kSectorsPerEccBlock;
    ddp::PutDigits(record_, kLength, blocks * kSectorsPerEccBlock);
}

void DDPMS_DescriptorAcc::SetByteLength(std::int32_t bytes) {
    if (bytes < 0) {
        DebugPrintf("%s", msg::kNegativeByteLengthNote);
        QK_X::Throw(msg::kInvalidSectorCount);
    }
    const std::int32_t type = GetType();
    if (type != kText && type != kVobTable) QK_X::Throw(msg::kInternalSoftwareError);
    // Text must be exactly 1,024 bytes long; a VOB table may have any length below the limit, 0
    // included.
    if (type == kText ? bytes != kTextLength : bytes >= kVobTableLengthLimit)
        QK_X::Throw(msg::kInvalidSectorCount);
    ddp::PutDigits(record_, kLength, static_cast<std::uint32_t>(bytes));
}

void DDPMS_DescriptorAcc::SetStart(std::uint32_t sector, bool raw) {
    // Here the caller's `sector` is ignored and replaced by the start of the data zone.
    if (!raw && layer_->StartsAtDataZone()) {
        sector = kDataZoneStart;
    } else if (!raw) {
        if (sector <= kDataZoneStart) {
            DebugPrintf(msg::kOppositeLayerStartNote, sector);
            QK_X::Throw(msg::kInvalidOppositeLayerStart);
        }
        // The complement is taken within 24 bits: 0x30010 is stored as 0xFCFFEF.
        sector = (sector ^ kSectorNumberMask) & kSectorNumberMask;
    }
    ddp::PutDigits(record_, kStart, sector);
}

std::string DDPMS_DescriptorAcc::GetIdentifier() const { return ddp::GetText(record_, kIdentifier); }

void DDPMS_DescriptorAcc::SetIdentifier(const std::string& name) {
    ddp::PutText(record_, kIdentifier, name);
    // The size is that of the field, 17 characters, and not the length of `name`, so it is the
    // same for every identifier.
    ddp::PutText(record_, kIdentifierSize, "017");
}

std::string DDPMS_DescriptorAcc::GetIdentifierFieldSize() const {
    return ddp::GetText(record_, kIdentifierSize);
}
