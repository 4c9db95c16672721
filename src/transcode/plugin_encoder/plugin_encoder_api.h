#pragma once

#include <array>
#include <cstdint>

#include "core/util/four_cc.h"

// How the engine talks to a plug-in MPEG video encoder: one function, called with a unit (or instance), an
// operation, an argument such as a parameter's selector, and a pointer-sized datum. It answers 0 for
// success; any other status is the plug-in's own.
namespace plugin_encoder {

using Callback = std::uint32_t (*)(std::uint32_t unit, std::uint32_t operation, std::uint32_t argument,
                                   std::uintptr_t data);

/// The one unit that the engine opens.
inline constexpr std::uint32_t kUnit = 1;

// Operations on parameters. All but `kSetValue` take a pointer to a 32-bit word, which the caller sets to 0.
inline constexpr std::uint32_t kIsSupported = FourCC("IPSP");
inline constexpr std::uint32_t kIsAvailable = FourCC("IPAV");
inline constexpr std::uint32_t kGetValue = FourCC("GPAR");
inline constexpr std::uint32_t kGetDefault = FourCC("GPDF");
inline constexpr std::uint32_t kGetLargest = FourCC("GPMX");
inline constexpr std::uint32_t kGetSmallest = FourCC("GPMN");
inline constexpr std::uint32_t kGetKind = FourCC("GPTP");
/// Takes a pointer to a `ValueTable`.
inline constexpr std::uint32_t kGetAllowedValues = FourCC("GPSP");
/// Takes the value itself.
inline constexpr std::uint32_t kSetValue = FourCC("SPAR");

/// What a parameter holds: a value in a range, one of a list, or a flag.
enum class ParamKind : std::uint32_t { Continuous = 0, Specific = 1, Boolean = 2 };

/// The allowed values of a specific parameter, which the plug-in fills.
struct ValueTable {
    static constexpr std::uint32_t kCapacity = 255;

    std::uint32_t reserved = 0;  ///< The plug-in's.
    std::uint32_t count = 0;
    std::array<std::uint32_t, kCapacity> values{};
};

}  // namespace plugin_encoder
