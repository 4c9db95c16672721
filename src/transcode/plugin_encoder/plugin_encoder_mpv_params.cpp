/*
 * Holds one object for each encoder parameter and writes the values with which menus are encoded.
 * The constructor builds the objects from the rows of kParameters, which give selector, kind,
 * write rule and a value for each of four configurations. LoadConfiguration then walks the rows in
 * write order, which matters because the state of one parameter can decide the value of a later
 * one. LoadMenuConfiguration chooses the configuration from the project and passes on its mean bit
 * rate.
 */
#include "transcode/plugin_encoder/plugin_encoder_mpv_params.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/zr_overview_editor.h"

namespace {

using Kind = plugin_encoder::ParamKind;
using enum PluginMPVConfiguration;

enum class Write {
    // The parameter still gets an object, so it is checked and reset with the others, but
    // LoadConfiguration skips it.
    Never,
    Always,    ///< A refusal stops the configuration.
    IfUsable,  ///< Only when the plug-in supports the parameter and it is available now.
};

/// Stands for the Video CD rate, which depends on what the plug-in made of parameter 106.
constexpr std::uint32_t kVideoCDRate = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kLowVideoCDRate = 1'140'000;
constexpr std::uint32_t kHighVideoCDRate = 1'856'000;

constexpr std::uint32_t kBitrateSelector = 1;
constexpr std::uint32_t kLowRateSelector = 106;

// The values are indexed by the configuration's numeric value, so their order must match the
// enumerators of PluginMPVConfiguration. A selector may have only one row, because lookups stop at
// the first match.
struct Row {
    std::uint32_t selector;
    Kind kind;
    Write write;
    /// By configuration: Video CD NTSC, Video CD PAL, other NTSC, other PAL.
    std::array<std::uint32_t, 4> values;
};

constexpr Kind C = Kind::Continuous;
constexpr Kind S = Kind::Specific;
constexpr Kind B = Kind::Boolean;

// Every parameter of the set. Those that are written come first, in the order in which the NTSC
// configurations write them.
constexpr Row kParameters[] = {
    {2, S, Write::Always, {4, 3, 4, 3}},
    {3, S, Write::Always, {2, 1, 2, 1}},
    {0, S, Write::Always, {0, 0, 1, 1}},
    {106, B, Write::IfUsable, {1, 1, 0, 0}},
    {4,
     S,
     Write::Always,
     {frame_size::kHalfWidth, frame_size::kHalfWidth, frame_size::kFullWidth, frame_size::kFullWidth}},
    {5,
     S,
     Write::Always,
     {frame_size::kHalfNTSCHeight, frame_size::kHalfPALHeight, frame_size::kNTSCHeight,
      frame_size::kPALHeight}},
    {10, S, Write::Always, {11, 7, 1, 1}},
    {1, C, Write::Always, {kVideoCDRate, kVideoCDRate, 8'000'000, 8'000'000}},
    {12, B, Write::Always, {1, 1, 1, 1}},
    {11, S, Write::Always, {15, 15, 15, 15}},
    {13, S, Write::Always, {2, 2, 2, 2}},
    {100, S, Write::IfUsable, {1, 1, 1, 1}},
    {150, S, Write::IfUsable, {4, 4, 4, 4}},
    {151, S, Write::IfUsable, {8, 8, 8, 8}},
    {201, C, Write::IfUsable, {0, 0, 0, 0}},
    {300,
     S,
     Write::IfUsable,
     {frame_size::kHalfWidth, frame_size::kHalfWidth, frame_size::kFullWidth, frame_size::kFullWidth}},
    {301,
     S,
     Write::IfUsable,
     {frame_size::kHalfNTSCHeight, frame_size::kHalfPALHeight, frame_size::kNTSCHeight,
      frame_size::kPALHeight}},
    {152, S, Write::IfUsable, {1, 1, 1, 1}},
    {153, S, Write::IfUsable, {1, 1, 6, 5}},
    {154, S, Write::IfUsable, {1, 1, 6, 5}},
    {108, B, Write::IfUsable, {0, 0, 0, 0}},
    {302,
     S,
     Write::IfUsable,
     {frame_size::kHalfWidth, frame_size::kHalfWidth, frame_size::kFullWidth, frame_size::kFullWidth}},
    {303,
     S,
     Write::IfUsable,
     {frame_size::kHalfNTSCHeight, frame_size::kHalfPALHeight, frame_size::kNTSCHeight,
      frame_size::kPALHeight}},
    {600, S, Write::IfUsable, {0, 0, 0, 0}},
    {602, S, Write::IfUsable, {0, 0, 0, 0}},
    // What a Video CD differs in from the rest.
    {156, S, Write::IfUsable, {2, 2, 1, 1}},
    {103, S, Write::IfUsable, {0, 0, 1, 1}},
    {104, S, Write::IfUsable, {0, 0, 1, 1}},
    {105, S, Write::IfUsable, {0, 0, 1, 1}},
    {102, S, Write::IfUsable, {0, 0, 2, 2}},
    // Left to the plug-in's defaults.
    {20, B, Write::Never, {}},
    {21, C, Write::Never, {}},
    {22, C, Write::Never, {}},
    {23, C, Write::Never, {}},
    {24, C, Write::Never, {}},
    {101, S, Write::Never, {}},
    {107, B, Write::Never, {}},
    {109, B, Write::Never, {}},
    {110, B, Write::Never, {}},
    {111, C, Write::Never, {}},
    {112, B, Write::Never, {}},
    {200, C, Write::Never, {}},
    {400, S, Write::Never, {}},
    {500, B, Write::Never, {}},
    {501, B, Write::Never, {}},
    {502, C, Write::Never, {}},
    {503, C, Write::Never, {}},
    {504, C, Write::Never, {}},
    {505, C, Write::Never, {}},
    {506, S, Write::Never, {}},
    {601, B, Write::Never, {}},
    {603, C, Write::Never, {}},
    {700, S, Write::Never, {}},
};

/// The PAL configurations write one parameter earlier than the NTSC ones do.
struct Move {
    std::uint32_t selector;
    std::uint32_t before;
};

// For Video CD PAL the run 12, 11, 13, 100 becomes 11, 13, 12, 100; for other PAL it becomes 100,
// 12, 11, 13. NTSC keeps the table's order.
std::optional<Move> MoveOf(PluginMPVConfiguration configuration) {
    switch (configuration) {
        case VideoCDPAL: return Move{12, 100};  // 11 and 13 before 12
        case OtherPAL: return Move{100, 12};    // 100 before 12, 11 and 13
        default: return std::nullopt;
    }
}

std::vector<const Row*> WriteOrder(PluginMPVConfiguration configuration) {
    std::vector<const Row*> order;
    for (const Row& row : kParameters) {
        if (row.write != Write::Never) order.push_back(&row);
    }
    if (const std::optional<Move> move = MoveOf(configuration)) {
        const auto at = [&](std::uint32_t selector) {
            return std::find_if(order.begin(), order.end(),
                                [&](const Row* row) { return row->selector == selector; });
        };
        // The pointer is saved before the erase, and the target is looked up after it, because
        // erasing shifts the elements. Both selectors must belong to written rows, as the search
        // results are used without a check.
        const Row* moved = *at(move->selector);
        order.erase(at(move->selector));
        order.insert(at(move->before), moved);
    }
    return order;
}

std::unique_ptr<PluginEncoderParam> MakeParam(const Row& row) {
    switch (row.kind) {
        case Kind::Continuous:
            return std::make_unique<PluginEncoderParamContinuous>(plugin_encoder::kUnit, row.selector);
        case Kind::Specific:
            return std::make_unique<PluginEncoderParamSpecific>(plugin_encoder::kUnit, row.selector);
        case Kind::Boolean:
            return std::make_unique<PluginEncoderParamBoolean>(plugin_encoder::kUnit, row.selector);
    }
    // Reached only by a kind outside the three enumerators.
    QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

}  // namespace

PluginEncoderMPVParams::PluginEncoderMPVParams() {
    for (const Row& row : kParameters) params_.push_back(MakeParam(row));
    // The table stands in write order, but the objects are kept by ascending selector, the order
    // in which resets and kind checks visit them. Find does not rely on it.
    std::sort(params_.begin(), params_.end(),
              [](const auto& a, const auto& b) { return a->GetSelector() < b->GetSelector(); });
}

PluginEncoderMPVParams::~PluginEncoderMPVParams() = default;

void PluginEncoderMPVParams::SetCallback(plugin_encoder::Callback callback) {
    for (const auto& param : params_) param->SetCallback(callback);
}

void PluginEncoderMPVParams::ResetAllToDefaults() {
    for (const auto& param : params_) param->ResetToDefault();
}

void PluginEncoderMPVParams::CheckAllKinds() {
    for (const auto& param : params_) param->CheckKind();
}

// Answers null for a selector without a row. The callers below dereference the result at once, as
// their selectors are all in the table.
PluginEncoderParam* PluginEncoderMPVParams::Find(std::uint32_t selector) const {
    const auto found = std::find_if(params_.begin(), params_.end(),
                                    [&](const auto& param) { return param->GetSelector() == selector; });
    return found == params_.end() ? nullptr : found->get();
}

// Meaningful only once parameter 106 has been written, which the table ensures by placing it
// before parameter 1. If 106 is usable and reads back non-zero, the rate is 1,140,000; otherwise
// it is 1,856,000.
std::uint32_t PluginEncoderMPVParams::VideoCDBitrate() const {
    const PluginEncoderParam& low_rate = *Find(kLowRateSelector);
    return low_rate.IsUsable() && low_rate.Get() != 0 ? kLowVideoCDRate : kHighVideoCDRate;
}

void PluginEncoderMPVParams::LoadConfiguration(PluginMPVConfiguration configuration,
                                               std::uint32_t mean_bitrate) {
    const auto column = static_cast<std::size_t>(configuration);
    for (const Row* row : WriteOrder(configuration)) {
        const PluginEncoderParam& param = *Find(row->selector);
        // Asked just before the write and not in advance, since an earlier write may change what
        // is available.
        if (row->write == Write::IfUsable && !param.IsUsable()) continue;
        const std::uint32_t value = row->values[column];
        param.Set(value == kVideoCDRate ? VideoCDBitrate() : value);
    }
    // Comes last so that it replaces the table's rate: for other PAL with a mean of 6,000,000,
    // parameter 1 is first set to 8,000,000 and ends at 6,000,000. The Video CD rate is replaced
    // in the same way.
    Find(kBitrateSelector)->Set(mean_bitrate);
}

PluginMPVConfiguration ChooseMenuConfiguration(const ZREditor& project) {
    const bool ntsc = project.GetZROverview().GetIsNTSC();
    // Only the VCD project type uses the Video CD columns; all other types share the remaining
    // two.
    if (project.GetProjectType() == eProjectType::VCD) return ntsc ? VideoCDNTSC : VideoCDPAL;
    return ntsc ? OtherNTSC : OtherPAL;
}

void LoadMenuConfiguration(PluginEncoderMPVParams& params, const ZREditor& project) {
    params.LoadConfiguration(ChooseMenuConfiguration(project), project.GetTranscodeParams().GetMeanBitrate());
}
