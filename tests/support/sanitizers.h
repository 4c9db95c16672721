#pragma once

#include <chrono>

namespace test {

/// Whether this build runs under the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

/// How many times longer than the build users have a command of this build may take to end. The
/// sanitizers' checks of every access, and the leak scan at exit, slow it that much on a busy machine.
inline constexpr int kSlowerBuild = kAddressSanitizer ? 4 : 1;

/// How long a command may take from Ctrl-C, a request to terminate or a cancel to its exit: a second in
/// the build users have.
inline constexpr std::chrono::milliseconds kCancelWindow = std::chrono::seconds(1) * kSlowerBuild;

}  // namespace test
