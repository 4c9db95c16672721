// The keys that lead back from a title and from its chapter menu, on discs whose title menu has several
// pages: libdvdnav and `deduva play` take each path of keys side by side. The Menu key and the end of a
// title land where the page chain's return links point, the title menu's page that holds its button, or for
// a title with a chapter menu that menu's first page, with its button highlighted; the Title key lands on
// the title menu's first page, from a title and from a menu; Return from a chapter page lands on the title's
// button.

#include <iostream>
#include <optional>
#include <sstream>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "e2e/menu_stands.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/project/root/zr_editor.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/psd_files.h"

namespace test {
namespace {

struct Title {
    const char* aspect;
    int chapters;
};

struct Disc {
    const char* name;
    int slots;  ///< Of the template's page.
    std::vector<Title> titles;
};

void PrintTo(const Disc& disc, std::ostream* out) { *out << disc.name; }

// One title set and three pages of one title each; two title sets and two pages of two titles. A title of
// several chapters has a chapter menu.
const Disc kDiscs[] = {
    {"OneTitleSetThreePages", 1, {{"4:3", 1}, {"4:3", 1}, {"4:3", 3}}},
    {"TwoTitleSetsTwoPages", 2, {{"4:3", 1}, {"16:9", 3}, {"4:3", 3}, {"16:9", 1}}},
};

/// The shipped template's page with its first `slots` slots.
std::string TemplateOfSlots(int slots) {
    std::string layers =
        R"({"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [32, 48, 96]}},
        {"name": "previous j", "rect": [80, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}},
        {"name": "root j", "rect": [296, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}},
        {"name": "next j", "rect": [512, 392, 128, 36], "pixels": {"fill": [0, 0, 0]}})";
    for (int slot = 1; slot <= slots; ++slot) {
        const std::string left = std::to_string(78 + 192 * (slot - 1));
        layers += R"(, {"name": "chapter )" + std::to_string(slot) + R"( J", "rect": [)" + left +
                  R"(, 96, 180, 128], "pixels": {"fill": [0, 0, 0]}})";
        layers += R"(, {"name": "chapter )" + std::to_string(slot) + R"( t", "rect": [)" + left +
                  R"(, 228, 180, 44], "pixels": {"fill": [255, 255, 255]}})";
    }
    return R"({"width": 720, "height": 480, "layers": [)" + layers + "]}";
}

/// Where libdvdnav has to stand after key number `after` (from 1) of a path: on the page that it met after
/// key number `met` (0 for the load), and on one of `buttons` there, or on any where they are empty.
struct Check {
    std::size_t after = 0;
    std::size_t met = 0;
    std::vector<std::uint32_t> buttons;
};

/// A path of keys from the title menu's first page, which both players take, with where it has to lead.
struct Path {
    std::string name;
    std::vector<std::string> keys;
    std::vector<Check> checks;
    std::size_t refused = 0;  ///< The number of the key that both players refuse, from 1; 0 for none.
};

/// A menu as `Where` says it, without its button.
std::string MenuOf(const std::string& where) { return where.substr(0, where.rfind(" button=")); }

std::uint32_t ButtonOf(const std::string& where) {
    const std::size_t at = where.rfind(" button=");
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(where.substr(at + 8)));
}

// A key that the preview takes leads somewhere within this many seconds of play: a key that it left
// without effect would otherwise seem to lead where play went on to by itself.
constexpr double kSettle = 2.5;

