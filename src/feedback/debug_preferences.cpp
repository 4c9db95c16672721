/*
 * Writes the settings as a tree of named leaves and two arrays, once at construction and again at
 * destruction, so the file ends up with the last values. An empty file name turns saving off.
 */
#include "feedback/debug_preferences.h"

#include <fstream>
#include <span>

#include "core/tree/av_tree.h"

namespace {

constexpr std::int32_t kVersion = 8;

void AddSwitches(AVTreeArray& array, std::span<const bool> switches) {
    // Switches are told apart only by their position, so the order of the array matters.
    for (const bool on : switches) array.AddLeaf({}, on);
}

}  // namespace

DebugPreferences::DebugPreferences(std::string file) : file_name(std::move(file)) { Save(); }

void DebugPreferences::Save() const {
    if (file_name.empty()) return;

    AVTree prefs(StringRef("prefs"));
    prefs.AddLeaf(StringRef("Version"), kVersion);
    prefs.AddLeaf(StringRef("TicksPerMinute"), ticks_per_minute);
    prefs.AddLeaf(StringRef("LogLevel"), log_level);
    prefs.AddLeaf(StringRef("WriteToImage"), write_to_image);
    AddSwitches(prefs.AddArray(StringRef("DebugChoices")), debug_choices);
    AddSwitches(prefs.AddArray(StringRef("PlanChoices")), plan_choices);
    // The temporary stream closes the file at the end of this statement; if opening failed, the
    // output does nothing.
    std::ofstream(file_name) << prefs;
}
