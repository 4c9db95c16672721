/*
 * Answers the MMC commands of a simulated optical drive. Serve takes the mutex and passes each
 * opcode to a handler that reads or changes the state of the loaded disc, while written blocks go
 * to a file in the model's folder, with a cue sheet beside it for a CD. Parameters sent by one
 * command are kept and shape later ones: the write page sets the size of a CD block, and the last
 * cue sheet sent lays out the tracks. Handlers run with the mutex held, so they must not call
 * functions such as Load or HasMedium, which lock it themselves.
 */
#include "support/drives/mmc_drive_model.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace drives {
namespace {

constexpr std::uint32_t kDvdBlocks = 2298496;
// A CD's lead-out may start at 79:59:74 at the latest; its blocks count from 00:02:00.
constexpr std::uint32_t kCdLeadOutStart = (79 * 60 + 59) * 75 + 74;
// 79:59:74 is frame 359999; less the two seconds, or 150 frames, before block 0, that leaves
// 359849 blocks.
constexpr std::uint32_t kCdBlocks = kCdLeadOutStart - 150;
constexpr std::uint32_t kSpeedUnchanged = 0xFFFF;

enum Opcode : std::uint8_t {
    kTestUnitReady = 0x00,
    kRequestSense = 0x03,
    kFormatUnit = 0x04,
    kInquiry = 0x12,
    kModeSense6 = 0x1A,
    kStartStop = 0x1B,
    kPreventAllow = 0x1E,
    kReadFormatCapacities = 0x23,
    kReadCapacity = 0x25,
    kRead10 = 0x28,
    kWrite10 = 0x2A,
    kSynchronizeCache = 0x35,
    kGetConfiguration = 0x46,
    kReadDiscInformation = 0x51,
    kReadTrackInformation = 0x52,
    kReserveTrack = 0x53,
    kModeSelect10 = 0x55,
    kModeSense10 = 0x5A,
    kCloseTrackSession = 0x5B,
    kSendCueSheet = 0x5D,
    kBlank = 0xA1,
    kGetPerformance = 0xAC,
    kReadDvdStructure = 0xAD,
    kSetCdSpeed = 0xBB,
    kSendDvdStructure = 0xBF,
    kVendorWrite = 0xF0,
};

bool IsRewritable(Medium medium) {
    return medium == Medium::CdRw || medium == Medium::DvdRam || medium == Medium::DvdMinusRwSequential ||
           medium == Medium::DvdPlusRw;
}

// Media that are written in place, so that they read back at once.
bool IsOverwritable(Medium medium) { return medium == Medium::DvdRam || medium == Medium::DvdPlusRw; }

// Pads with spaces and cuts at the width, so that the fields after it keep their fixed places.
void AppendText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : ' ');
}

// Puts four bytes before the body: the code, a flag byte whose lowest bit says current, and the
// body's length. That length is one byte, so a body can have 255 bytes at most.
std::vector<std::uint8_t> Feature(std::uint16_t code, bool current, std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> feature(4);
    Put16(feature.data(), code);
    feature[2] = current ? 1 : 0;
    feature[3] = static_cast<std::uint8_t>(body.size());
    feature.insert(feature.end(), body.begin(), body.end());
    return feature;
}

}  // namespace

MmcDriveModel::MmcDriveModel(std::string folder, MmcDriveTraits traits)
    : folder_(std::move(folder)), traits_(std::move(traits)) {
    // Starts at the last listed speed, the same one that SetSpeed goes back to; 0 without a list.
    current_speed_ = traits_.write_speeds.empty() ? 0 : traits_.write_speeds.back();
}

