#pragma once

class ZREditor;

namespace ZevavZR {

/// Adds to the project those of the engine's automatic presets that it lacks, from the presets that ship
/// with the engine, each probed for its summary. A preset that is missing there throws
/// `TranscodeExceptions::LoadPresetError`.
void AddAutoPresets(const ZREditor& project);

}  // namespace ZevavZR
