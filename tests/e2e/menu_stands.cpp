/*
 * Turns what two players show into one line of text per stand, so that tests can compare libdvdnav
 * with `deduva play` as plain strings. Both routes end in the same formatting function: one asks a
 * live libdvdnav player for its numbers, the other parses them from printed output. The rest
 * prepares or reads menus: a template description, the button numbers of a page, and the program
 * chain that a disc opens on.
 */
#include "e2e/menu_stands.h"

#include <cctype>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_editor.h"
#include "support/dvdnav_judge/dvdnav_judge.h"

namespace test {

using MenuTemplate::Keyword;

// Each button raises the count, even one whose label matches no case, so the numbers keep to the
// order of CollectButtons. A field left at 0 means no such button; where a keyword occurs twice,
// the later button wins, except that chapter and folder buttons are all kept.
PageButtons ButtonsOf(const PGCEditor& page) {
    PageButtons buttons{.pgc = page.Name()};
    for (const MenuCore::MenuItemEditor& button : MenuCoreMacros::GetMenuForPGC(page).CollectButtons()) {
        const std::uint32_t number = ++buttons.count;
        switch (MenuTemplate::ParseItemLabel(button).keyword) {
            case Keyword::Next: buttons.next = number; break;
            case Keyword::Previous: buttons.previous = number; break;
            case Keyword::Root: buttons.root = number; break;
            case Keyword::Chapter:
            case Keyword::Folder: buttons.chapters.push_back(number); break;
            default: break;
        }
    }
    return buttons;
}

// Only one of `button` and `chapter` reaches the text, so callers may pass any value for the
// other.
std::string Where(const std::string& domain, int vts, int pgc, int button, int chapter) {
    return domain + " vts=" + std::to_string(vts) + " pgc=" + std::to_string(pgc) +
           (domain == "title" ? " chapter=" + std::to_string(chapter) : " button=" + std::to_string(button));
}

std::string Where(dvdnav_judge::Player& player) {
    std::int32_t title = 0;
    std::int32_t pgcn = 0;
    std::int32_t program = 0;
    dvdnav_current_title_program(player.Get(), &title, &pgcn, &program);
    std::int32_t button = 0;
    dvdnav_get_current_highlight(player.Get(), &button);
    const dvdnav_judge::Sample sample = player.TakeSample();
    return Where(sample.domain, sample.vts, pgcn, button, sample.chapter);
}

std::string TemplateOfSlots(int slots) {
    std::string layers =
        R"({"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]}},
        {"name": "previous j", "rect": [80, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}},
        {"name": "root j", "rect": [296, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}},
        {"name": "next j", "rect": [512, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}})";
    for (int slot = 1; slot <= slots; ++slot) {
        // Slots are 192 pixels apart and 180 wide: slot 1 starts at 78 and slot 3 at 462, ending
        // at 642. A fourth would run past the page's width of 720.
        const std::string left = std::to_string(78 + 192 * (slot - 1));
        layers += R"(, {"name": "chapter )" + std::to_string(slot) + R"( J", "rect": [)" + left +
                  R"(, 96, 180, 128], "pixels": {"fill": [0, 0, 0]}})";
        layers += R"(, {"name": "chapter )" + std::to_string(slot) + R"( t", "rect": [)" + left +
                  R"(, 228, 180, 44], "pixels": {"fill": [255, 255, 255]}})";
    }
    return R"({"width": 720, "height": 480, "layers": [)" + layers + "]}";
}

int FirstMenuPGC(const std::string& disc) {
    dvdnav_judge::Player player(disc);
    if (player.NextCellAndNavPack() == "stop") throw std::runtime_error(disc + " shows no menu");
    std::int32_t title = 0;
    std::int32_t pgcn = 0;
    std::int32_t program = 0;
    dvdnav_current_title_program(player.Get(), &title, &pgcn, &program);
    return pgcn;
}

std::vector<std::string> PreviewStands(const std::string& played, double settle) {
    std::istringstream lines(played);
    // What a key leads to is the first line after it: later ones tell of play going on.
    std::vector<std::string> stands;
    std::string stand;
    bool settled = false;
    double until = std::numeric_limits<double>::infinity();
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        double time = 0;
        std::string domain;
        words >> time >> domain;
        if (domain == "key") {
            // Closes the stand of the load or of the previous key. If no line settled it, the
            // older stand is repeated, so N keys give N + 1 stands.
            stands.push_back(stand);
            settled = false;
            std::string key;
            words >> key;
            // With a settle of 2.5, a key at 4.0 accepts lines up to 6.5; "on" waits for play
            // itself and has no limit.
            until = key == "on" ? std::numeric_limits<double>::infinity() : time + settle;
            continue;
        }
        if (settled || time > until) continue;
        std::map<std::string, int> fields;
        for (std::string word; words >> word;) {
            const std::size_t equals = word.find('=');
            // The digit test keeps std::stoi from throwing on words with other values.
            if (equals != std::string::npos && std::isdigit(static_cast<unsigned char>(word[equals + 1])))
                fields[word.substr(0, equals)] = std::stoi(word.substr(equals + 1));
        }
        // A line without a program chain does not settle the key, so the next line is tried.
        if (!fields.contains("pgc")) continue;
        stand = Where(domain, fields["vts"], fields["pgc"], fields["button"], fields["chapter"]);
        settled = true;
    }
    stands.push_back(stand);
    return stands;
}

}  // namespace test
