#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "feedback/build_log.h"

/// The settings of the diagnostic logs. They can be written down but are never read back, so the logs always
/// work by the defaults.
struct DebugPreferences {
    /// With a file name, the record is saved now and when it is destroyed.
    explicit DebugPreferences(std::string file = {});
    ~DebugPreferences() { Save(); }

    /// Writes the tree "prefs" as text. A file that cannot be written is passed over.
    void Save() const;

    std::int32_t ticks_per_minute = 0;
    std::int32_t log_level = BuildLog::GetLogLevel();
    std::array<bool, 68> debug_choices{};
    std::array<bool, 16> plan_choices{};
    bool write_to_image = false;
    std::string file_name;
};
