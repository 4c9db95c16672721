/*
 * Plays a SCSI tape drive on an in-memory list of records and tape marks that is mirrored to a
 * file. Serve takes the mutex, answers what works without a tape, and hands the rest to private
 * methods that rely on the lock being held. The position is an index into the list, in which a
 * mark takes up one place just as a record does. Writes go through Append, which changes the list,
 * and then Save, which brings the file up to date.
 */
#include "support/drives/tape_drive_model.h"

#include <cstdio>
#include <fstream>

namespace drives {
namespace {

enum Opcode : std::uint8_t {
    kTestUnitReady = 0x00,
    kRewind = 0x01,
    kRequestSense = 0x03,
    kRead6 = 0x08,
    kWrite6 = 0x0A,
    kWriteFilemarks = 0x10,
    kSpace = 0x11,
    kInquiry = 0x12,
    kModeSelect6 = 0x15,
    kModeSense6 = 0x1A,
    kLoadUnload = 0x1B,
    kLocate10 = 0x2B,
    kReadPosition = 0x34,
};

// The first two are flags in sense byte 2, beside the sense key; kValidBit sits in byte 0 and says
// that the information field holds a value.
constexpr std::uint8_t kFileMarkBit = 0x80;
constexpr std::uint8_t kIncorrectLengthBit = 0x20;
constexpr std::uint8_t kValidBit = 0x80;

// Reads a big-endian 24-bit field, as CDBs and block descriptors hold them: 00 02 00 gives 512.
std::uint32_t Get24(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
}

// Sense of a position that a command met, with the information field.
Answer PositionMet(std::uint8_t key, std::uint8_t flags, std::uint8_t ascq, std::int32_t information) {
    Answer answer = Answer::Check(key, 0, ascq);
    answer.sense[0] |= kValidBit;
    // The flags are ORed in so that the sense key in the low bits of the same byte survives.
    answer.sense[2] |= flags;
    // A negative count goes out in two's complement, which is how a record longer than the read is
    // reported.
    Put32(&answer.sense[3], static_cast<std::uint32_t>(information));
    return answer;
}

// Writes the low byte first whatever the host's byte order: 512 becomes 00 02 00 00.
void PutLittle(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

}  // namespace

TapeDriveModel::TapeDriveModel(std::string folder, std::string product)
    : folder_(std::move(folder)), product_(std::move(product)) {}

void TapeDriveModel::Load(bool write_protected) {
    const std::scoped_lock lock(mutex_);
    // The stream has to be closed before the rename; left open, it would make Save go on writing
    // to the old tape's file.
    file_.close();
    if (has_tape_) {
        // The number comes from the tapes already kept, so the first one replaced becomes
        // tape.1.tap. The very first Load has nothing to rename.
        const std::string kept = folder_ + "/tape." + std::to_string(unloaded_.size() + 1) + ".tap";
        std::rename(TapePath().c_str(), kept.c_str());
        unloaded_.push_back(kept);
    }
    loaded_ = true;
    has_tape_ = true;
    write_protected_ = write_protected;
    records_.clear();
    position_ = 0;
    // With nothing counted as saved, Save truncates, so a blank tape has an empty file at once.
    saved_ = 0;
    Save();
}

void TapeDriveModel::SetDensity(std::uint8_t density) {
    const std::scoped_lock lock(mutex_);
    density_ = density;
}

bool TapeDriveModel::HasTape() const {
    const std::scoped_lock lock(mutex_);
    return loaded_;
}

std::vector<std::string> TapeDriveModel::UnloadedTapes() const {
    const std::scoped_lock lock(mutex_);
    return unloaded_;
}

std::vector<std::optional<std::vector<std::uint8_t>>> TapeDriveModel::Records() const {
    const std::scoped_lock lock(mutex_);
    return records_;
}

Answer TapeDriveModel::Serve(const Command& command) {
    const std::scoped_lock lock(mutex_);
    if (command.opcode() == kInquiry) {
        std::vector<std::uint8_t> data = {0x01, 0x80, 0x02, 0x02, 31, 0, 0, 0};
        for (const std::string& text : {std::string("QUANTUM"), product_, std::string("1.00")}) {
            // The width follows from what is already there: 8 bytes for the vendor, 16 for the
            // product, 4 for the revision. The total of 36 matches the 31 in byte 4, which counts
            // the bytes after itself. Longer texts are cut, shorter ones padded with spaces.
            const std::size_t width = data.size() == 8 ? 8 : (data.size() == 16 ? 16 : 4);
            for (std::size_t i = 0; i < width; ++i) data.push_back(i < text.size() ? text[i] : ' ');
        }
        return Answer::Good(std::move(data));
    }
    // All zeros means no sense; the sense of a failed command travels in that command's own
    // answer.
    if (command.opcode() == kRequestSense) return Answer::Good(std::vector<std::uint8_t>(18));
    // The drive's settings can be asked for and changed without a tape.
    if (command.opcode() == kModeSense6) return ModeSense(command);
    if (command.opcode() == kModeSelect6) return ModeSelect(command);
    // Everything below needs a tape; without one the answer is "not ready, medium not present".
    if (!loaded_) return Answer::Check(2, 0x3A, 0);
    switch (command.opcode()) {
        case kTestUnitReady: return Answer::Good();
        case kRewind: position_ = 0; return Answer::Good();
        case kModeSense6: return ModeSense(command);
        case kModeSelect6: return ModeSelect(command);
        case kRead6: return Read(command);
        case kWrite6: return Write(command);
        case kWriteFilemarks:
            if (write_protected_) return Answer::Check(7, 0x27, 0);
            for (std::uint32_t i = 0; i < Get24(&command.cdb[2]); ++i) Append(std::nullopt);
            Save();
            return Answer::Good();
        case kSpace: return Space(command);
        case kLoadUnload:
            position_ = 0;
            // Only the flag changes, so Records still shows the tape that was taken out. A later
            // load command cannot bring it back, as the check above refuses it; Load has to be
            // called.
            if (!(command.cdb[4] & 1)) loaded_ = false;
            return Answer::Good();
        case kLocate10:
            // Clamping to the end of the list keeps position_ within what Append can work with.
            position_ = std::min<std::size_t>(Get32(&command.cdb[3]), records_.size());
            return Answer::Good();
        case kReadPosition: return Position();
        default: return Answer::Check(5, 0x20, 0);
    }
}

Answer TapeDriveModel::ModeSense(const Command& command) const {
    const std::uint8_t page = command.cdb[2] & 0x3F;
    const bool no_descriptor = command.cdb[1] & 0x08;
    // Byte 0 is filled in last, once the size is known. Bit 7 of byte 2 reports write protection,
    // and byte 3 is the length of the block descriptor.
    std::vector<std::uint8_t> data = {0, 0, static_cast<std::uint8_t>(write_protected_ ? 0x90 : 0x10),
                                      static_cast<std::uint8_t>(no_descriptor ? 0 : 8)};
    if (!no_descriptor) {
        const std::uint8_t descriptor[8] = {density_,
                                            0,
                                            0,
                                            0,
                                            0,
                                            static_cast<std::uint8_t>(block_length_ >> 16),
                                            static_cast<std::uint8_t>(block_length_ >> 8),
                                            static_cast<std::uint8_t>(block_length_)};
        data.insert(data.end(), descriptor, descriptor + 8);
    }
    if (page == 0x0F) {
        std::vector<std::uint8_t> compression(16);
        compression[0] = 0x0F;
        compression[1] = 0x0E;
        // Bit 6 says that the drive can compress, bit 7 that compression is on. The setting is
        // only stored and reported; it does not alter the records.
        compression[2] = static_cast<std::uint8_t>(0x40 | (compression_ ? 0x80 : 0));
        compression[3] = 0x80;
        Put32(&compression[4], 0x10);
        Put32(&compression[8], 0x10);
        data.insert(data.end(), compression.begin(), compression.end());
    } else if (page == 0x02) {
        // The disconnect-reconnect page, all zeros.
        const std::uint8_t reconnect[16] = {0x02, 0x0E};
        data.insert(data.end(), reconnect, reconnect + 16);
    } else if (page != 0) {
        return Answer::Check(5, 0x24, 0);
    }
    data.resize(std::max<std::size_t>(data.size(), command.transfer_length), 0);
    // The length leaves out its own byte but counts the padding, so it must follow the resize: 12
    // bytes padded to 28 report 27.
    data[0] = static_cast<std::uint8_t>(data.size() - 1);
    return Answer::Good(std::move(data));
}

Answer TapeDriveModel::ModeSelect(const Command& command) {
    const auto& list = command.data_out;
    if (list.size() < 4) return Answer::Check(5, 0x1A, 0);
    std::size_t at = 4;
    if (list[3] == 8 && list.size() >= 12) {
        // The block length is in the descriptor's last three bytes, 9 to 11 of the list, after the
        // 4-byte header. Zero stands for variable length, and Write then refuses fixed blocks.
        block_length_ = Get24(&list[9]);
        at = 12;
    }
    // The mask drops the bits above the page code. A list without this page leaves compression as
    // it was.
    if (at + 3 <= list.size() && (list[at] & 0x3F) == 0x0F) compression_ = list[at + 2] & 0x80;
    return Answer::Good();
}

Answer TapeDriveModel::Read(const Command& command) {
    const bool fixed = command.cdb[1] & 1;
    const std::uint32_t count = Get24(&command.cdb[2]);
    const std::uint32_t wanted = fixed ? count * block_length_ : count;
    // At the end of data the position stays put, so a repeated read gets the same answer.
    if (position_ >= records_.size()) return PositionMet(8, 0, 5, static_cast<std::int32_t>(count));
    const auto& record = records_[position_++];
    // The position is already past the mark, so the next read gets what follows it.
    if (!record) return PositionMet(0, kFileMarkBit, 1, static_cast<std::int32_t>(count));
    std::vector<std::uint8_t> data(record->begin(),
                                   record->begin() + std::min<std::size_t>(record->size(), wanted));
    if (record->size() == wanted) return Answer::Good(std::move(data));
    // Data and check condition go back together. In variable mode, asking 1024 bytes of a 512-byte
    // record reports 512; of a 2048-byte record, -1024, and the uncopied rest is skipped.
    Answer answer =
        PositionMet(0, kIncorrectLengthBit, 0,
                    static_cast<std::int32_t>(wanted) - static_cast<std::int32_t>(record->size()));
    answer.data_in = std::move(data);
    return answer;
}

Answer TapeDriveModel::Write(const Command& command) {
    if (write_protected_) return Answer::Check(7, 0x27, 0);
    const bool fixed = command.cdb[1] & 1;
    const std::uint32_t count = Get24(&command.cdb[2]);
    if (fixed && block_length_ == 0) return Answer::Check(5, 0x24, 0);
    if (!fixed) {
        Append(command.data_out);
    } else {
        // Each block becomes a record of its own: a count of 3 with 512-byte blocks takes the data
        // from offsets 0, 512 and 1024.
        for (std::uint32_t block = 0; block < count; ++block) {
            const auto first = command.data_out.begin() + static_cast<std::ptrdiff_t>(block * block_length_);
            Append(std::vector<std::uint8_t>(first, first + block_length_));
        }
    }
    Save();
    return Answer::Good();
}

Answer TapeDriveModel::Space(const Command& command) {
    const std::uint8_t code = command.cdb[1] & 7;
    // Extends the sign of the 24-bit count: FFFFFFh is shifted up to FFFFFF00h and back down to
    // -1.
    std::int32_t count = static_cast<std::int32_t>(Get24(&command.cdb[2]) << 8) >> 8;
    if (code == 3) {
        position_ = records_.size();
        return Answer::Good();
    }
    while (count > 0) {
        // Reports how much of the count was left when the data ran out.
        if (position_ >= records_.size()) return PositionMet(8, 0, 5, count);
        const bool mark = !records_[position_++].has_value();
        if (code == 1 ? mark : true) --count;
        if (code == 0 && mark) return PositionMet(0, kFileMarkBit, 1, count);
    }
    // Going back stops in front of the element counted last: after spacing back over one mark, the
    // next read meets that mark.
    while (count < 0 && position_ > 0) {
        const bool mark = !records_[--position_].has_value();
        if (code == 1 ? mark : true) ++count;
    }
    // A count still negative means that the beginning of the tape was reached: 5 records back from
    // position 2 reports 3.
    return count < 0 ? PositionMet(0, 0, 4, -count) : Answer::Good();
}

Answer TapeDriveModel::Position() const {
    std::vector<std::uint8_t> data(20);
    // The first and last locations are equal because no block waits in a buffer. The number can be
    // given back to LOCATE.
    Put32(&data[4], static_cast<std::uint32_t>(position_));
    Put32(&data[8], static_cast<std::uint32_t>(position_));
    return Answer::Good(std::move(data));
}

void TapeDriveModel::Append(std::optional<std::vector<std::uint8_t>> record) {
    // Writing ends the tape: what lay beyond is gone.
    if (position_ < saved_) saved_ = 0;
    // This only ever shortens the list, as position_ never exceeds its size. With 5 records saved
    // and the position at 2, it keeps 2, adds the new one and leaves saved_ at 0 for a full
    // rewrite.
    records_.resize(position_);
    records_.push_back(std::move(record));
    ++position_;
}

void TapeDriveModel::Save() {
    // Records written after the last ones saved are added to the file; an overwritten tape is saved anew.
    if (saved_ == 0) file_.close();
    // An open stream is used as it is, so a rewrite reaches the truncating open only because the
    // stream was closed just before.
    if (!file_.is_open())
        file_.open(TapePath(), std::ios::binary | (saved_ == 0 ? std::ios::trunc : std::ios::app));
    std::ofstream& out = file_;
    for (std::size_t index = saved_; index < records_.size(); ++index) {
        const auto& record = records_[index];
        const auto size = static_cast<std::uint32_t>(record ? record->size() : 0);
        PutLittle(out, size);
        if (!record) continue;
        out.write(reinterpret_cast<const char*>(record->data()), static_cast<std::streamsize>(size));
        PutLittle(out, size);
    }
    // The stream stays open between commands, so without the flush a test reading the file could
    // miss the latest records.
    out.flush();
    saved_ = records_.size();
}

}  // namespace drives
