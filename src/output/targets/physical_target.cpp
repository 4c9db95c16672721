#include "output/targets/physical_target.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/errors/ddp_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "storage/rtstream/exact_transfer.h"

namespace {

// The zones of the lead-in, in physical sectors (ECMA-267): the initial zone up to the reference code zone,
// two blocks of reference code, the first buffer zone, 192 blocks of control data and the second buffer zone
// up to the data zone.
constexpr std::int32_t kReferenceZoneStart = 0x2F000;
constexpr std::int32_t kDataZoneStart = 0x30000;
constexpr std::int64_t kBufferZone1Sectors = 480;
constexpr int kControlBlocks = 192;
constexpr std::int64_t kBufferZone2Sectors = 512;
constexpr std::int64_t kLeadOutSectors = 23'968;

constexpr std::size_t kSectorsPerBlock = 16;
constexpr std::uint8_t kReferenceCode = 0xAC;
// The first sector of each reference block keeps this many bytes unscrambled.
constexpr std::size_t kUnscrambledReferenceBytes = 160;

// The physical format information at the start of each control block: a DVD-ROM of part version 1, 120 mm,
// at most 10.08 Mbit/s, one embossed layer with a parallel track path, 0.267 um a bit and 0.74 um a track.
constexpr std::uint8_t kBookTypeAndVersion = 0x01;
constexpr std::uint8_t kSizeAndRate = 0x02;
constexpr std::uint8_t kLayersPathAndType = 0x01;
constexpr std::size_t kControlBlockSize = 2 * kFrameDataSize;

std::vector<std::uint8_t> ControlBlock(std::uint32_t data_sectors) {
    std::vector<std::uint8_t> block(kControlBlockSize);
    block[0] = kBookTypeAndVersion;
    block[1] = kSizeAndRate;
    block[2] = kLayersPathAndType;
    StoreBigEndian<std::uint32_t, 3>(&block[5], kDataZoneStart);
    StoreBigEndian<std::uint32_t, 3>(&block[9], kDataZoneStart + data_sectors - 1);
    return block;
}

void ThrowIfFailed(std::int32_t status) {
    if (status != 0) QK_X::ThrowDVDErr(status);
}

}  // namespace

PhysicalTarget::PhysicalTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner,
                               DidedStatus* status, std::int32_t first_sector)
    : WrappingTarget(sink, std::move(inner), status),
      scramble_stage_(&this->inner().get_stream()),
      frame_stage_(&scramble_stage_),
      offset_stage_(&frame_stage_, (std::int64_t{kDataZoneStart} - first_sector) * kFrameDataSize),
      first_sector_(first_sector) {}

PhysicalTarget::~PhysicalTarget() = default;

void PhysicalTarget::prepare(const ImageSizes& sizes) {
    if (sizes.sector != kFrameDataSize) QK_X::Throw(msg::kPhysicalTargetSectorSize);
    if (sizes.first_layer != 0) ThrowUnimplemented("a physical master of two layers");

    const std::int64_t lead = std::max<std::int64_t>(kDataZoneStart - first_sector_, 0);
    data_sectors_ = static_cast<std::uint32_t>(sizes.total / kFrameDataSize);
    // The frames are larger than the sectors: the inner target is to take room for every byte it gets.
    const std::uint64_t frames = data_sectors_ + lead + kLeadOutSectors;
    inner().prepare({.total = frames * kFrameSize, .first_layer = 0, .sector = kFrameSize});
}

void PhysicalTarget::preroll(bool test_write, std::uint32_t speed) {
    inner().preroll(test_write, speed);
    frame_stage_.set_sector_number(static_cast<std::uint32_t>(first_sector_));
    frame_stage_.set_layer_number(0);
    frame_stage_.set_data_type(0);
    if (first_sector_ < kDataZoneStart) write_lead_in();
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::data));
}

void PhysicalTarget::write_lead_in() {
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::lead_in));
    write_zero_sectors(kReferenceZoneStart - first_sector_);
    write_reference_zone();
    write_zero_sectors(kBufferZone1Sectors);
    write_control_zone();
    write_zero_sectors(kBufferZone2Sectors);
}

// The scramble stage scrambles every frame, so these sectors go in scrambled already, with the initial value
// that the stage takes for their block: the disc carries the reference code itself.
void PhysicalTarget::write_reference_zone() {
    for (const std::int32_t block_start : {kReferenceZoneStart, kReferenceZoneStart + 16}) {
        std::array<std::uint8_t, kFrameDataSize> sector;
        sector.fill(kReferenceCode);
        ScrambleSectorBuffer(ScramblerInitialValue(block_start), sector);
        std::array<std::uint8_t, kFrameDataSize> first = sector;
        std::fill_n(first.begin(), kUnscrambledReferenceBytes, kReferenceCode);
        write_sector(first);
        for (std::size_t i = 1; i < kSectorsPerBlock; ++i) write_sector(sector);
    }
}

void PhysicalTarget::write_control_zone() {
    const std::vector<std::uint8_t> control = ControlBlock(data_sectors_);
    for (int block = 0; block < kControlBlocks; ++block) {
        write_sector(rt_stream::const_buffer(control));
        write_zero_sectors(kSectorsPerBlock - control.size() / kFrameDataSize);
    }
}

void PhysicalTarget::write_zero_sectors(std::int64_t count) {
    ThrowIfFailed(try_write_zeros(frame_stage_, static_cast<std::size_t>(count) * kFrameDataSize));
}

void PhysicalTarget::write_sector(rt_stream::const_buffer sector) {
    ThrowIfFailed(try_write_exactly(frame_stage_, sector));
}

void PhysicalTarget::end_of_image() {
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::lead_out));
    write_zero_sectors(kLeadOutSectors);
    inner().end_of_image();
}
