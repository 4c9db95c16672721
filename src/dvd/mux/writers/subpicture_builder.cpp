#include "dvd/mux/writers/subpicture_builder.h"

#include <stdexcept>

#include "core/editors/tree_holder.h"
#include "core/media/spu_format.h"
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
    params.AddData(has_stop ? duration - frame : 0);
}

void CheckSize(std::size_t size) {
    if (size > kLargestSPU) throw std::range_error("SPU too big");
}

}  // namespace

std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr& media, double duration, bool has_highlight) {
    const AVTreeHolder scratch;
    const SPUParamsEditor params(EditorEmbryo::ForRoot(scratch.get(), {}));
    params.CopyContents(media.GetStream().ParamEditorAs<SPUParamsEditor>().Node());
    SetDisplayTime(params, duration);
    if (has_highlight) params.GetSPUTrack().GetData(0).SetDisplayStatus(Stream::DisplayStatus::ForcedStart);

    CheckSize(SPUSize(params.GetPXD_Size(), 0));
    std::vector<std::uint8_t> pixels(params.GetPXD_Size());
    media.SetPosition(kSPUHeaderSize);
    media.Read(pixels);

    const std::vector<std::uint8_t> control_table = AssembleControlTable(params, pixels);
    CheckSize(SPUSize(pixels.size(), control_table.size()));
    return JoinSPU(pixels, control_table);
}
