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

// Operations on the unit and its streams: pictures and per-picture parameters go in, coded bytes and a
// record for each coded picture come out.
inline constexpr std::uint32_t kUnitStatus = FourCC("USTS");  ///< The word is non-zero while it is in use.
/// The argument is a stream type; the word stays 0 when the type is supported.
inline constexpr std::uint32_t kInputTypeSupported = FourCC("ISSP");
inline constexpr std::uint32_t kOutputTypeSupported = FourCC("OSSP");
// These take an `OpenRecord`.
inline constexpr std::uint32_t kOpenPictures = FourCC("ISOP");
inline constexpr std::uint32_t kOpenDynamicParams = FourCC("DSOP");
inline constexpr std::uint32_t kOpenOutput = FourCC("OSOP");
inline constexpr std::uint32_t kOpenHeaders = FourCC("SSOP");
/// The argument is the picture input's stream type; no data.
inline constexpr std::uint32_t kPrepare = FourCC("PREP");
/// Takes a `PluginPictureDescriptor`.
inline constexpr std::uint32_t kPicture = FourCC("ISNA");
inline constexpr std::uint32_t kSecondInput = FourCC("ISND");
// These take a `StreamState`.
inline constexpr std::uint32_t kPollDynamicParams = FourCC("DSPL");
inline constexpr std::uint32_t kPollOutput = FourCC("OSPL");
inline constexpr std::uint32_t kPollHeaders = FourCC("SSPL");
// These take a `Transfer`.
inline constexpr std::uint32_t kTransferDynamicParams = FourCC("DSXF");
inline constexpr std::uint32_t kTransferOutput = FourCC("OSXF");
inline constexpr std::uint32_t kTransferHeaders = FourCC("SSXF");
/// No more input: code what is held back.
inline constexpr std::uint32_t kDrain = FourCC("DRAN");
inline constexpr std::uint32_t kClosePictures = FourCC("ISCL");
inline constexpr std::uint32_t kCloseDynamicParams = FourCC("DSCL");
inline constexpr std::uint32_t kCloseOutput = FourCC("OSCL");
inline constexpr std::uint32_t kCloseHeaders = FourCC("SSCL");

/// Pictures, described by `PluginPictureDescriptor`.
inline constexpr std::uint32_t kPictureStream = 4;
/// Bytes or records.
inline constexpr std::uint32_t kPlainStream = 0;

struct StreamState {
    std::uint32_t reserved = 0;   ///< The plug-in's.
    std::uint32_t available = 0;  ///< Bytes it has for the engine, or room it has for them.
    std::uint32_t unit = 0;       ///< The bytes that it moves best at once.
    std::int32_t status = 0;      ///< 0 while the stream is well.
};

struct Transfer {
    std::uint32_t reserved = 0;
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
};

struct OpenRecord {
    std::uint32_t reserved[2] = {};
    std::uint32_t stream_type = 0;
};

}  // namespace plugin_encoder

/// Parameters of one picture for the plug-in; their meaning is the plug-in's and the caller's.
struct HostDynamicParam {
    std::uint32_t words[3] = {};
};

/// What the plug-in says of one coded picture, in decoding order.
struct msHdrInfoStruct {
    std::uint32_t picture_type = 0;  ///< 1 I, 2 P, 3 B.
    std::uint32_t temporal_reference = 0;
    std::uint32_t frame_number = 0;  ///< Of the picture that was handed in.
    std::uint32_t offset_low = 0;    ///< Of its first byte in the coded output.
    std::uint32_t offset_high = 0;
    std::uint32_t size = 0;
    std::uint32_t starts_gop = 0;
};

static_assert(sizeof(HostDynamicParam) == 12 && sizeof(msHdrInfoStruct) == 28);
