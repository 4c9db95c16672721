#pragma once

class ZREditor;

namespace ZevavZR {

/// Adds to the project those of the engine's automatic presets that it lacks, from the presets that ship
/// with the engine, each probed for its summary. A preset that is missing there throws
/// `TranscodeExceptions::LoadPresetError`.
void AddAutoPresets(const ZREditor& project);

/// On a Video CD or Super Video CD project, gives each entry that must be transcoded and has no preset the
/// shipped preset of the project's type and television system, added to the project when it lacks it: the
/// automatic presets make DVD streams. A DVD project's entries are left to the automatic presets.
void ChooseCDPresets(const ZREditor& project);

}  // namespace ZevavZR