void MmcDriveModel::Load(Medium medium, std::uint32_t recorded_blocks, bool write_protected) {
    const std::scoped_lock lock(mutex_);
    // A disc loaded with recorded blocks counts as closed. Its file still starts empty, so those
    // blocks read as zeros.
    disc_ = Disc{.medium = medium,
                 .recorded_blocks = recorded_blocks,
                 .closed = recorded_blocks > 0,
                 .write_protected = write_protected};
    tray_open_ = false;
    ejected_.reset();
    // Comes after disc_ is set, because the path depends on the medium: .bin for a CD, .img
    // otherwise.
    std::remove(MediumPath().c_str());
    std::remove(CueSheetPath().c_str());
    std::ofstream(MediumPath(), std::ios::binary);
}

// Forgets the disc, unlike an eject: closing the tray afterwards brings in only what PutInTray has
// laid there.
void MmcDriveModel::Remove() {
    const std::scoped_lock lock(mutex_);
    disc_.reset();
    ejected_.reset();
    tray_open_ = true;
}

void MmcDriveModel::PutInTray(Medium medium) {
    const std::scoped_lock lock(mutex_);
    // Takes effect at the next load command, if the drive is empty then. The disc ejected earlier
    // is dropped in its favour.
    in_tray_ = medium;
    ejected_.reset();
}

bool MmcDriveModel::HasMedium() const {
    const std::scoped_lock lock(mutex_);
    return disc_.has_value();
}

std::string MmcDriveModel::MediumPath() const { return folder_ + (IsCd() ? "/medium.bin" : "/medium.img"); }
std::string MmcDriveModel::CueSheetPath() const { return folder_ + "/medium.cue"; }

std::uint32_t MmcDriveModel::RecordedBlocks() const {
    const std::scoped_lock lock(mutex_);
    return disc_ ? disc_->recorded_blocks : 0;
}

std::uint32_t MmcDriveModel::CapacityBlocks() const { return IsCd() ? kCdBlocks : kDvdBlocks; }

std::vector<std::vector<std::uint8_t>> MmcDriveModel::ParametersOf(std::uint8_t opcode) const {
    const std::scoped_lock lock(mutex_);
    const auto found = parameters_.find(opcode);
    return found == parameters_.end() ? std::vector<std::vector<std::uint8_t>>{} : found->second;
}

bool MmcDriveModel::IsCd() const {
    return disc_ && (disc_->medium == Medium::CdR || disc_->medium == Medium::CdRw);
}

// With block type 0 a CD takes raw sectors of 2352 bytes. A DVD block has 2048 whatever the write
// page says.
std::uint32_t MmcDriveModel::BlockSize() const { return IsCd() && data_block_type_ == 0 ? 2352 : 2048; }

Answer MmcDriveModel::Serve(const Command& command) {
    // One lock for all handlers. Handle has let go of this mutex before it calls here.
    const std::scoped_lock lock(mutex_);
    switch (command.opcode()) {
        case kInquiry: return Inquiry();
        case kTestUnitReady: return NotReadyUnlessLoaded();
        // Eighteen zero bytes report no error; a failing command carries its sense data in its own
        // answer.
        case kRequestSense: return Answer::Good(std::vector<std::uint8_t>(18));
        case kModeSense6:
        case kModeSense10: return ModeSense(command);
        case kModeSelect10: return ModeSelect(command);
        case kGetConfiguration: return GetConfiguration(command);
        case kSetCdSpeed: return SetSpeed(command);
        case kGetPerformance: return Performance();
        case kStartStop: return StartStop(command);
        case kPreventAllow: return Answer::Good();
        case kReadDiscInformation: return disc_ ? DiscInformation() : NotReadyUnlessLoaded();
        case kReadTrackInformation: return disc_ ? TrackInformation() : NotReadyUnlessLoaded();
        case kReadCapacity: return disc_ ? ReadCapacity() : NotReadyUnlessLoaded();
        case kRead10: return Read(command);
        case kWrite10: return Write(command);
        case kSynchronizeCache: return Synchronize();
        case kReserveTrack:
            if (!disc_) return NotReadyUnlessLoaded();
            // The size of the reservation in blocks, which Synchronize later compares with what
            // has been written.
            disc_->reserved_blocks = Get32(&command.cdb[5]);
            return Answer::Good();
        case kCloseTrackSession:
            if (!disc_) return NotReadyUnlessLoaded();
            if (IsCd()) WriteCueSheet();
            disc_->closed = true;
            return Answer::Good();
        case kBlank:
        case kFormatUnit: return Erase();
        case kReadDvdStructure: return ReadStructure(command);
        case kReadFormatCapacities: return FormatCapacities();
        case kSendDvdStructure:
        case kSendCueSheet:
        // Each parameter list is kept under its opcode in order of arrival, for ParametersOf and,
        // with cue sheets, for WriteCueSheet.
        case kVendorWrite: parameters_[command.opcode()].push_back(command.data_out); return Answer::Good();
        // Illegal request, invalid operation code.
        default: return Answer::Check(5, 0x20, 0);
    }
}

