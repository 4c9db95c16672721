#include "build/mux/writers/subpicture_builder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/editors/tree_holder.h"
#include "core/util/byte_order.h"
#include "sessions/basic_session_file_mgr.h"
#include "streams/subpicture/spu_params_editor.h"

namespace {

using Stream::SPUParamsEditor;

// The size of the unit and the offset of its control sequences.
constexpr std::size_t kUnitHeaderSize = 4;
constexpr std::size_t kLargestUnit = 53'220;
constexpr std::uint8_t kPadding = 0xFF;

bool IsNTSC(const SPUParamsEditor& params) { return params.GetVideoFormat() == eVideoFormatType::NTSC; }

// A stop sequence takes effect after the frame in which it runs.
void SetDisplayTime(const SPUParamsEditor& params, double duration) {
    const double frame = TicksToSeconds(2 * (IsNTSC(params) ? kNTSCFieldTicks : kPALFieldTicks));
    const bool has_stop = params.GetDataCount();
    params.AddData(has_stop ? duration - frame : 0);
}

void CheckSize(std::size_t size) {
    if (size > kLargestUnit) throw std::range_error("SPU too big");
}

/// The control sequences that `params` describe, to follow `unit`, which holds the header and the pixels.
std::string AssembleControlSequences(const SPUParamsEditor&, std::span<const std::uint8_t> /*unit*/) {
    ThrowUnimplemented("MetaAssembler");
}

}  // namespace

std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr& media, double duration, bool has_highlight) {
    const AVTreeHolder scratch;
    const SPUParamsEditor params(EditorEmbryo::ForRoot(scratch.get(), {}));
    params.CopyContents(media.GetStream().ParamEditorAs<SPUParamsEditor>().Node());
    SetDisplayTime(params, duration);
    if (has_highlight) params.GetSPUTrack().GetData(0).SetDisplayStatus(Stream::DisplayStatus::ForcedStart);

    CheckSize(kUnitHeaderSize + params.GetPXD_Size());
    std::vector<std::uint8_t> unit(kUnitHeaderSize + params.GetPXD_Size());
    media.SetPosition(0);
    media.Read(unit);

    const std::string control = AssembleControlSequences(params, unit);
    unit.insert(unit.end(), control.begin(), control.end());
    if (unit.size() % 2 != 0) unit.push_back(kPadding);
    CheckSize(unit.size());
    StoreBigEndian(unit.data(), static_cast<std::uint16_t>(unit.size()));
    return unit;
}
