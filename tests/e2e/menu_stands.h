#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class PGCEditor;

namespace dvdnav_judge {
class Player;
}

namespace test {

/// A menu page's buttons, by what their labels make them, numbered as its highlight numbers them.
struct PageButtons {
    std::string pgc;
    std::uint32_t count = 0;
    std::uint32_t next = 0;
    std::uint32_t previous = 0;
    std::uint32_t root = 0;
    std::vector<std::uint32_t> chapters;

    std::uint32_t FirstChapter() const { return chapters.empty() ? 0 : chapters.front(); }
};

PageButtons ButtonsOf(const PGCEditor& page);

/// Where a player stands, as `deduva play` says it: its domain, title set and program chain, and in a menu
/// its highlighted button, in a title its chapter.
std::string Where(const std::string& domain, int vts, int pgc, int button, int chapter);
std::string Where(dvdnav_judge::Player& player);

/// The shipped template's page with its first `slots` slots, in the description that `WritePsd` takes.
std::string TemplateOfSlots(int slots);

/// The number of the title-set menu that First Play leads to, as its title set numbers its menus.
int FirstMenuPGC(const std::string& disc);

/// Where the preview stands after the load and after each key, from what `deduva play` printed: what a key
/// led to within `settle` seconds of play, or what "on" led to.
std::vector<std::string> PreviewStands(const std::string& played,
                                       double settle = std::numeric_limits<double>::infinity());

}  // namespace test
