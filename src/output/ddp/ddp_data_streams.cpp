/*
 * Builds the three small streams of a master as raw bytes that callers read through spans. The
 * text starts as blanks with two defaults, the table as a bare head and the control block as
 * zeros. Fill writes the text or the table and marks it as filled, unless its source is invalid or
 * empty. Build starts the control block afresh on each call, and the layout given to it decides
 * which part of the buffer GetData hands out.
 */
#include "output/ddp/ddp_data_streams.h"

#include <algorithm>

#include "core/errors/ddp_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "core/util/string_printf.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "output/ddp/ddp_fields.h"

namespace {

using ddp::Field;

constexpr Field kContentId{0, 8};
constexpr Field kDiskId{8, 48};
constexpr Field kTitleName{56, 64};
constexpr Field kCustomerId{120, 64};
constexpr Field kAuthoringId{184, 64};
constexpr Field kAuthoringDate{248, 16};
constexpr Field kMaximumDiscSetNumber{392, 8};
constexpr Field kDiscSetNumber{400, 8};
constexpr Field kMediaType{408, 16};
constexpr Field kMemoLength{552, 4};
constexpr Field kMemo{556, 468};

/// An empty text keeps what the field holds, so that the defaults stay when nothing is given.
void PutGiven(std::span<std::uint8_t> record, Field field, const std::string& text) {
    if (!text.empty()) ddp::PutText(record, field, text);
}

/// The last `field.length` characters of the value printed as 16 digits.
void PutPrinted(std::span<std::uint8_t> record, Field field, std::int32_t value) {
    // A value of 3 prints as 0000000000000003, of which a field of 8 takes 00000003. A field may
    // be no longer than 16, or the start of the substring would wrap below zero.
    const std::string printed = StringPrintf("%016d", value);
    ddp::PutText(record, field, std::string_view(printed).substr(printed.size() - field.length));
}

constexpr char kVobTableHead[] = "VOBLT1.000000000";
constexpr std::uint8_t kRowInUse = 1;

// The lead-in control block, and where the physical format information lies in it.
constexpr std::size_t kCprMaiSize = 6;
constexpr std::size_t kSectors = 16;
constexpr std::size_t kPlainBlock = kSectors * kSectorSize;
constexpr std::size_t kBlockWithCprMai = kSectors * (kSectorSize + kCprMaiSize);
// The information lies behind the first sector's 6 bytes of CPR_MAI. The plain layout begins at
// this same offset, so Build can write to one place for both.
constexpr std::size_t kInformation = kCprMaiSize;
constexpr std::uint32_t kDataZoneStart = 0x30000;

// Book type DVD-ROM, part version 1; a maximum transfer rate of 10.08 Mbit/s; an embossed layer type.
constexpr std::uint8_t kBookTypeAndVersion = 0x01;
constexpr std::uint8_t kMaximumRate = 2;
constexpr std::uint8_t kLayerType = 1;
constexpr std::uint8_t kTrackPathBit = 0x10;

}  // namespace

DVD_DDP_T5Text::DVD_DDP_T5Text() {
    data_.fill(ddp::kBlank);
    ddp::PutText(data_, {0, 8}, "DVDVideo");
    // Lands at the start of the media type field, whose other 12 bytes stay blank; Fill replaces
    // it only when a media type is given.
    ddp::PutText(data_, {408, 4}, "Tape");
}

void DVD_DDP_T5Text::Fill(const Image::T5Text& text) {
    if (!text.IsValid()) return;
    PutGiven(data_, kContentId, text.GetContentId());
    PutGiven(data_, kDiskId, text.GetDiskId());
    PutGiven(data_, kTitleName, text.GetTitleName());
    PutGiven(data_, kCustomerId, text.GetCustomerId());
    PutGiven(data_, kAuthoringId, text.GetAuthoringId());
    PutGiven(data_, kAuthoringDate, text.GetAuthoringDate());
    // Unlike the texts, the numbers are written even when they are 0, so Fill leaves no blanks
    // here.
    PutPrinted(data_, kMaximumDiscSetNumber, static_cast<std::int32_t>(text.GetMaximumDiscSetNumber()));
    PutPrinted(data_, kDiscSetNumber, static_cast<std::int32_t>(text.GetDiscSetNumber()));
    PutGiven(data_, kMediaType, text.GetMediaType());
    const std::string memo = text.GetMemo();
    PutPrinted(data_, kMemoLength, static_cast<std::int32_t>(memo.size()));
    PutGiven(data_, kMemo, memo);
    filled_ = true;
}

// Exactly 16 characters are copied, which leaves out the literal's closing zero byte.
DVD_DDP_VOBTable::DVD_DDP_VOBTable() : data_(kSize) { std::copy_n(kVobTableHead, kRowSize, data_.begin()); }