Answer MmcDriveModel::Inquiry() const {
    // The 31 counts the bytes after it: 3 here, then 8 + 16 + 4 of text, so the answer has 36
    // bytes.
    std::vector<std::uint8_t> data = {traits_.peripheral_type, 0x80, 0x05, 0x32, 31, 0, 0, 0};
    AppendText(data, traits_.vendor, 8);
    AppendText(data, traits_.product, 16);
    AppendText(data, traits_.revision, 4);
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::NotReadyUnlessLoaded() const {
    if (disc_) return Answer::Good();
    // Not ready, medium not present; the qualifier tells an open tray (2) from a closed one (1).
    return Answer::Check(2, 0x3A, tray_open_ ? 2 : 1);
}

Answer MmcDriveModel::ModeSense(const Command& command) const {
    const bool ten = command.opcode() == kModeSense10;
    // Drops the two page control bits, so that current, default and changeable values all get the
    // same page.
    const std::uint8_t page = command.cdb[2] & 0x3F;
    std::vector<std::uint8_t> body;
    if (page == 0x2A) {
        // The page length leaves out the page's first two bytes, hence the 2.
        body.assign(2 + traits_.capabilities_page_length, 0);
        body[0] = 0x2A;
        body[1] = traits_.capabilities_page_length;
        body[3] = traits_.capabilities_write_bits;
        // The longer layout of this page has the current write speed at byte 28, the shorter one
        // at byte 20. A page too short for the field goes without it: length 18 makes 20 bytes,
        // and the speed would need 22.
        const std::size_t at = traits_.capabilities_page_length > 24 ? 28 : 20;
        if (body.size() >= at + 2) Put16(&body[at], current_speed_);
    } else if (page == 0x05) {
        body = write_page_.empty() ? std::vector<std::uint8_t>{0x05, 0x32, 0, 0, 0, 0, 0, 0, 8} : write_page_;
        // 0x32 is 50, and with the two bytes before it the page has 52. A page that the host
        // selected is cut or filled with zeros to that size.
        body.resize(52);
    } else {
        return Answer::Check(5, 0x24, 0);
    }
    // The length field does not count itself. Of the 8-byte header 6 bytes are added, of the
    // 4-byte one 3.
    std::vector<std::uint8_t> data(ten ? 8 : 4);
    if (ten) {
        Put16(data.data(), static_cast<std::uint32_t>(body.size() + 6));
    } else {
        data[0] = static_cast<std::uint8_t>(body.size() + 3);
    }
    data.insert(data.end(), body.begin(), body.end());
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::ModeSelect(const Command& command) {
    // A header of eight bytes comes before the page, and at least nine bytes of page have to
    // follow, which also makes the read of byte 4 below valid.
    if (command.data_out.size() < 8 + 9) return Answer::Check(5, 0x1A, 0);
    write_page_.assign(command.data_out.begin() + 8, command.data_out.end());
    // From here on BlockSize, and so the size check in Write, follows this type.
    data_block_type_ = write_page_[4] & 0x0F;
    return Answer::Good();
}

Answer MmcDriveModel::GetConfiguration(const Command& command) const {
    if (traits_.refuses_get_configuration) return Answer::Check(5, 0x20, 0);
    const std::uint8_t request = command.cdb[1] & 3;
    const std::uint16_t start = static_cast<std::uint16_t>(Get16(&command.cdb[2]));
    const std::uint16_t current = disc_ ? static_cast<std::uint16_t>(disc_->medium) : 0;

    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> features;
    std::vector<std::uint8_t> profiles;
    for (const std::uint16_t profile : traits_.profiles) {
        profiles.insert(profiles.end(),
                        {static_cast<std::uint8_t>(profile >> 8), static_cast<std::uint8_t>(profile),
                         static_cast<std::uint8_t>(profile == current), 0});
    }
    // The features are added in ascending order of code, and the answer keeps that order.
    features.emplace_back(0x0000, Feature(0x0000, true, profiles));
    // Write protection is current for a disc that has it on.
    features.emplace_back(0x0004, Feature(0x0004, disc_ && disc_->write_protected, {0, 0, 0, 0}));
    features.emplace_back(0x001F, Feature(0x001F, disc_ && !IsCd(), {0, 0, 0, 0}));
    features.emplace_back(0x0023, Feature(0x0023, disc_ && IsRewritable(disc_->medium), {}));
    features.emplace_back(0x002D, Feature(0x002D, IsCd(), {0, 0, 0, 0}));
    features.emplace_back(0x002F, Feature(0x002F, disc_ && !IsCd(), {0x4C, 0, 0, 0}));
    if (!traits_.vendor_feature_speeds.empty()) {
        // Eight bytes of the vendor's own, then the lists of write speeds and of performances, and a third.
        std::vector<std::uint8_t> body(8);
        for (int list = 0; list < 3; ++list) {
            const auto& speeds = list < 2 ? traits_.vendor_feature_speeds : std::vector<std::uint32_t>{};
            body.push_back(0);
            body.push_back(static_cast<std::uint8_t>(speeds.size()));
            // An entry is 0, 1 and the low 16 bits of the speed, high byte first: 1385 becomes 00
            // 01 05 69.
            for (const std::uint32_t speed : speeds) {
                body.insert(body.end(),
                            {0, 1, static_cast<std::uint8_t>(speed >> 8), static_cast<std::uint8_t>(speed)});
            }
        }
        features.emplace_back(0xFFDE, Feature(0xFFDE, true, body));
    }

    std::vector<std::uint8_t> data(8);
    Put16(&data[6], current);
    for (const auto& [code, feature] : features) {
        const bool is_current = feature[2] & 1;
        // Request type 2 wants the one feature asked for. The other types take those from the
        // start code on, and type 1 only the current ones: type 0 from 0x0020 begins with 0x0023.
        if ((request == 2 && code != start) || code < start || (request == 1 && !is_current)) continue;
        data.insert(data.end(), feature.begin(), feature.end());
    }
    // The length does not count its own four bytes, so an answer without features says 4.
    Put32(data.data(), static_cast<std::uint32_t>(data.size() - 4));
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::SetSpeed(const Command& command) {
    const std::uint32_t asked = Get16(&command.cdb[4]);
    // 0xFFFF goes back to the last listed speed. A drive without a list accepts any request and
    // changes nothing.
    if (traits_.write_speeds.empty() || asked == kSpeedUnchanged) {
        if (!traits_.write_speeds.empty()) current_speed_ = traits_.write_speeds.back();
        return Answer::Good();
    }
    // Takes the nearest listed speed and does not refuse: with 4 and 8 listed, 7 gives 8, and 6
    // gives whichever comes first. The smaller value is always subtracted from the larger, since
    // unsigned values would wrap.
    current_speed_ = *std::ranges::min_element(traits_.write_speeds, {}, [asked](std::uint32_t speed) {
        return speed > asked ? speed - asked : asked - speed;
    });
    return Answer::Good();
}

Answer MmcDriveModel::Performance() const {
    // A performance of 0 makes the drive refuse the command as unknown.
    if (traits_.performance == 0) return Answer::Check(5, 0x20, 0);
    std::vector<std::uint8_t> data(24);
    Put32(&data[0], 20);
    // The one descriptor has the same performance at its start and its end, so the curve is flat.
    Put32(&data[12], traits_.performance);
    Put32(&data[20], traits_.performance);
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::StartStop(const Command& command) {
    const bool load_or_eject = command.cdb[4] & 2;
    const bool start = command.cdb[4] & 1;
    // Starting or stopping the spindle alone changes nothing in the model.
    if (!load_or_eject) return Answer::Good();
    if (start) {
        tray_open_ = false;
        // A disc laid in the tray goes before one that was ejected. It comes in blank, with a new
        // empty file, while the ejected disc returns with its state and keeps its file.
        if (in_tray_ && !disc_) {
            disc_ = Disc{.medium = *in_tray_};
            in_tray_.reset();
            std::remove(MediumPath().c_str());
            std::ofstream(MediumPath(), std::ios::binary);
        } else if (ejected_ && !disc_) {
            disc_ = std::move(ejected_);
            ejected_.reset();
        }
    } else {
        tray_open_ = true;
        // The disc stays in the open tray, and comes back in when the tray closes.
        if (disc_) ejected_ = std::move(disc_);
        // Moving out of an optional leaves it holding a moved-from value, so it has to be reset
        // before the drive counts as empty.
        disc_.reset();
    }
    return Answer::Good();
}

Answer MmcDriveModel::DiscInformation() const {
    std::vector<std::uint8_t> data(34);
    Put16(data.data(), 32);
    const bool blank = disc_->recorded_blocks == 0;
    // Disc status is 0 for empty, 1 for appendable and 2 for complete; the last session uses 0, 1
    // and 3. A closed CD-RW gives 2 | 3 << 2 | 0x10 = 0x1E.
    const std::uint8_t status = blank ? 0 : (disc_->closed ? 2 : 1);
    const std::uint8_t last_session = blank ? 0 : (disc_->closed ? 3 : 1);
    data[2] =
        static_cast<std::uint8_t>(status | last_session << 2 | (IsRewritable(disc_->medium) ? 0x10 : 0));
    data[3] = 1;
    data[4] = 1;
    data[5] = 1;
    data[6] = 1;
    // A DVD+RW that holds anything has been formatted, in full.
    if (disc_->medium == Medium::DvdPlusRw && !blank) data[7] = 3;
    if (IsCd()) {
        // Turned back from frames into minutes, seconds and frames: 359999 gives 79, 59 and 74.
        const std::uint32_t lead_out = kCdLeadOutStart;
        data[21] = static_cast<std::uint8_t>(lead_out / 75 / 60);
        data[22] = static_cast<std::uint8_t>(lead_out / 75 % 60);
        data[23] = static_cast<std::uint8_t>(lead_out % 75);
    }
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::TrackInformation() const {
    std::vector<std::uint8_t> data(36);
    Put16(data.data(), 34);
    data[2] = 1;
    data[3] = 1;
    const bool open = !disc_->closed;
    // Reserved track (RT), blank track, and data mode 1.
    data[6] = static_cast<std::uint8_t>((disc_->reserved_blocks != 0 ? 0x80 : 0) |
                                        (disc_->recorded_blocks == 0 ? 0x40 : 0) | 0x01);
    data[7] = open ? 0x01 : 0;  // next writable address valid
    const std::uint32_t capacity = CapacityBlocks();
    Put32(&data[8], 0);
    // Writing goes on right after the recorded blocks, and the rest is free. An open DVD with 1000
    // blocks reports 1000 here and 2297496 free; a closed disc reports 0 for both.
    Put32(&data[12], open ? disc_->recorded_blocks : 0);
    Put32(&data[16], open ? capacity - disc_->recorded_blocks : 0);
    Put32(&data[24], open ? capacity : disc_->recorded_blocks);
    // The address of the last recorded block; a blank disc gives 0, as 0 - 1 would wrap.
    Put32(&data[28], disc_->recorded_blocks == 0 ? 0 : disc_->recorded_blocks - 1);
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::ReadCapacity() const {
    std::vector<std::uint8_t> data(8);
    // Media written in place report their full capacity however little has been written, the
    // others only what is recorded. The answer is the last block's address, one less than the
    // count.
    const std::uint32_t blocks = IsOverwritable(disc_->medium) ? CapacityBlocks() : disc_->recorded_blocks;
    Put32(&data[0], blocks == 0 ? 0 : blocks - 1);
    Put32(&data[4], 2048);
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::Read(const Command& command) const {
    if (!disc_) return NotReadyUnlessLoaded();
    const std::uint32_t first = Get32(&command.cdb[2]);
    const std::uint32_t count = Get16(&command.cdb[7]);
    const std::uint32_t readable = IsOverwritable(disc_->medium) ? CapacityBlocks() : disc_->recorded_blocks;
    // A read may end exactly at the limit: with 100 readable blocks, 10 from block 90 pass and 10
    // from block 91 are out of range.
    if (first + count > readable) return Answer::Check(5, 0x21, 0);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count) * 2048);
    // The buffer starts as zeros, so whatever the file does not reach reads as zeros.
    const int file = open(MediumPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        (void)!pread(file, data.data(), data.size(), static_cast<off_t>(first) * 2048);
        close(file);
    }
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::Write(const Command& command) {
    if (!disc_) return NotReadyUnlessLoaded();
    if (disc_->write_protected) return Answer::Check(7, 0x27, 0);
    // Signed, because the pregap of a CD has negative addresses: 0xFFFFFF6A is -150.
    const std::int32_t first = static_cast<std::int32_t>(Get32(&command.cdb[2]));
    const std::uint32_t size = BlockSize();
    const std::uint32_t count = Get16(&command.cdb[7]);
    // The data has to fit the block size in force: 16 blocks are 37632 bytes at 2352 each, 32768
    // at 2048.
    if (command.data_out.size() != static_cast<std::size_t>(count) * size) return Answer::Check(5, 0x24, 0);
    if (first + static_cast<std::int64_t>(count) > CapacityBlocks()) return Answer::Check(5, 0x21, 0);
    // The pregap of a CD is written before block 0; the bin keeps the sectors from block 0 on.
    const std::int64_t skipped = first < 0 ? std::min<std::int64_t>(-first, count) : 0;
    // A write of 16 blocks at -10 skips 10 and stores the other 6 from block 0, so the disc then
    // has at least 6 recorded blocks.
    const std::int64_t start = first + skipped;
    // Opened without O_CREAT, since loading the disc has made the file; if it cannot be opened,
    // the host gets a write error.
    const int file = open(MediumPath().c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0) return Answer::Check(3, 0x0C, 0);
    (void)!pwrite(file, command.data_out.data() + skipped * size,
                  static_cast<std::size_t>(count - skipped) * size, static_cast<off_t>(start) * size);
    close(file);
    // The furthest end counts, so writing early blocks again does not shrink the disc. Any write
    // also leaves the disc open until it is closed again.
    disc_->recorded_blocks =
        std::max<std::uint32_t>(disc_->recorded_blocks, static_cast<std::uint32_t>(start + count - skipped));
    disc_->closed = false;
    return Answer::Good();
}

Answer MmcDriveModel::Erase() {
    if (!disc_) return NotReadyUnlessLoaded();
    // Write-once media are refused, and keep their contents.
    if (!IsRewritable(disc_->medium)) return Answer::Check(5, 0x30, 5);
    // Reports success while the recorded blocks, the closed state and the file stay as they were.
    if (erase_keeps_contents_) return Answer::Good();
    disc_->recorded_blocks = 0;
    disc_->closed = false;
    std::ofstream(MediumPath(), std::ios::binary | std::ios::trunc);
    return Answer::Good();
}

Answer MmcDriveModel::ReadStructure(const Command& command) const {
    if (!disc_) return NotReadyUnlessLoaded();
    const std::uint8_t format = command.cdb[7];
    // Format 0xC0 asks for the write protection status and gets 4 bytes after the 4-byte header.
    // Any other format gets 2048 zeros after it.
    std::vector<std::uint8_t> data(format == 0xC0 ? 8 : 2052);
    Put16(data.data(), static_cast<std::uint32_t>(data.size() - 2));
    if (format == 0xC0 && disc_->write_protected) data[4] = 0x04;
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::FormatCapacities() const {
    if (!disc_) return NotReadyUnlessLoaded();
    std::vector<std::uint8_t> data(12);
    // The list holds one descriptor of eight bytes.
    data[3] = 8;
    Put32(&data[4], CapacityBlocks());
    data[8] = disc_->recorded_blocks == 0 ? 0x01 : 0x02;  // unformatted or formatted
    Put16(&data[10], 2048);
    return Answer::Good(std::move(data));
}

Answer MmcDriveModel::Synchronize() {
    if (disc_ && IsCd()) WriteCueSheet();
    // A DVD-R or DVD-RW written at once closes when its reserved track is full and the cache is written out.
    const bool minus =
        disc_ && (disc_->medium == Medium::DvdMinusR || disc_->medium == Medium::DvdMinusRwSequential);
    // Without a reservation a flush never closes the disc. With 1000 blocks reserved, a flush
    // after 999 leaves it open and one after 1000 closes it.
    if (minus && disc_->reserved_blocks != 0 && disc_->recorded_blocks >= disc_->reserved_blocks)
        disc_->closed = true;
    return Answer::Good();
}

void MmcDriveModel::WriteCueSheet() const {
    std::ofstream cue(CueSheetPath(), std::ios::trunc);
    // Only the file's name goes into the sheet, as both files lie in the same folder.
    const std::string bin = MediumPath().substr(MediumPath().find_last_of('/') + 1);
    const char* mode = BlockSize() == 2352 ? "MODE2/2352" : "MODE1/2048";
    cue << "FILE \"" << bin << "\" BINARY\n";
    const auto sheets = parameters_.find(kSendCueSheet);
    // Without a cue sheet from the host, the whole bin is one track that starts at 0.
    if (sheets == parameters_.end() || sheets->second.empty()) {
        cue << "  TRACK 01 " << mode << "\n    INDEX 01 00:00:00\n";
        return;
    }
    // The tracks as the last cue sheet sent lays them out, eight bytes an entry: times count from the first
    // pregap, and the bin starts 150 blocks later.
    const std::vector<std::uint8_t>& sheet = sheets->second.back();
    int track = 0;
    for (std::size_t at = 0; at + 8 <= sheet.size(); at += 8) {
        const int number = sheet[at + 1];
        // The lead-in has number 0 and the lead-out 0xAA, which is 170; neither is a track.
        if (number < 1 || number > 99) continue;
        const int frames = (sheet[at + 5] * 60 + sheet[at + 6]) * 75 + sheet[at + 7] - 150;
        // A track has an entry for each index, so its TRACK line is written only when the number
        // changes.
        if (number != track) {
            track = number;
            char line[32];
            std::snprintf(line, sizeof line, "  TRACK %02d ", number);
            cue << line << mode << "\n";
        }
        // An index in the first pregap lies before the start of the bin and gets no line, though
        // its TRACK line is already written.
        if (frames < 0) continue;
        char line[40];
        // A minute has 60 * 75 = 4500 frames, so 4650 frames are written as 01:02:00.
        std::snprintf(line, sizeof line, "    INDEX %02d %02d:%02d:%02d\n", sheet[at + 2], frames / 4500,
                      frames / 75 % 60, frames % 75);
        cue << line;
    }
}

}  // namespace drives
