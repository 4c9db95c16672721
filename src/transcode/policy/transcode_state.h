#pragma once

#include <optional>
#include <string>

#include "model/project/session_files/stream_reference.h"
#include "model/project/settings/vidurer_preset_editor.h"

class DVDStream;
class ZREditor;

// Which media of a project are to be transcoded, and which have been.
//
// The first question about a session-file entry examines its streams, and stores the verdict in the entry as
// an undoable change. An entry that does not exist throws `BadEditorExcept`.
namespace TranscodeUtilities {

/// Whether the stream breaks a rule of the project's type of disc, or is 704 pixels wide; a transcode's
/// result never needs it again.
bool NeedsTranscoding(const ZREditor& project, const DVDStream& stream);
bool NeedsTranscoding(const ZREditor& project, const std::string& sf_name);

/// Whether a transcode made the stream: its description says so, or names the stream it was made from.
bool IsTranscodeResult(const DVDStream& stream);

/// Whether the user marked the stream to be transcoded for the project's type of disc.
bool IsForcedToTranscode(const ZREditor& project, const DVDStream& stream);

/// Whether it needs to be, or the user has chosen a preset for it.
bool WillBeTranscoded(const ZREditor& project, const std::string& sf_name);
/// Whether it will be, with none of the project's presets.
bool WillBeAutoTranscoded(const ZREditor& project, const std::string& sf_name);
/// The preset that the user has chosen for the entry; an invalid editor when the project has none such.
VidurerPresetEditor FindChosenPreset(const ZREditor& project, const std::string& sf_name);

/// Whether the entry holds the result of a transcode.
bool IsTranscoded(const ZREditor& project, const std::string& sf_name);
bool CanBeReverted(const ZREditor& project, const std::string& sf_name);
void MakeUnrevertable(const ZREditor& project, const std::string& sf_name);

/// The stream that `stream` was transcoded from, one step back, if the project still has it.
std::optional<StreamReference> FindUntranscodedStream(const ZREditor& project, const StreamReference& stream);

}  // namespace TranscodeUtilities
