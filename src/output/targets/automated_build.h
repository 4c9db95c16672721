#pragma once

#include <atomic>

/// Whether the running build is an endurance test, in which recorders erase and reload discs without asking.
inline std::atomic<bool> AutomatedBuild = false;
