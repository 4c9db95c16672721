#pragma once

#include <optional>
#include <string>

// File systems of a test's own, filled up or read-only, which a mount namespace keeps from everyone else
// (`unshare -rm`). A container or a chroot may allow no such namespace.
namespace test {

/// Remounts read-only. It leaves out the owner's options, which name an owner that the namespace does not
/// know.
inline constexpr char kRemountReadOnly[] = "mount --options-mode ignore -o remount,ro";

/// Why no such file system can be mounted here, which a test that needs one is skipped for; nothing where
/// one can.
std::optional<std::string> WhyNoFileSystemOfItsOwn();

}  // namespace test
