#include "transcode/plugin_encoder/mpeg_video_plugin.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <span>

namespace mpeg_video_plugin {
namespace {

using plugin_encoder::ParamKind;

constexpr std::uint32_t kCodecs[] = {0, 1};
constexpr std::uint32_t kFrameRateCodes[] = {1, 3, 4};
constexpr std::uint32_t kSystems[] = {1, 2};
constexpr std::uint32_t kWidths[] = {352, 480, 704, 720};
constexpr std::uint32_t kHeights[] = {240, 288, 480, 576};
constexpr std::uint32_t kAspects[] = {1, 2, 7, 11};
constexpr std::uint32_t kGroupLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr std::uint32_t kBPictures[] = {0, 1, 2};

struct Parameter {
    std::uint32_t selector;
    ParamKind kind;
    std::uint32_t default_value;
    std::span<const std::uint32_t> allowed;  ///< Of a specific parameter.
    std::uint32_t smallest = 0;              ///< Of a continuous one.
    std::uint32_t largest = 0;
};

// From the least rate worth coding a picture at to the most that a DVD's video may have.
constexpr std::uint32_t kLeastBitrate = 100'000;
constexpr std::uint32_t kMostBitrate = 9'800'000;

constexpr Parameter kParameters[] = {
    {0, ParamKind::Specific, 1, kCodecs},
    {1, ParamKind::Continuous, 8'000'000, {}, kLeastBitrate, kMostBitrate},
    {2, ParamKind::Specific, 4, kFrameRateCodes},
    {3, ParamKind::Specific, 2, kSystems},
    {4, ParamKind::Specific, 720, kWidths},
    {5, ParamKind::Specific, 480, kHeights},
    {10, ParamKind::Specific, 1, kAspects},
    {11, ParamKind::Specific, 15, kGroupLengths},
    {12, ParamKind::Boolean, 1, {}},
    {13, ParamKind::Specific, 2, kBPictures},
};

const Parameter* FindParameter(std::uint32_t selector) {
    const auto found =
        std::find_if(std::begin(kParameters), std::end(kParameters),
                     [&](const Parameter& parameter) { return parameter.selector == selector; });
    return found == std::end(kParameters) ? nullptr : found;
}

bool Allows(const Parameter& parameter, std::uint32_t value) {
    switch (parameter.kind) {
        case ParamKind::Continuous: return parameter.smallest <= value && value <= parameter.largest;
        case ParamKind::Specific:
            return std::find(parameter.allowed.begin(), parameter.allowed.end(), value) !=
                   parameter.allowed.end();
        case ParamKind::Boolean: return value <= 1;
    }
    return false;
}

struct Unit {
    Unit() {
        for (const Parameter& parameter : kParameters) values[parameter.selector] = parameter.default_value;
    }

    std::map<std::uint32_t, std::uint32_t> values;
    bool encoding = false;
};

std::mutex unit_mutex;
Unit the_unit;

std::uint32_t Answer(std::uintptr_t data, std::uint32_t word) {
    if (data == 0) return kNoData;
    *reinterpret_cast<std::uint32_t*>(data) = word;
    return 0;
}

std::uint32_t AnswerAllowedValues(const Parameter& parameter, std::uintptr_t data) {
    if (parameter.kind != ParamKind::Specific) return kUnsupportedParameter;
    if (data == 0) return kNoData;
    auto& table = *reinterpret_cast<plugin_encoder::ValueTable*>(data);
    table.count = static_cast<std::uint32_t>(parameter.allowed.size());
    std::copy(parameter.allowed.begin(), parameter.allowed.end(), table.values.begin());
    return 0;
}

std::uint32_t SetValue(Unit& unit, const Parameter& parameter, std::uint32_t value) {
    if (unit.encoding) return kBusy;
    if (!Allows(parameter, value)) return kValueRefused;
    unit.values[parameter.selector] = value;
    return 0;
}

std::uint32_t ParameterOperation(Unit& unit, std::uint32_t operation, std::uint32_t selector,
                                 std::uintptr_t data) {
    const Parameter* parameter = FindParameter(selector);
    if (operation == plugin_encoder::kIsSupported) return Answer(data, parameter != nullptr);
    if (!parameter) return kUnsupportedParameter;

    const bool is_continuous = parameter->kind == ParamKind::Continuous;
    switch (operation) {
        case plugin_encoder::kIsAvailable: return Answer(data, !unit.encoding);
        case plugin_encoder::kGetValue: return Answer(data, unit.values[selector]);
        case plugin_encoder::kGetDefault: return Answer(data, parameter->default_value);
        case plugin_encoder::kGetKind: return Answer(data, static_cast<std::uint32_t>(parameter->kind));
        case plugin_encoder::kGetLargest:
            return is_continuous ? Answer(data, parameter->largest) : kUnsupportedParameter;
        case plugin_encoder::kGetSmallest:
            return is_continuous ? Answer(data, parameter->smallest) : kUnsupportedParameter;
        case plugin_encoder::kGetAllowedValues: return AnswerAllowedValues(*parameter, data);
        case plugin_encoder::kSetValue: return SetValue(unit, *parameter, static_cast<std::uint32_t>(data));
        default: return kUnknownOperation;
    }
}

}  // namespace

std::uint32_t Callback(std::uint32_t unit, std::uint32_t operation, std::uint32_t argument,
                       std::uintptr_t data) {
    if (unit != plugin_encoder::kUnit) return kUnknownUnit;
    const std::lock_guard lock(unit_mutex);
    return ParameterOperation(the_unit, operation, argument, data);
}

}  // namespace mpeg_video_plugin
