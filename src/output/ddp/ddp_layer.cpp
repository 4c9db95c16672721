/*
 * Ties together one layer's identifier, map entries, sector range and lead-in control block, and
 * formats the date of the master. The constructor gives each entry its stream name and type, and
 * callers fill in the rest. BuildLeadinControl reads the identifier, the control entry and the end
 * sector, so it comes after them and must run again when one of them changes.
 */
#include "output/ddp/ddp_layer.h"

#include "core/errors/ddp_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/string_printf.h"

namespace {

constexpr std::uint32_t kSectorNumberMask = 0xFFFFFF;

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Zeller's rule, for the Gregorian calendar: 0 is Sunday.
int DayOfWeek(const platform::CalendarTime& time) {
    int year = time.year;
    int month = time.month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month < 3) {
        month += 12;
        --year;
    }
    // For December 29 2026 the sum is 29 + 33 + 2026 + 506 - 20 + 5 = 2579, which leaves 3 when
    // Saturday is 0. Adding 6 turns that into 2, Tuesday.
    const int saturday_based =
        (time.day + 13 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
    return (saturday_based + 6) % 7;
}

}  // namespace

std::string FormatMasterDate(const platform::CalendarTime& time, bool with_time) {
    // Month 1 gives index 0 and month 12 gives index 11.
    std::string text = StringPrintf("%s, %s %02d %d", kDayNames[DayOfWeek(time)],
                                    kMonthNames[(time.month + 11) % 12], time.day, time.year);
    if (with_time) {
        // Hours 0 and 12 both give 12, and hour 13 gives 1.
        const int hour12 = (time.hour + 11) % 12 + 1;
        text += StringPrintf(", %02d:%02d %s", hour12, time.minute, time.hour < 12 ? "AM" : "PM");
    }
    return text;
}

DDP_DVD_TapeDescriptor::DDP_DVD_TapeDescriptor(DVD_DDPPackage* package) : package_(package) {
    vob_table_.SetIdentifier("VOBTBL.DAT");
    vob_table_.SetType(DDPMS_DescriptorAcc::kVobTable);
    text_.SetIdentifier("T5TXT.DAT");
    text_.SetType(DDPMS_DescriptorAcc::kText);
    control_.SetIdentifier("CONTROL.DAT");
    control_.SetType(DDPMS_DescriptorAcc::kControl);
    control_.SetSectorCount(kControlSectors);
    control_.SetStart(kControlStart, true);
    main_.SetIdentifier("IMAGE.DAT");
    main_.SetType(DDPMS_DescriptorAcc::kMain);
}

void DDP_DVD_TapeDescriptor::CopyDescriptors(const DDP_DVD_TapeDescriptor& other) {
    package_ = other.package_;
    // Copying goes record by record, so each entry stays the one built on this layer's own
    // identifier. The start sector is not taken over; SetStartSector afterwards sets it and the
    // main entry together.
    identifier_.SetRecord(other.identifier_.GetRecord());
    vob_table_.SetRecord(other.vob_table_.GetRecord());
    text_.SetRecord(other.text_.GetRecord());
    control_.SetRecord(other.control_.GetRecord());
    main_.SetRecord(other.main_.GetRecord());
}

void DDP_DVD_TapeDescriptor::SetStartSector(std::uint32_t sector) {
    start_sector_ = sector;
    main_.SetStart(sector, false);
}

std::uint32_t DDP_DVD_TapeDescriptor::GetSectorCount(bool opposite) const {
    // The end sector is part of the layer: 0x30000 to 0x3000F makes 16 sectors.
    if (!opposite) return end_sector_ - start_sector_ + 1;
    // Complements run the other way, so the end is taken from the start. From 0xDD0000 to 0xFCFFFF
    // this is 0x22FFFF - 0x30000 + 1 = 0x200000. The mask drops bits above the 24 of a sector
    // number.
    return ((start_sector_ ^ kSectorNumberMask) & kSectorNumberMask) -
           ((end_sector_ ^ kSectorNumberMask) & kSectorNumberMask) + 1;
}

void DDP_DVD_TapeDescriptor::BuildLeadinControl(bool opposite_track_path, std::uint32_t layer0_end,
                                                std::uint32_t layer1_end) {
    DVD_DDP_LeadinControl::disc layout;
    switch (control_.GetSectorSize()) {
        case 2048: layout.with_cpr_mai = false; break;
        case 2054: layout.with_cpr_mai = true; break;
        // This throw and the next come before Build, so a failure leaves the earlier block in
        // place.
        default: QK_X::Throw(msg::kUnsupportedSectorSize);
    }
    switch (identifier_.GetDiscSize()) {
        case 1: layout.eight_cm = true; break;
        case 2: layout.eight_cm = false; break;
        default: QK_X::Throw(msg::kInvalidDiskSize);
    }
    layout.two_layers = identifier_.GetLayerCount() == 2;
    layout.opposite_track_path = opposite_track_path;
    // On an opposite track path the data ends on layer 1, whichever layer this is. Otherwise the
    // layer's own end sector counts and both arguments go unused.
    layout.last_data_sector = opposite_track_path ? layer1_end : end_sector_;
    layout.last_layer0_sector = opposite_track_path ? layer0_end : 0;
    layout.protection_system_type = identifier_.GetProtectionSystemType();
    layout.region_control = identifier_.GetRegionControl();
    leadin_.Build(layout);
}
