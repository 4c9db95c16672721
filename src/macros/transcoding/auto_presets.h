#pragma once

#include <string>
#include <vector>

class ZREditor;

namespace ZevavZR {

/// Adds to the project those of the engine's automatic presets that it lacks, from the presets that ship
/// with the engine, each probed for its summary. A preset that is missing there throws
/// `TranscodeExceptions::LoadPresetError`.
void AddAutoPresets(const ZREditor& project);

/// On a Video CD or Super Video CD project, gives each of the named entries that must be transcoded and has
/// no preset the shipped preset of the project's type and television system, added to the project when it
/// lacks it: the automatic presets make DVD streams. A DVD project's entries are left to the automatic
/// presets. Only the named entries are examined, so that adding a title costs what the title holds.
void ChooseCDPresets(const ZREditor& project, const std::vector<std::string>& sf_names);

/// The same for every media entry of the project, for a build that encodes, for itself alone, what its disc
/// cannot carry as it is, which it finds only as it goes. Only the project in memory changes.
void ChooseCDPresetsForBuild(const ZREditor& project);

}  // namespace ZevavZR
