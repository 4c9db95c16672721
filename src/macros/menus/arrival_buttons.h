#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PGCEditor;
class ZREditor;

// The button that a menu highlights when it is entered. A jump into a menu names it by the number that the
// menu's highlight gives it, and those numbers follow from the buttons that every page holds once they are
// all in place: so they are given last, before the menus are compiled.
namespace Deduva {

/// The number of the menu's first button that leads to the title, or to a menu whose pages have a button to
/// it; 0 when none does.
std::uint32_t FindButtonForTitle(const PGCEditor& menu_pgc, const PGCEditor& title);

/// The number of the menu's first button that leads back to the page, or to another page of its chain; 0
/// when none does.
std::uint32_t FindButtonBackTo(const PGCEditor& menu_pgc, const PGCEditor& page);

/// A button of a chapter menu's page that starts a title at one of its entry points.
struct ChapterButton {
    std::string page;          ///< The menu program chain that shows it.
    std::uint32_t number = 0;  ///< As that page's highlight numbers it.
    std::string entry_point;   ///< Empty for the start of the title.
};

/// The buttons of every page of the menu's chain that lead to the title, page after page, each page's in
/// the order of their numbers.
std::vector<ChapterButton> FindChapterButtons(const PGCEditor& menu_pgc, const PGCEditor& title);

/// Gives each jump into a menu, from a menu's button or from a title's Root key, Chapter key and end, the
/// button that it lands on:
/// - from a NEXT or PREVIOUS button, the same button of the page it leads to, or that page's first chapter;
/// - from a chapter, folder or index button, the first chapter of the page it leads to;
/// - from any other button (ROOT, GOUP, a title menu's own), the button of the menu that leads back to the
///   page, or to another page of its chain;
/// - from a title's keys, the title's first button on the page; from its end, on a chapters menu, the button
///   after its last one when that plays a title, else its last one, on the page of the chain that holds its
///   last one, where the end then leads; on any other menu, its first.
/// Where none of these is a button of the menu, button 1.
void SetArrivalButtons(const ZREditor& project);

}  // namespace Deduva
