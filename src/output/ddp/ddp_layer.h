#pragma once

#include <cstdint>
#include <string>

#include "output/ddp/ddp_data_streams.h"
#include "output/ddp/ddp_identifier.h"
#include "output/ddp/ddp_map_entry.h"
#include "platform/calendar.h"

class DVD_DDPPackage;

/// "Tuesday, December 29 2026", and with `with_time` ", 11:05 PM" after it.
std::string FormatMasterDate(const platform::CalendarTime& time, bool with_time);

/// The DDP records of one layer of a DVD master: its identifier, the map entries of its four data streams,
/// its lead-in control data, and the sectors of the disc that it fills.
class DDP_DVD_TapeDescriptor {
public:
    static constexpr std::uint32_t kControlStart = 0x2F200;
    static constexpr std::int32_t kControlSectors = 16;

    explicit DDP_DVD_TapeDescriptor(DVD_DDPPackage* package);
    DDP_DVD_TapeDescriptor(const DDP_DVD_TapeDescriptor&) = delete;
    DDP_DVD_TapeDescriptor& operator=(const DDP_DVD_TapeDescriptor&) = delete;

    /// Takes the package, the identifier and the map entries of `other`, and keeps its own sectors, date and
    /// lead-in control data.
    void CopyDescriptors(const DDP_DVD_TapeDescriptor& other);

    DVD_DDPPackage* GetPackage() const { return package_; }

    std::uint32_t GetStartSector() const { return start_sector_; }
    /// Also the start of the main data stream.
    void SetStartSector(std::uint32_t sector);
    std::uint32_t GetEndSector() const { return end_sector_; }
    void SetEndSector(std::uint32_t sector) { end_sector_ = sector; }
    /// `opposite` for layer 1 of an opposite track path, whose sector numbers are complements.
    std::uint32_t GetSectorCount(bool opposite) const;

    /// When the master was begun, in local time.
    const platform::CalendarTime& GetTimeStamp() const { return time_stamp_; }
    void SetTimeStamp(const platform::CalendarTime& time) { time_stamp_ = time; }
    std::string FormatDate() const { return FormatMasterDate(time_stamp_, false); }
    std::string FormatDateAndTime() const { return FormatMasterDate(time_stamp_, true); }

    /// Whether the identifier has been filled.
    bool HasIdentifier() const { return has_identifier_; }
    void SetHasIdentifier(bool has) { has_identifier_ = has; }

    /// From the records, which must be filled first. The other layer's end sector matters for an opposite
    /// track path.
    void BuildLeadinControl(bool opposite_track_path, std::uint32_t layer0_end, std::uint32_t layer1_end);

    DDPID_DescriptorAcc& Identifier() { return identifier_; }
    const DDPID_DescriptorAcc& Identifier() const { return identifier_; }
    DDPMS_DescriptorAcc& VobTableEntry() { return vob_table_; }
    const DDPMS_DescriptorAcc& VobTableEntry() const { return vob_table_; }
    DDPMS_DescriptorAcc& TextEntry() { return text_; }
    const DDPMS_DescriptorAcc& TextEntry() const { return text_; }
    DDPMS_DescriptorAcc& ControlEntry() { return control_; }
    const DDPMS_DescriptorAcc& ControlEntry() const { return control_; }
    DDPMS_DescriptorAcc& MainEntry() { return main_; }
    const DDPMS_DescriptorAcc& MainEntry() const { return main_; }
    const DVD_DDP_LeadinControl& LeadinControl() const { return leadin_; }

private:
    DVD_DDPPackage* package_;
    std::uint32_t start_sector_ = 0;
    std::uint32_t end_sector_ = 0;
    platform::CalendarTime time_stamp_;
    bool has_identifier_ = true;
    DVD_DDP_LeadinControl leadin_;
    DDPID_DescriptorAcc identifier_;
    DDPMS_DescriptorAcc vob_table_{identifier_};
    DDPMS_DescriptorAcc text_{identifier_};
    DDPMS_DescriptorAcc control_{identifier_};
    DDPMS_DescriptorAcc main_{identifier_};
};
