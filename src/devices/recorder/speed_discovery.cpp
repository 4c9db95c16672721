#include <memory>
#include <vector>

#include "core/util/byte_order.h"
#include "devices/commands/opcodes.h"
#include "devices/mmc/features.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "feedback/debug_log_file.h"

// A drive is asked for its highest write speed and then tried at every speed up to it; a drive with the
// vendor's feature FFDEh lists its speeds there instead.
namespace block_device {
namespace {

// A drive's kB/s read as CD speed units truncates by 176; units sent as kB/s are 176.5 each.
constexpr std::uint32_t kKilobytesPerUnit = 176;
constexpr std::uint32_t kPageStart = 8;
constexpr std::size_t kCapabilitiesBuffer = 40;
// A longer page carries the current write speed further on.
constexpr std::uint8_t kShortPageLength = 24;
constexpr std::size_t kLongPageSpeed = 28;
constexpr std::size_t kShortPageSpeed = 20;
constexpr std::size_t kFirstVendorList = 20;
constexpr std::size_t kVendorEntry = 4;

}  // namespace

/// The answer of GET CONFIGURATION for the vendor's speed feature: lists of write speeds, of write
/// performances and a third, one after the other, each a count and entries of four bytes.
class mossgate_recorder {
public:
    explicit mossgate_recorder(std::span<const std::uint8_t> answer) : answer_(answer) {
        write_speeds_ = kFirstVendorList;
        performances_ = next_list(write_speeds_);
        third_ = next_list(performances_);
    }

    void fill_speeds(record_device& drive) const {
        drive.write_speeds().clear();
        for (const std::uint32_t speed : list(write_speeds_))
            drive.write_speeds().push_back(speed / kKilobytesPerUnit);
        drive.write_performances() = list(performances_);
    }

private:
    std::size_t count_at(std::size_t start) const {
        return start + 2 <= answer_.size() ? LoadBigEndian<std::uint16_t>(&answer_[start]) : 0;
    }
    std::size_t next_list(std::size_t start) const { return start + 2 + kVendorEntry * count_at(start); }

    std::vector<std::uint32_t> list(std::size_t start) const {
        std::vector<std::uint32_t> speeds;
        for (std::size_t i = 0; i < count_at(start); ++i) {
            const std::size_t entry = start + 2 + i * kVendorEntry;
            if (entry + kVendorEntry > answer_.size()) break;
            speeds.push_back(LoadBigEndian<std::uint16_t>(&answer_[entry + 2]));
        }
        return speeds;
    }

    std::span<const std::uint8_t> answer_;
    std::size_t write_speeds_ = 0;
    std::size_t performances_ = 0;
    std::size_t third_ = 0;
};

bool mt_fuji_recorder::has_mossgate_feature() {
    feature_set features(*this);
    features.read(feature_set::kCurrentFeatures, kProfileListFeature);
    return features.find(kMossgateFeature) != nullptr;
}

std::uint16_t mt_fuji_recorder::mossgate_feature_length() {
    std::uint8_t cdb[10] = {
        opcode::kGetConfiguration, feature_set::kOnlyStartingFeature, 0xFF, 0xDE, 0, 0, 0, 0, 8, 0};
    std::uint8_t answer[8] = {};
    if (execute_directly(cdb, kDataIn, answer) != 0) return 0;
    return static_cast<std::uint16_t>(answer[2] << 8 | answer[3]);
}

void mt_fuji_recorder::read_mossgate_feature(std::span<std::uint8_t> buffer) {
    get_configuration(feature_set::kOnlyStartingFeature, kMossgateFeature,
                      buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF)));
}

void mt_fuji_recorder::set_write_speed(std::uint32_t units) {
    const auto kilobytes = static_cast<std::uint32_t>(units * 1765 / 10);
    const std::uint8_t cdb[12] = {
        0xBB, 0, 0xFF, 0xFF, static_cast<std::uint8_t>(kilobytes >> 8), static_cast<std::uint8_t>(kilobytes)};
    execute(cdb, kNoData, {});
}

std::uint32_t mt_fuji_recorder::current_write_speed(std::uint32_t& units) {
    std::uint8_t buffer[kCapabilitiesBuffer] = {};
    mode_sense(0x2A, buffer);
    const std::uint8_t* page = buffer + kPageStart;
    const std::size_t at = page[1] > kShortPageLength ? kLongPageSpeed : kShortPageSpeed;
    units = LoadBigEndian<std::uint16_t>(page + at) / kKilobytesPerUnit;
    return units;
}

void mt_fuji_recorder::discover_write_speeds() {
    try {
        if (has_mossgate_feature()) {
            std::vector<std::uint8_t> answer(mossgate_feature_length() + 4u);
            read_mossgate_feature(answer);
            mossgate_recorder(answer).fill_speeds(*this);
            CDebugLogFile::WriteLine("Mossgate feature detected\n");
            return;
        }
    } catch (...) {
        // The standard probing below still finds the speeds.
    }

    std::uint32_t highest = 0;
    try {
        set_max_speed();
        current_write_speed(highest);
    } catch (...) {
        return;
    }
    write_speeds().clear();
    for (std::uint32_t speed = 1; speed <= highest; ++speed) {
        try {
            set_write_speed(speed);
            std::uint32_t read_back = 0;
            if (current_write_speed(read_back) == speed) write_speeds().push_back(speed);
        } catch (...) {
            // A speed that the drive refuses is not among its speeds.
        }
    }
    write_performances().clear();
    std::uint32_t performance = 0;
    try {
        write_performance(performance);
    } catch (...) {
        performance = 0;
    }
    if (performance != 0) write_performances().push_back(performance);
}

}  // namespace block_device
