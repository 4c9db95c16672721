#include "output/targets/physical_target.h"

#include <algorithm>
#include <array>

#include "core/errors/ddp_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/dvd_sectors.h"
#include "output/ddp/ddp_data_streams.h"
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
// A middle zone gives the pickup as much room past the last data of a layer as a lead-out does.
constexpr std::int64_t kMiddleZoneSectors = kLeadOutSectors;

constexpr std::size_t kSectorsPerBlock = kSectorsPerEccBlock;
constexpr std::uint8_t kReferenceCode = 0xAC;
// The first sector of each reference block keeps this many bytes unscrambled.
constexpr std::size_t kUnscrambledReferenceBytes = 160;

// On an opposite track path a sector of the second layer is numbered with the 24-bit complement of the
// number of the first layer's sector at the same radius.
constexpr std::uint32_t kSectorNumberMask = 0xFF'FFFF;
std::uint32_t Complement(std::uint32_t sector) { return sector ^ kSectorNumberMask; }

void ThrowIfFailed(std::int32_t status) {
    if (status != 0) QK_X::ThrowDVDErr(status);
}

}  // namespace

PhysicalTarget::PhysicalTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner,
                               DidedStatus* status, std::int32_t first_sector, bool opposite_track_path)
    : WrappingTarget(sink, std::move(inner), status),
      scramble_stage_(&this->inner().get_stream()),
      frame_stage_(&scramble_stage_),
      offset_stage_(&frame_stage_, (std::int64_t{kDataZoneStart} - first_sector) * kFrameDataSize),
      layer_stage_(this, &offset_stage_),
      first_sector_(first_sector),
      opposite_track_path_(opposite_track_path) {}

PhysicalTarget::~PhysicalTarget() = default;

std::uint32_t PhysicalTarget::lead_in_sectors() const {
    return static_cast<std::uint32_t>(std::max(kDataZoneStart - first_sector_, 0));
}

void PhysicalTarget::prepare(const ImageSizes& sizes) {
    if (sizes.sector != kFrameDataSize) QK_X::Throw(msg::kPhysicalTargetSectorSize);
    const auto sectors = static_cast<std::uint32_t>(sizes.total / kFrameDataSize);
    layer0_sectors_ = sectors;
    layer1_sectors_ = 0;
    if (sizes.first_layer != 0) {
        if (sizes.first_layer % (kSectorsPerBlock * kFrameDataSize) != 0 || sizes.first_layer >= sizes.total)
            QK_X::Throw(msg::kPhysicalLayerBreakNotOnBlock);
        layer0_sectors_ = static_cast<std::uint32_t>(sizes.first_layer / kFrameDataSize);
        layer1_sectors_ = sectors - layer0_sectors_;
        if (opposite_track_path_ && layer1_sectors_ > layer0_sectors_)
            QK_X::Throw(msg::kOppositeSecondLayerTooLong);
    }
    offset_stage_.set_offset((std::int64_t{kDataZoneStart} - first_sector_) * kFrameDataSize);
    layer_stage_.set_break_position(static_cast<std::int64_t>(sizes.first_layer));
    layer_stage_.set_layer_break(static_cast<std::int64_t>(sizes.total));

    // The frames are larger than the sectors: the inner target is to take room for every byte it gets.
    const std::uint64_t lead = lead_in_sectors();
    std::uint64_t layer0_frames = lead + layer0_sectors_ + kLeadOutSectors;
    std::uint64_t layer1_frames = 0;
    if (two_layers() && opposite_track_path_) {
        layer0_frames = lead + layer0_sectors_ + kMiddleZoneSectors;
        layer1_frames = kMiddleZoneSectors + layer0_sectors_ + kLeadOutSectors;
    } else if (two_layers()) {
        layer1_frames = lead + layer1_sectors_ + kLeadOutSectors;
    }
    inner().prepare({.total = (layer0_frames + layer1_frames) * kFrameSize,
                     .first_layer = two_layers() ? layer0_frames * kFrameSize : 0,
                     .sector = kFrameSize});
}

