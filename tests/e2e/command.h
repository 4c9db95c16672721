#pragma once

#include <string>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace test {

/// Runs the command, in a process of its own, with `folder` as its working folder. `arguments` are shell
/// text.
inline ShellResult RunDeduva(const TempDir& folder, const std::string& arguments) {
    return RunShell("cd " + Quoted(folder.Path()) + " && " + Quoted(BuildPath("bin/deduva")) + " " +
                    arguments);
}

}  // namespace test
