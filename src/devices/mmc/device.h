#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/errors/qk_x.h"
#include "devices/commands/command.h"
#include "devices/transport/transport.h"
#include "model/image/device_identity.h"

namespace block_device {

/// One optical or tape drive: its address, its INQUIRY identity, its transport and the plain SCSI operations
/// that every drive answers. Block length and last block are read from the drive when first asked.
class device {
public:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

    /// Sends INQUIRY; a failure is thrown as an "OSer" error with its status word.
    explicit device(const device_id& id);
    /// Takes the identity as given and sends nothing.
    device(const device_id& id, const inquiry_record& inquiry);
    /// A value to be assigned later, with no transport.
    device();
    device(const device& other);
    device& operator=(const device& other);
    virtual ~device();

    /// -1; a recording-layer device answers 64.
    virtual std::int32_t device_type() const { return -1; }
    const device_id& id() const { return id_; }
    const inquiry_record& inquiry_data() const { return inquiry_; }
    /// QK error 1 for a device without one.
    transport& get_transport() const;

    /// TEST UNIT READY, once and without a time limit: the status word, nothing thrown.
    virtual std::int32_t test_unit_ready();
    virtual void set_block_length(std::uint32_t length) { block_length_ = length; }
    virtual std::uint32_t block_length();
    virtual std::uint32_t last_block();
    /// MODE SENSE(6) of one page.
    virtual void mode_sense(std::uint8_t page, std::span<std::uint8_t> buffer);
    virtual void request_sense(std::span<std::uint8_t> buffer);
    virtual void reset();
    std::int32_t fuji_state() const { return fuji_state_; }
    void set_fuji_state(std::int32_t state) { fuji_state_ = state; }

    virtual void fill_read10(command& read, std::uint32_t bytes, std::uint32_t address);
    virtual void fill_write10(command& write, std::uint32_t bytes, std::uint32_t address);
    virtual void read_list(std::uint32_t bytes, void* buffers, std::uint32_t count, std::uint32_t address);
    virtual void read(std::span<std::uint8_t> bytes, std::uint32_t address);
    virtual void write_list(std::uint32_t bytes, void* buffers, std::uint32_t count, std::uint32_t address);
    virtual void write(std::span<const std::uint8_t> bytes, std::uint32_t address);
    virtual void refresh_capacity() { read_capacity10(); }
    /// Runs the command without a time limit and throws a failure.
    virtual void ExecuteCommand(command& command);
    /// Throws any status but 0 as an "OSer" error whose value is the word.
    virtual void check_status(std::int32_t status);
    /// MODE SENSE(6) of the block descriptor: the last block and the block length.
    virtual void mode_sense_descriptor();
    virtual void read_capacity10();

protected:
    std::uint32_t block_length_ = kUnknown;
    std::uint32_t last_block_ = kUnknown;

private:
    device_id id_{.transport = 0xFFFFFFFF};
    inquiry_record inquiry_;
    std::unique_ptr<transport> transport_;
    /// -1 not yet tested, 0 the drive does not answer MMC configuration commands, 1 it does.
    std::int32_t fuji_state_ = -1;
};

/// A drive that records, with the speeds it records at.
class record_device : public device {
public:
    /// Walks the write speeds.
    class speed_iterator {
    public:
        speed_iterator(const record_device& drive, std::size_t index) : drive_(&drive), index_(index) {}
        std::uint32_t operator*() const { return drive_->write_speeds_.at(index_); }
        /// DVD error 1 "Iterator error" past the end.
        speed_iterator& operator++();
        bool operator==(const speed_iterator& other) const { return index_ == other.index_; }

    private:
        const record_device* drive_;
        std::size_t index_;
    };

    using device::device;

    speed_iterator begin() const { return {*this, 0}; }
    speed_iterator end() const { return {*this, write_speeds_.size()}; }

    /// In CD speed units (176 kB/s), ascending as found.
    std::vector<std::uint32_t>& write_speeds() { return write_speeds_; }
    const std::vector<std::uint32_t>& write_speeds() const { return write_speeds_; }
    /// In kB/s, as the drive reports them.
    std::vector<std::uint32_t>& write_performances() { return write_performances_; }
    const std::vector<std::uint32_t>& write_performances() const { return write_performances_; }

private:
    std::vector<std::uint32_t> write_speeds_;
    std::vector<std::uint32_t> write_performances_;
};

/// A drive of the recording layer: it answers no last block.
class win_device : public record_device {
public:
    using record_device::record_device;

    std::int32_t device_type() const override { return 64; }
    std::uint32_t last_block() override { return kUnknown; }
};

/// The failure of a command whose caller throws it itself: a DVD error whose value is the status word.
class io_exception : public QK_X {
public:
    explicit io_exception(std::int32_t status) : QK_X(ErrorFamily::DVD, status) {}
};

std::uint32_t transport_kind(const device& drive);

/// Whether the drive can write, and whether it can read, by the tests of its transport's back end. Throws
/// the text "Unknown Transport" for a kind without them.
bool isWinDevice(device& drive);
bool isReadDevice(device& drive);

/// Whether the drive is an MMC recorder. The first call answers whether it can record, and keeps whether it
/// speaks MMC, which later calls answer.
bool is_fuji_device(device& drive);

/// The profile lists of GET CONFIGURATION, current profiles or not.
bool lists_cd_profile(device& drive);
bool lists_dvd_r_profile(device& drive);
bool lists_dvd_plus_rw_profile(device& drive);

/// What the engine needs to choose a target for a drive, asked of the drive itself.
class device_queries : public Image::DeviceQueries {
public:
    explicit device_queries(device& drive) : drive_(drive) {}

    inquiry_record Inquiry() const override { return drive_.inquiry_data(); }
    bool IsFujiDevice() const override { return is_fuji_device(drive_); }
    bool IsWinDevice() const override { return isWinDevice(drive_); }
    bool IsReadDevice() const override { return isReadDevice(drive_); }

private:
    device& drive_;
};

}  // namespace block_device
