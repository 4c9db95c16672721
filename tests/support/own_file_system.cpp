/*
 * Probes by doing: mounts a tmpfs in a throwaway namespace, remounts it read-only, and passes on
 * the error text if anything fails.
 */
#include "support/own_file_system.h"

#include "support/shell.h"

namespace test {

std::optional<std::string> WhyNoFileSystemOfItsOwn() {
    const ShellResult mounted = RunShell("unshare -rm sh -c 'mount -t tmpfs tmpfs /mnt && " +
                                         std::string(kRemountReadOnly) + " /mnt'");
    if (mounted.status == 0) return std::nullopt;
    return "No file system of its own can be mounted here: " + mounted.err;
}

}  // namespace test
