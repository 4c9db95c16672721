#pragma once

#include "core/tree/av_tree.h"

class FileSpec;
class ZREditor;

/// The conversions that bring an old project's tree to the present layout, each for the versions that
/// wrote the layout it reads. They run in `UpgradeProject`'s order.
namespace Deduva::UpgradeSteps {

// Versions 1 and 2.
/// Deletes the program chains' `breakPoint`, the entry points' sequence numbers and the titles' `VTS_PTT`.
/// The entry points keep `pttIDReference`, which `ResolveDestinations` needs; it goes in `DropPTTReferences`.
void RemoveObsoleteFields(const ZREditor& project);
void DropPTTReferences(AVTree& root);
/// Raises the streams that chains without `validtrkcount` use, conforms their tracks, and sets the seventh
/// region flag.
void ConformOldTracks(const ZREditor& project);
void SortSearchPointers(const ZREditor& project);

// Up to version 6.
void RenameLanguageUnitFields(AVTree& root);

// Up to version 5, and for version 1 the stored paths.
void NestSessionFileRefs(AVTree& root);
void ResolveSessionFileRefs(AVTree& root, const FileSpec& project_file);

// Up to version 3.
void MoveCellCommands(AVTree& root);
/// Gives each highlight segment the commands that its highlight stream kept, and the events that its chain
/// kept, as one button action per button.
void MoveHighlightCommands(const ZREditor& project);

// Up to version 4.
void ResolveDestinations(AVTree& root);

// Up to version 11: segments name their stream in `streamRef`, no longer in their own fields.
void MoveSegmentStreamRefs(const ZREditor& project);

// Up to version 8.
/// Gives each session-file entry a session in the present form, from its file or from what the project kept.
void ConvertOldSessionEntries(const ZREditor& project);
/// Sets each segment's stream class from its stream.
void SetSegmentStreamClasses(const ZREditor& project);
/// Gives the project's default encoder settings the present field kinds.
void ConvertTranscodeSettings(const ZREditor& project);
/// In a disc's own copy of a project, makes a one-segment movie last as long as its stream.
void RepairEggPlayTimes(const ZREditor& project);
/// Gives every menu chain an audio track, and the first title set's menus one audio stream.
void AddMenuAudio(const ZREditor& project);

// Up to version 9: empties the project's fades and gives the built-in transition styles their present names.
void RenameTransitions(const ZREditor& project);

// Up to version 10, as last edited by application 1: gives each movie with chapters a chapter menu of its
// own, which the menu buttons that led to the movie's chapters now lead to.
void RebuildChapterMenus(const ZREditor& project);

}  // namespace Deduva::UpgradeSteps
