#pragma once

#include "core/errors/dided_message.h"

// Drawing surfaces. Three of the messages share a code.
namespace msg {

inline constexpr DidedMessage kInvalidSurfaceUse{-55000, ErrorFamily::Dided, "Invalid Use of DidedSurfaces"};
inline constexpr DidedMessage kSurfaceUnimplemented{-55001, ErrorFamily::Dided,
                                                    "Unimplemented Functionality in DidedSurfaces"};
inline constexpr DidedMessage kSurfaceStillReferenced{-55001, ErrorFamily::Dided,
                                                      "Reference count still in effect on DidedSurface"};
inline constexpr DidedMessage kInvalidDirectShowUse{-55001, ErrorFamily::Dided, "Invalid DirectShow Use"};

/// No colour of an indexed pixmap's palette matches the one asked for.
inline constexpr std::int32_t kNoMatchingColorCode = -40000;

}  // namespace msg