class MenuReturnKeys : public CommandTest, public testing::WithParamInterface<Disc> {
protected:
    void SetUp() override {
        const Disc& disc = GetParam();
        for (const char* aspect : {"4:3", "16:9"}) {
            Shell(std::string("ffmpeg -v error -f lavfi -i testsrc=d=4:s=352x240:r=30000/1001 -f lavfi -i "
                              "sine=d=4 -target ntsc-dvd -s 352x240 -g 6 -b:v 300k -aspect ") +
                  aspect + " film" + (aspect[1] == ':' ? "4" : "16") + ".mpg");
        }
        for (const Title& title : disc.titles) {
            Succeed(std::string("add films.zr film") + (title.aspect[1] == ':' ? "4" : "16") + ".mpg" +
                    (title.chapters == 3 ? " --chapters .5,1" : ""));
        }
        const std::string artwork = WritePsd(folder_, "slots.psd", TemplateOfSlots(disc.slots));
        Succeed("menu films.zr " + artwork);
        Succeed("build films.zr -o films.iso");

        const authoring::Project project(FileSpec(folder_ / "films.zr"), authoring::Project::IfMissing::Fail);
        const PGCEditor first = Deduva::GetTitleKeyDestination(project.Root());
        for (const PGCEditor& page : Deduva::CollectPages(first)) title_pages_.push_back(ButtonsOf(page));
        for (std::uint32_t number = 1; number <= disc.titles.size(); ++number) {
            const PGCEditor target = Deduva::GetChapterButtonTarget(first, number, true).pgc;
            chapter_pages_.push_back(target.IsMenuPGC() ? std::optional(ButtonsOf(target)) : std::nullopt);
        }
    }

    /// The keys from the title menu's first page to the title's button, highlighted on its page.
    std::vector<std::string> ToButton(std::size_t title) const {
        const std::size_t slots = static_cast<std::size_t>(GetParam().slots);
        std::vector<std::string> keys;
        for (std::size_t page = 0; page < title / slots; ++page)
            keys.insert(keys.end(), {"button=" + std::to_string(title_pages_[page].next), "enter"});
        keys.push_back("button=" + std::to_string(TitleButton(title)));
        return keys;
    }

    std::uint32_t TitleButton(std::size_t title) const {
        const std::size_t slots = static_cast<std::size_t>(GetParam().slots);
        return title_pages_[title / slots].chapters[title % slots];
    }

    /// The keys from the title menu's first page to the title's first chapter playing.
    std::vector<std::string> IntoTitle(std::size_t title) const {
        std::vector<std::string> keys = ToButton(title);
        keys.push_back("enter");
        if (chapter_pages_[title])
            keys.insert(keys.end(),
                        {"button=" + std::to_string(chapter_pages_[title]->FirstChapter()), "enter"});
        return keys;
    }

    std::vector<Path> Paths() const {
        std::vector<Path> paths;
        const auto join = [](std::vector<std::string> keys, const std::vector<std::string>& more) {
            keys.insert(keys.end(), more.begin(), more.end());
            return keys;
        };
        std::size_t last_chaptered = 0;
        for (std::size_t title = 0; title < chapter_pages_.size(); ++title) {
            const std::string name = "title " + std::to_string(title + 1) + ": ";
            const std::vector<std::string> into = IntoTitle(title);
            // Where the way in met the title's page, and its chapter menu.
            const std::size_t own_page = ToButton(title).size();
            const bool chaptered = chapter_pages_[title].has_value();
            const Check own{0, own_page, {TitleButton(title)}};
            const Check back = chaptered ? Check{0, own_page + 1, chapter_pages_[title]->chapters} : own;
            const auto at = [](Check check, std::size_t after) {
                check.after = after;
                return check;
            };
            // Root from the title lands on the first button of where it leads; the Menu key then leads on.
            Check root = at(back, into.size() + 1);
            root.buttons.resize(1);
            paths.push_back({name + "Menu key, and again", join(into, {"menu", "menu"}), {root}});
            const std::size_t chapters = static_cast<std::size_t>(GetParam().titles[title].chapters);
            const std::vector<std::string> end = join(into, std::vector<std::string>(chapters, "on"));
            paths.push_back({name + "end", end, {at(back, end.size())}});
            if (!chaptered) continue;
            last_chaptered = title;
            // Return, the root button and the Menu key in its chapter menu.
            const std::vector<std::string> on_page = join(ToButton(title), {"enter"});
            const std::string root_button = "button=" + std::to_string(chapter_pages_[title]->root);
            const std::size_t ways = on_page.size();
            paths.push_back({name + "Return, root button and Menu key in its chapter menu",
                             join(on_page, {"return", "enter", root_button, "enter", "enter", "menu"}),
                             {at(own, ways + 1), at(back, ways + 2), at(own, ways + 4), at(back, ways + 5)}});
        }

        // The title on the last page, in the last title set, and the last with a chapter menu.
        const std::size_t title = chapter_pages_.size() - 1;
        const std::string name = "title " + std::to_string(title + 1) + ": ";
        const std::vector<std::string> into = IntoTitle(title);
        paths.push_back({name + "Title key, and the Menu key in the title menu",
                         join(into, {"title", "menu"}),
                         {{into.size() + 1, 0, {}}}});
        // A player's Title key calls the title menu in a menu too; the Menu key there resumes the title.
        paths.push_back({name + "Menu key, then the Title and Menu keys in that menu",
                         join(into, {"menu", "title", "menu"}),
                         {{into.size() + 2, 0, {}}}});
        paths.push_back({name + "Menu key on its button", join(ToButton(title), {"menu"}), {}});
        const std::vector<std::string> chaptered = IntoTitle(last_chaptered);
        const std::string chaptered_name = "title " + std::to_string(last_chaptered + 1) + ": ";
        paths.push_back({chaptered_name + "next and prev", join(chaptered, {"next", "next", "prev"}), {}});
        paths.push_back(
            {chaptered_name + "prev in chapter 1", join(chaptered, {"prev"}), {}, chaptered.size() + 1});
        const std::vector<std::string> past = join(chaptered, {"next", "next", "next"});
        const std::size_t page = ToButton(last_chaptered).size() + 1;
        paths.push_back({chaptered_name + "next in the last chapter",
                         past,
                         {{past.size(), page, chapter_pages_[last_chaptered]->chapters}}});
        return paths;
    }

