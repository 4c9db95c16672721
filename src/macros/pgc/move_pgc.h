#pragma once

#include <cstdint>
#include <string>

#include "model/project/dvdstructures/language_units.h"
#include "schema/player_domain.h"

class PGCEditor;
class ZREditor;

// Where a program chain belongs is recorded twice: in its own fields, and in the structures of its domain.
// These operations keep the two in step, and the search pointers in order.
namespace Deduva {

inline constexpr LanguageCode kEnglish = 'e' << 8 | 'n';

/// A place on the disc. Each domain reads only the fields that it needs.
struct PGCPlace {
    PlayerDomain domain = PlayerDomain::None;
    std::string vts_name{};
    std::uint32_t title_number = 0;  ///< Within the title set, from 1.
    MenuIDs menu = MenuIDs::None;
    LanguageCode language = 0;
};

/// Whether a program chain is the one with which its title or its menu starts.
enum class Entry : bool { No, Yes };

/// Lists the program chain at `place`, and conforms its tracks to the domain.
///
/// A title set, a language unit or a title that does not exist is appended. Whichever program chain was the
/// entry, or first play, gives that role up. Without `remove_from_old`, what lists it now stays as it is.
void MovePGCTo(const ZREditor& root, const PGCEditor& pgc, const PGCPlace& place, Entry entry = Entry::No,
               bool remove_from_old = true);

/// Takes the program chain out of its domain and out of the project.
void DeletePGC(const ZREditor& root, const PGCEditor& pgc);

/// The name of the entry program chain of that menu or title; empty when it has none.
std::string GetCurrentEntryRef(const ZREditor& root, const PGCPlace& place);

/// Into the only title of a title set: the first set if that has no title yet, and otherwise a new one.
void MovePGCToUniqueVTSTitle(const ZREditor& root, const PGCEditor& pgc);
/// Into a new, last title of the first title set.
void MovePGCTo1stVTSWithUniqueTitle(const ZREditor& root, const PGCEditor& pgc);
/// Into the English root menu of the first title set, as its entry if it has none.
void MovePGCToFirstVTSMenu(const ZREditor& root, const PGCEditor& pgc);

/// Adds and deletes tracks, segments and all, until they match the streams of the domain, and answers whether
/// it had to. First play loses all its tracks, which does not count.
bool ConformTracksToDomain(const PGCEditor& pgc);

}  // namespace Deduva
