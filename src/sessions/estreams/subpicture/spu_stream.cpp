/*
 * Encodes a picture into a subpicture unit, stores it, and reads stored units back. A source
 * picture is held until encoding turns it into run-length coded pixels, which the object then
 * keeps for later calls. Storing puts the pixel layout into the parameters, assembles the control
 * table from them, writes the unit through an overridable step, and then points the stream
 * description at the result.
 */
#include "sessions/estreams/subpicture/spu_stream.h"

#include <array>
#include <stdexcept>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "core/media/spu_format.h"
#include "core/util/byte_order.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/subpicture/spu_assembly.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kMostPixelBytes = 64'000;
constexpr std::uint64_t kWholeProgress = 100;

}  // namespace

Stream::SPUParamsEditor SPUStream::GetSPUParams() const { return GetStreamFile().GetSPUParams(); }

std::unique_ptr<EditorBase> SPUStream::GetParamEditor() const {
    return std::make_unique<Stream::SPUParamsEditor>(GetSPUParams());
}

void SPUStream::SetSourceToPixmap(PIPixmap& pixmap, std::int32_t top, std::int32_t left, std::int32_t height,
                                  std::int32_t width) {
    // Only the pointer is kept, so the picture must stay alive until `EncodeSPU` has coded it.
    // Dropping the earlier pixels makes that call use the new picture.
    source_ = &pixmap;
    source_area_ = {top, left, height, width};
    pixels_.reset();
}

void SPUStream::GetSourcePixmap(PIPixmap& pixmap) {
    const ref_ptr<file_rt_stream> file = OpenStoredUnit();
    throw_if_stream_failed(file->set_read_pos(static_cast<std::int64_t>(UnitPosition())));
    ReadSubpictureUnit(pixmap, *file);
}

void SPUStream::EncodeSPU(const FileSpec& target, const StreamProgress& progress) {
    EnsureSessionLoaded();
    // A true answer from the callback cancels, here before any pixels are coded or stored. The
    // answer to the final report is ignored.
    if (progress && progress(0, kWholeProgress)) QK_X::Throw(msg::kUserCancel);

    // Pixels already coded come first, then a new picture, and last those of the stored unit, so
    // that a change of parameters alone needs no picture.
    if (!pixels_) pixels_ = source_ ? EncodeSource() : ReadStoredPixels();
    // The coded pixels replace the picture from here on. They remain even if storing fails, so
    // another attempt does not need it.
    source_ = nullptr;
    StoreUnit(*pixels_, target.Valid() ? target : UnitFileSpec());

    GetSession().MarkDirty();
    SaveSession();
    if (progress) progress(kWholeProgress, kWholeProgress);
}

SPUStream::Pixels SPUStream::EncodeSource() const {
    EncodedSubpicture coded;
    try {
        // The range error must be caught before its base class, as its text is passed on while
        // other failures get a general one.
        coded = EncodeSubpictureRLE(*source_, source_area_, kMostPixelBytes);
    } catch (const std::range_error& error) {
        QK_X::Throw(msg::kEncodeFailed, error.what());
    } catch (const std::exception&) {
        QK_X::Throw(msg::kEncodeFailed, "Error encoding SPU data");
    }

    // There is one offset for each line, and the bottom field starts with the second line. A
    // picture of one line has no such entry, so both field offsets are then 0.
    const auto height = static_cast<std::uint32_t>(coded.line_offsets.size());
    const PixelLayout layout = {.size = static_cast<std::uint32_t>(coded.pixel_data.size()),
                                .width = coded.width,
                                .height = height,
                                .bottom_field_offset = height > 1 ? coded.line_offsets[1] : 0};
    return {std::move(coded.pixel_data), layout};
}

SPUStream::Pixels SPUStream::ReadStoredPixels() {
    std::array<std::uint8_t, kSPUHeaderSize> header{};
    // The class is named to bypass overrides: the subtitle version would open the shared reader on
    // the old file, just before the unit may move to another.
    SingleUnitStream::Read(header, 0);
    const std::size_t table_offset = LoadBigEndian<std::uint16_t>(&header[kSPUTableOffsetField]);
    // The lower bound keeps the unsigned subtraction below from wrapping, and the upper one limits
    // the allocation to `kMostPixelBytes`.
    if (table_offset < kSPUHeaderSize || table_offset > kSPUHeaderSize + kMostPixelBytes)
        QK_X::Throw(msg::kEncodeFailed, "the subpicture in " + GetFilePath() + " is damaged");

    // The table follows the pixels directly, so its offset tells their size. The other layout
    // values come from the parameters, which still describe the stored unit.
    Pixels pixels = {std::vector<std::uint8_t>(table_offset - kSPUHeaderSize), GetLayout()};
    pixels.layout.size = static_cast<std::uint32_t>(pixels.data.size());
    SingleUnitStream::Read(pixels.data, kSPUHeaderSize);
    return pixels;
}

void SPUStream::StoreUnit(const Pixels& pixels, const FileSpec& file) {
    // The assembler takes the layout from the parameters, which must go on describing the stored unit.
    const PixelLayout stored_layout = GetLayout();
    SetLayout(pixels.layout);
    try {
        const auto unit = JoinSPU(pixels.data, AssembleControlTable(GetSPUParams(), pixels.data));
        const std::uint64_t position = WriteUnit(file, unit);
        // The description changes only after the unit has been written, so a failed assembly or
        // write leaves it on the old unit.
        SetFile(file);
        GetStreamInfo().SetAUInfoOffset(position);
        GetStreamInfo().SetAUInfoSize(static_cast<std::uint32_t>(unit.size()));
    } catch (...) {
        SetLayout(stored_layout);
        throw;
    }
    // Refreshes the size and position in `unit_`, which would otherwise still be those of the
    // previous unit.
    LoadNavigationData();
}

std::uint64_t SPUStream::WriteUnit(const FileSpec& file, std::span<const std::uint8_t> unit) {
    const ref_ptr<file_rt_stream> out = OpenUnitFile(file, universal_file_rt_stream::kWrite);
    const auto [end, status] = out->get_file_size();
    // Writing at the current end leaves earlier units in place. In a file of 5000 bytes the new
    // unit gets position 5000. A partial write counts as a failure.
    if (status != 0 || !out->write_at(end, unit).moved_all(unit.size())) ThrowWriteFailure(file);
    return static_cast<std::uint64_t>(end);
}

void SPUStream::ThrowWriteFailure(const FileSpec& file) {
    QK_X::Throw(msg::kEncodeFailed, "cannot write " + file.FullPath());
}

SPUStream::PixelLayout SPUStream::GetLayout() const {
    const Stream::SPUParamsEditor params = GetSPUParams();
    return {params.GetPXD_Size(), params.GetPXD_Width(), params.GetPXD_Height(),
            params.GetPXD_TopFieldOffset(), params.GetPXD_BottomFieldOffset()};
}

void SPUStream::SetLayout(const PixelLayout& layout) const {
    const Stream::SPUParamsEditor params = GetSPUParams();
    params.SetPXD_Size(layout.size);
    params.SetPXD_Width(layout.width);
    params.SetPXD_Height(layout.height);
    params.SetPXD_TopFieldOffset(layout.top_field_offset);
    params.SetPXD_BottomFieldOffset(layout.bottom_field_offset);
}