void PhysicalTarget::preroll(bool test_write, std::uint32_t speed) {
    inner().preroll(test_write, speed);
    begin_layer(0, static_cast<std::uint32_t>(first_sector_));
    if (lead_in_sectors() != 0) write_lead_in(0);
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::data));
}

void PhysicalTarget::layer_break(layer_brk_rt_stream&) {
    std::int64_t inserted = 0;
    if (opposite_track_path_) {
        const std::uint32_t layer0_end = kDataZoneStart + layer0_sectors_ - 1;
        write_zone(frame_area::middle, kMiddleZoneSectors);
        begin_layer(1, Complement(layer0_end + static_cast<std::uint32_t>(kMiddleZoneSectors)));
        write_zone(frame_area::middle, kMiddleZoneSectors);
        inserted = 2 * kMiddleZoneSectors;
    } else {
        write_zone(frame_area::lead_out, kLeadOutSectors);
        begin_layer(1, static_cast<std::uint32_t>(first_sector_));
        if (lead_in_sectors() != 0) write_lead_in(1);
        inserted = kLeadOutSectors + lead_in_sectors();
    }
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::data));
    offset_stage_.set_offset((std::int64_t{kDataZoneStart} - first_sector_ + inserted) * kFrameDataSize);
}

void PhysicalTarget::begin_layer(std::uint32_t layer, std::uint32_t first_sector) {
    frame_stage_.set_sector_number(first_sector);
    frame_stage_.set_layer_number(layer);
    frame_stage_.set_data_type(0);
    frame_stage_.set_reflectivity(two_layers() ? 1 : 0);
}

void PhysicalTarget::write_lead_in(std::uint32_t layer) {
    frame_stage_.set_area_type(static_cast<std::uint32_t>(frame_area::lead_in));
    write_zero_sectors(kReferenceZoneStart - first_sector_);
    write_reference_zone();
    write_zero_sectors(kBufferZone1Sectors);
    write_control_zone(layer);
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

// Each block of the control data zone is the physical format information of the disc, its manufacturing
// information (none) and zeros. A layer of a parallel track path describes its own data zone; the one lead-in
// of an opposite track path gives where the first layer ends and where the second does.
void PhysicalTarget::write_control_zone(std::uint32_t layer) {
    const std::uint32_t layer0_end = kDataZoneStart + layer0_sectors_ - 1;
    DVD_DDP_LeadinControl::disc layout{.two_layers = two_layers(), .opposite_track_path = false};
    layout.last_data_sector = kDataZoneStart + (layer == 0 ? layer0_sectors_ : layer1_sectors_) - 1;
    if (two_layers() && opposite_track_path_) {
        layout.opposite_track_path = true;
        layout.last_data_sector = Complement(layer0_end) + layer1_sectors_ - 1;
        layout.last_layer0_sector = layer0_end;
    }
    DVD_DDP_LeadinControl control;
    control.Build(layout);
    for (int block = 0; block < kControlBlocks; ++block) write_sector(control.GetData());
}

void PhysicalTarget::write_zone(frame_area area, std::int64_t sectors) {
    frame_stage_.set_area_type(static_cast<std::uint32_t>(area));
    write_zero_sectors(sectors);
}

void PhysicalTarget::write_zero_sectors(std::int64_t count) {
    ThrowIfFailed(try_write_zeros(frame_stage_, static_cast<std::size_t>(count) * kFrameDataSize));
}

void PhysicalTarget::write_sector(rt_stream::const_buffer sector) {
    ThrowIfFailed(try_write_exactly(frame_stage_, sector));
}

// On an opposite track path the second layer's lead-out reaches in as far as the first layer's data began.
void PhysicalTarget::end_of_image() {
    const std::int64_t uncovered =
        two_layers() && opposite_track_path_ ? layer0_sectors_ - layer1_sectors_ : 0;
    write_zone(frame_area::lead_out, uncovered + kLeadOutSectors);
    inner().end_of_image();
}
