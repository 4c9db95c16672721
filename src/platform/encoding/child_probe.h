#pragma once

#include <chrono>
#include <functional>

namespace platform::encoding {

/// How a call that was tried in a child process went.
enum class Probe { Opens, Refuses, NoChild };

/// Runs `open` in a child process and answers whether it succeeded there: for a library call that may
/// abort the process where it fails. The child of a process with threads may find a lock taken for good by
/// a thread that it does not have: the codecs' log is kept away from it, and a child that hangs on another
/// lock is given up after `longest`, as if the call had failed. `NoChild` when the system has no room for a
/// process.
Probe OpensInChild(const std::function<bool()>& open, std::chrono::milliseconds longest);

}  // namespace platform::encoding
