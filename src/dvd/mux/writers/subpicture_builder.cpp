/*
 * Rebuilds a stored subpicture with new display control. BuildSPU copies the parameters into a
 * scratch tree, sets the timing and forced display there, and reads the pixels that follow the
 * stored header. It then assembles a control table from both and joins the two parts. The
 * project's own parameters are only read.
 */
#include "dvd/mux/writers/subpicture_builder.h"

#include <array>
#include <stdexcept>
#include <string>

#include "core/editors/tree_holder.h"
#include "core/errors/project_file_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/spu_format.h"
#include "core/util/byte_order.h"
#include "model/project/root/project_check_values.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/subpicture/spu_assembly.h"

namespace {

using Stream::SPUParamsEditor;

// A stop sequence takes effect after the frame in which it runs.
void SetDisplayTime(const SPUParamsEditor& params, double duration) {
    const bool ntsc = params.GetVideoFormat() == eVideoFormatType::NTSC;
    const double frame = TicksToSeconds(2 * (ntsc ? kNTSCFieldTicks : kPALFieldTicks));
    const bool has_stop = params.GetDataCount();
    // For PAL, a duration of 2 seconds puts the stop at 1.96. Without existing data there is no
    // stop to time, and 0 is passed.
    params.AddData(has_stop ? duration - frame : 0);
}

void CheckSize(std::size_t size) {
    if (size > kLargestSPU) throw std::range_error("SPU too big");
}

/// The stored unit's header says where its pixels end, and the parameters read as many of them: fewer would
/// cut the picture, more would take its display control for pixels.
void CheckStoredPixels(BasicSessionFileMgr& media, const SPUParamsEditor& stored) {
    std::array<std::uint8_t, kSPUHeaderSize> header{};
    media.SetPosition(0);
    media.Read(header);
    const std::size_t table = LoadBigEndian<std::uint16_t>(&header[kSPUTableOffsetField]);
    // The table's offset counts from the start of the unit, so the header is taken off: with a
    // header of 4 bytes, offset 1004 means 1000 bytes of pixels. An offset inside the header gives
    // 0 instead of wrapping round.
    const std::size_t pixels = table > kSPUHeaderSize ? table - kSPUHeaderSize : 0;
    if (pixels == stored.GetPXD_Size()) return;
    const AVTreeMultiNode* const node = stored.Node();
    const std::string field = node ? project_check::FieldPathOf(*node) + "/" : "";
    QK_X::Throw(msg::kInvalidProjectFile,
                "field " + field + "PXD_Size: the subpicture in " + media.GetStream().GetFilePath() +
                    " holds " + std::to_string(stored.GetPXD_Size()) +
                    " bytes of pixels, where its stored unit holds " + std::to_string(pixels));
}

}  // namespace

std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr& media, double duration, bool has_highlight) {
    // Owns the tree that `params` edits, so it has to be declared first and outlive it.
    const AVTreeHolder scratch;
    const SPUParamsEditor params(EditorEmbryo::ForRoot(scratch.get(), {}));
    params.CopyContents(media.GetStream().ParamEditorAs<SPUParamsEditor>().Node());
    SetDisplayTime(params, duration);
    if (has_highlight) params.GetSPUTrack().GetData(0).SetDisplayStatus(Stream::DisplayStatus::ForcedStart);

    // Turns away an oversized picture before its pixels are allocated and read. The size is
    // checked again below, once that of the control table is known.
    CheckSize(SPUSize(params.GetPXD_Size(), 0));
    // Takes the project's editor and not the scratch copy, so that an error can name the field's
    // place in the project.
    CheckStoredPixels(media, media.GetStream().ParamEditorAs<SPUParamsEditor>());
    std::vector<std::uint8_t> pixels(params.GetPXD_Size());
    // The check above has moved the read position, so it is set anew.
    media.SetPosition(kSPUHeaderSize);
    media.Read(pixels);

    const std::vector<std::uint8_t> control_table = AssembleControlTable(params, pixels);
    CheckSize(SPUSize(pixels.size(), control_table.size()));
    return JoinSPU(pixels, control_table);
}
