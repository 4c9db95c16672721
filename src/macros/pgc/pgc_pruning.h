#pragma once

class ZREditor;

namespace Deduva {

/// What `RemoveUnreachablePGCs` may delete, besides program chains that are neither menus nor movies.
struct Prunable {
    bool menus = false;
    bool movies = false;
    bool sessions = false;  ///< As by `RemoveUnusedSessions`.
};

/// Deletes the program chains to which no Jump Anywhere and no link leads from first play or from the disc's
/// menu keys. With them go the menus that only they played, and the titles and title sets that they leave
/// empty.
void RemoveUnreachablePGCs(const ZREditor& root, Prunable prunable);

/// Deletes the session-file entries that neither a program chain nor the jacket picture uses, and their
/// places in the media palette. Their files stay.
void RemoveUnusedSessions(const ZREditor& root);

}  // namespace Deduva