void DVD_DDP_VOBTable::Fill(const EditorArray<Image::VobTable>& rows) {
    const std::size_t count = rows.Size();
    if (count == 0) return;
    // The most rows and the head take 1,198 × 16 = 19,168 bytes, and their padded length of 19,456
    // is just the size of the buffer.
    if (count > kMostRows) QK_X::Throw(msg::kInvalidSectorCount);
    std::size_t i = 0;
    for (const Image::VobTable& row : rows) {
        // The increment comes first, so the first row goes to byte 16, behind the head.
        std::uint8_t* entry = data_.data() + kRowSize * ++i;
        entry[0] = kRowInUse;
        entry[1] = static_cast<std::uint8_t>(row.GetVTSNumber());
        entry[2] = static_cast<std::uint8_t>(row.GetVCPRMAI());
        StoreBigEndian(entry + 8, row.GetStartAddress());
        StoreBigEndian(entry + 12, row.GetEndAddress());
    }
    entries_ = count;
    filled_ = true;
}

std::int32_t DVD_DDP_VOBTable::GetByteLength() const {
    return entries_ == 0 ? 0 : static_cast<std::int32_t>((entries_ + 1) * kRowSize);
}

// Even an exact multiple gains a kilobyte: 63 rows use 1,024 bytes and give 2,048. An empty table
// gives 1,024.
std::int32_t DVD_DDP_VOBTable::GetPaddedLength() const { return GetByteLength() / 1024 * 1024 + 1024; }

std::span<const std::uint8_t, DVD_DDP_VOBTable::kRowSize> DVD_DDP_VOBTable::GetRow(std::int32_t i) const {
    // The caller keeps `i` below the entry count; -1 gives offset 0, and 0 gives offset 16.
    return std::span(data_).subspan(kRowSize * (i + 1)).first<kRowSize>();
}

DVD_DDP_LeadinControl::DVD_DDP_LeadinControl() : buffer_(kBufferSize) {}

void DVD_DDP_LeadinControl::Build(const disc& layout) {
    with_cpr_mai_ = layout.with_cpr_mai;
    // An earlier call may have used the other layout, so none of its bytes may remain.
    std::ranges::fill(buffer_, 0);

    std::uint8_t* information = buffer_.data() + kInformation;
    const std::uint8_t layers_field = layout.two_layers ? 1 : 0;
    information[0] = kBookTypeAndVersion;
    // 8 cm gives 0x12 and 12 cm gives 0x02.
    information[1] = static_cast<std::uint8_t>((layout.eight_cm ? 1 : 0) << 4 | kMaximumRate);
    // Two layers on an opposite track path give 0x20 | 0x10 | 0x01 = 0x31, on a parallel one 0x21;
    // a single layer without the path bit gives 0x01.
    information[2] = static_cast<std::uint8_t>(layers_field << 5 |
                                               (layout.opposite_track_path ? kTrackPathBit : 0) | kLayerType);
    // Two layers are recorded at the higher linear density of 0.293 um a bit.
    information[3] = static_cast<std::uint8_t>(layers_field << 4);
    // Each sector number takes three bytes, high byte first, so 0x30000 is stored as 03 00 00. The
    // bytes at 4, 8 and 12 stay zero.
    StoreBigEndian<std::uint32_t, 3>(information + 5, kDataZoneStart);
    StoreBigEndian<std::uint32_t, 3>(information + 9, layout.last_data_sector);
    StoreBigEndian<std::uint32_t, 3>(information + 13, layout.last_layer0_sector);

    if (!with_cpr_mai_) return;
    // The first two sectors of the block carry no protection marks.
    for (std::size_t sector = 2; sector < kSectors; ++sector) {
        // Sector 2, the first to be marked, begins at 2 × 2,054 = 4,108.
        std::uint8_t* cpr_mai = buffer_.data() + sector * (kSectorSize + kCprMaiSize);
        cpr_mai[0] = layout.protection_system_type;
        cpr_mai[5] = layout.region_control;
    }
}

std::span<const std::uint8_t> DVD_DDP_LeadinControl::GetData() const {
    if (with_cpr_mai_) return std::span(buffer_).first(kBlockWithCprMai);
    // Skips the 6 bytes in front, which only the layout with CPR_MAI uses.
    return std::span(buffer_).subspan(kInformation, kPlainBlock);
}

// Reads the bit back from the block itself, so the answer is false until Build has run for an
// opposite track path.
bool DVD_DDP_LeadinControl::IsOppositeTrackPath() const { return buffer_[kInformation + 2] & kTrackPathBit; }
