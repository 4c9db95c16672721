#pragma once

#include <string>

#include "model/project/pgc/pgc_editor.h"

class DVDStream;
class SFEditor;

namespace Deduva {

/// Appends a program chain with the default palette and one chapter at 0. It has no tracks and no domain
/// until `MovePGCTo` places it.
PGCEditor MakeNewPGC(const ZREditor& root);

/// "Movie 3" or "Menu 2", which no program chain of its kind has. First play throws `msg::kWrongPGCType`.
std::string MakeDefaultPGCUserName(const ZREditor& root, const PGCEditor& pgc);

/// For a program chain that is about to leave its place: makes the next one of its menu or title an entry
/// too. Answers the name of the program chain that follows, which may play in another title; empty for none.
std::string MakeNextPGCEntry(const PGCEditor& pgc);

}  // namespace Deduva

namespace ZevavMacroUtils {

/// Replaces the track's segments by one that plays the whole stream. New video also takes away every chapter
/// point but the first.
void CreateFirstStream(const TrackEditor& track, const SFEditor& sf, const DVDStream& stream);

}  // namespace ZevavMacroUtils