    /// libdvdnav's stands after the load and after each key.
    std::vector<std::string> Judge(const Path& path) {
        dvdnav_judge::Player player(folder_ / "films.iso");
        EXPECT_EQ(player.NextCellAndNavPack(), "menu");
        std::vector<std::string> stands{Where(player)};
        for (std::size_t index = 0; index < path.keys.size(); ++index) {
            const std::string& key = path.keys[index];
            if (key == "on") {
                EXPECT_NE(player.NextCellAndNavPack(), "stop") << key;
            } else {
                const bool refused = index + 1 == path.refused;
                EXPECT_NE(player.PressNamed(key), refused) << path.name << ": " << key;
                EXPECT_NE(player.Settle(), "stop") << path.name << ": " << key;
            }
            stands.push_back(Where(player));
        }
        return stands;
    }

    std::vector<std::string> Preview(const Path& path) {
        std::string keys;
        for (const std::string& key : path.keys) keys += (keys.empty() ? "" : ",") + key;
        return PreviewStands(
            Succeed("play films.zr --keys " + keys + " --until " + std::to_string(3 * path.keys.size() + 10)),
            kSettle);
    }

    std::vector<PageButtons> title_pages_;
    std::vector<std::optional<PageButtons>> chapter_pages_;
};

TEST_P(MenuReturnKeys, LeadWhereTheReturnLinksPointAndPlayAgreesWithLibdvdnav) {
    std::ostringstream table;
    for (const Path& path : Paths()) {
        SCOPED_TRACE(path.name);
        const std::vector<std::string> judged = Judge(path);
        const std::vector<std::string> previewed = Preview(path);
        table << path.name << "\n  keys:      " << testing::PrintToString(path.keys)
              << "\n  libdvdnav: " << testing::PrintToString(judged)
              << "\n  play:      " << testing::PrintToString(previewed) << "\n";
        EXPECT_EQ(previewed, judged);
        for (const Check& check : path.checks) {
            SCOPED_TRACE("after key " + std::to_string(check.after));
            const std::string& stand = judged.at(check.after);
            EXPECT_EQ(MenuOf(stand), MenuOf(judged.at(check.met))) << stand;
            if (!check.buttons.empty()) {
                EXPECT_THAT(check.buttons, testing::Contains(ButtonOf(stand))) << stand;
            }
        }
    }
    RecordProperty("keys", table.str());
    std::cout << table.str();
}

INSTANTIATE_TEST_SUITE_P(Discs, MenuReturnKeys, testing::ValuesIn(kDiscs),
                         [](const testing::TestParamInfo<Disc>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace test
