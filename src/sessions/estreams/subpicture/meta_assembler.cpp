#include "sessions/estreams/subpicture/meta_assembler.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/spu_format.h"
#include "core/media/video_timing.h"
#include "core/util/clock_ticks.h"
#include "core/util/truncate.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/estreams/subpicture/run_length.h"

namespace {

using namespace Stream;

constexpr std::int32_t kBadDisplayAreaCode = -1;
constexpr Ticks kDelayUnit = 1024 * kTicksPer90kHz;
constexpr std::int64_t kLongestDelay = 0xFFFF;
/// Subpicture times count frames of 525-line video at this rate, a hair below 30000/1001 Hz.
constexpr double kSubpictureNTSCFrameRate = 29.97000002997;

struct ScriptCommand {
    std::string comment;
    std::string text;
};

/// One display control sequence.
struct SPCommand {
    std::int64_t delay = 0;
    std::vector<ScriptCommand> commands;
    std::size_t size = 0;  ///< Bytes, once assembled.
};

std::int64_t DelayAt(double seconds, bool is_525_line) {
    const double rate = is_525_line ? kSubpictureNTSCFrameRate : VideoFrameRate(false);
    const auto frames = static_cast<std::uint32_t>(TruncateTo<std::int32_t>(seconds * rate + 0.5));
    return frames * (2 * (is_525_line ? kNTSCFieldTicks : kPALFieldTicks)) / kDelayUnit;
}

std::string Call(std::string keyword, std::initializer_list<std::size_t> numbers) {
    const char* separator = " (";
    for (const std::size_t number : numbers) {
        keyword += separator + std::to_string(number);
        separator = ", ";
    }
    return keyword + ")";
}

std::string Call(const std::string& keyword, const PixelValues& values) {
    return Call(keyword, {values.e1, values.e2, values.pat, values.back});
}

ScriptCommand SetDisplayStatus(DisplayStatus status) {
    if (status == DisplayStatus::ForcedStart) return {"SetDisplayOn", "FSTA_DSP"};
    if (status == DisplayStatus::Start) return {"SetDisplayOn", "STA_DSP"};
    return {"SetDisplayOff", "STP_DSP"};
}

ScriptCommand SetDisplayArea(const DispArea& area, const SPUParamsEditor& params) {
    if (area.bottom - area.top + 1 > params.GetPXD_Height())
        QK_X::ThrowDVDErr(kBadDisplayAreaCode, "SPU MetaAssembler: PXD size is shorter than display area.");
    if (area.right - area.left + 1 > params.GetPXD_Width())
        QK_X::ThrowDVDErr(kBadDisplayAreaCode, "SPU MetaAssembler: PXD size is narrower than display area.");
    if (area.top % 2 != 0)
        QK_X::ThrowDVDErr(kBadDisplayAreaCode,
                          "MetaAssembler: Subpicture display area starts on an odd line");
    return {"SetDisplayArea", Call("SET_DAREA", {area.left, area.right, area.top, area.bottom})};
}

/// The display starts `lines` into each field.
ScriptCommand SetImageOffset(std::uint32_t lines, const SPUParamsEditor& params,
                             std::span<const std::uint8_t> pixel_data) {
    const auto start = [&](std::size_t field) {
        return kSPUHeaderSize + SkipEncodedLines(pixel_data, field, params.GetPXD_Width(), lines);
    };
    return {"SetImageOffset", Call("SET_DSPXA", {start(params.GetPXD_TopFieldOffset()),
                                                 start(params.GetPXD_BottomFieldOffset())})};
}

std::vector<ScriptCommand> CommandsOf(const DataEditor& entry, const SPUParamsEditor& params,
                                      std::span<const std::uint8_t> pixel_data) {
    std::vector<ScriptCommand> commands;
    if (entry.HasDisplayStatus()) commands.push_back(SetDisplayStatus(entry.GetDisplayStatus()));
    if (entry.HasColor()) commands.push_back({"SetColor", Call("SET_COLOR", entry.GetColor())});
    if (entry.HasContrast()) commands.push_back({"SetContrast", Call("SET_CONTR", entry.GetContrast())});
    if (entry.HasDisplayArea()) commands.push_back(SetDisplayArea(entry.GetDispArea(), params));
    if (entry.HasImageOffset()) commands.push_back(SetImageOffset(entry.GetTopLine(), params, pixel_data));
    return commands;
}

std::vector<SPCommand> SequencesOf(const SPUParamsEditor& params, bool is_525_line,
                                   std::span<const std::uint8_t> pixel_data) {
    std::vector<SPCommand> sequences;
    const SPUTracksEditor track = params.GetSPUTrack();
    for (std::uint32_t index = 0; index < track.GetDataCount(); ++index) {
        const DataEditor entry = track.GetData(index);
        std::vector<ScriptCommand> commands = CommandsOf(entry, params, pixel_data);
        if (commands.empty()) continue;
        sequences.push_back(
            {DelayAt(entry.GetTime(), is_525_line), std::move(commands), entry.GetSequenceSize()});
    }
    std::ranges::stable_sort(sequences, {}, &SPCommand::delay);
    return sequences;
}

std::string TextOf(const SPCommand& sequence) {
    std::string text;
    for (const ScriptCommand& command : sequence.commands) {
        const bool is_first = text.empty();
        text += "// " + command.comment + "\n";
        if (is_first) text += "CMD_START " + std::to_string(std::min(sequence.delay, kLongestDelay)) + "\n";
        text += command.text + "\n";
    }
    return text + "CMD_END\n";
}

}  // namespace

MetaAssembler::MetaAssembler(const SPUParamsEditor& params, bool is_525_line,
                             std::span<const std::uint8_t> pixel_data) {
    try {
        for (const SPCommand& sequence : SequencesOf(params, is_525_line, pixel_data)) {
            script_ += TextOf(sequence);
            table_size_ += sequence.size;
        }
    } catch (const std::runtime_error& error) {
        DebugPrintf("   Error: %s\n", error.what());
        failed_ = true;
    }
}
