/*
 * Builds the two halves of a subpicture unit's layout: the display control table, and the finished
 * unit of header, pixels, table and padding. The table is assembled from a script that the
 * parameters and pixels produce, and its offsets depend on the pixel size. It must therefore be
 * made for the same pixels with which it is later joined.
 */
#include "sessions/estreams/subpicture/spu_assembly.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "core/media/spu_format.h"
#include "core/util/byte_order.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/estreams/subpicture/meta_assembler.h"
#include "sessions/estreams/subpicture/script_assembler.h"

namespace {

constexpr std::uint8_t kPadding = 0xFF;

// The unit size and the table offset are stored in 16 bits, so this check has to come before they
// are narrowed.
void CheckExpressible(std::size_t unit_size) {
    if (unit_size > kLargestSPUOffset) QK_X::Throw(msg::kEncodeFailed, "the subpicture is too big");
}

}  // namespace

std::vector<std::uint8_t> AssembleControlTable(const Stream::SPUParamsEditor& params,
                                               std::span<const std::uint8_t> pixel_data) {
    const MetaAssembler writer(params, params.GetVideoFormat() == eVideoFormatType::NTSC, pixel_data);
    if (writer.Failed()) QK_X::Throw(msg::kEncodeFailed);
    if (writer.GetTableSize() > kLargestControlTable)
        QK_X::Throw(msg::kEncodeFailed, "command storage overflow");
    CheckExpressible(SPUSize(pixel_data.size(), writer.GetTableSize()));

    const auto table_offset = static_cast<std::uint16_t>(kSPUHeaderSize + pixel_data.size());
    auto table = AssembleDisplayControl(writer.GetScript(), table_offset);
    if (!table) QK_X::Throw(msg::kEncodeFailed, "the subpicture has no display commands");
    return std::move(*table);
}

std::vector<std::uint8_t> JoinSPU(std::span<const std::uint8_t> pixel_data,
                                  std::span<const std::uint8_t> control_table) {
    const std::size_t size = SPUSize(pixel_data.size(), control_table.size());
    CheckExpressible(size);

    // Any bytes that `SPUSize` counts beyond the header, pixels and table keep this fill value.
    std::vector<std::uint8_t> unit(size, kPadding);
    StoreBigEndian(&unit[0], static_cast<std::uint16_t>(size));
    StoreBigEndian(&unit[kSPUTableOffsetField],
                   static_cast<std::uint16_t>(kSPUHeaderSize + pixel_data.size()));
    // The inner copy returns the position after the last pixel, so the table lands at the offset
    // just stored: 1000 pixel bytes put it at `kSPUHeaderSize` + 1000.
    std::ranges::copy(control_table, std::ranges::copy(pixel_data, unit.begin() + kSPUHeaderSize).out);
    return unit;
}
