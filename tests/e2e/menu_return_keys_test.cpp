// The keys that lead back from a title and from its chapter menu, on discs whose title menu and chapter
// menus have several pages: libdvdnav and `deduva play` take each path of keys side by side. The Menu key
// and the end of a title land where the page chain's return links point: the title menu's page that holds
// its button, or for a title with a chapter menu the page that holds the button of the chapter that plays,
// with that button highlighted, and from the end the page of its last chapter. The Title key lands on the
// title menu's first page, from a title and from a menu; Return from a chapter page lands on the title's
// button.

#include <iostream>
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
// several chapters has a chapter menu, of a page for each chapter or each two: three pages of five chapters
// light the second button of a later page.
const Disc kDiscs[] = {
    {"OneTitleSetThreePages", 1, {{"4:3", 1}, {"4:3", 1}, {"4:3", 3}}},
    {"TwoTitleSetsTwoPages", 2, {{"4:3", 1}, {"16:9", 5}, {"4:3", 3}, {"16:9", 1}}},
};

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
            // A chapter every half second.
            std::string chapters;
            for (int chapter = 2; chapter <= title.chapters; ++chapter)
                chapters += (chapters.empty() ? " --chapters " : ",") + std::to_string((chapter - 1) * 0.5);
            Succeed(std::string("add films.zr film") + (title.aspect[1] == ':' ? "4" : "16") + ".mpg" +
                    chapters);
        }
        const std::string artwork = WritePsd(folder_, "slots.psd", TemplateOfSlots(disc.slots));
        Succeed("menu films.zr " + artwork);
        Succeed("build films.zr -o films.iso");

        const authoring::Project project(FileSpec(folder_ / "films.zr"), authoring::Project::IfMissing::Fail);
        const PGCEditor first = Deduva::GetTitleKeyDestination(project.Root());
        for (const PGCEditor& page : Deduva::CollectPages(first)) title_pages_.push_back(ButtonsOf(page));
        for (std::uint32_t number = 1; number <= disc.titles.size(); ++number) {
            const PGCEditor target = Deduva::GetChapterButtonTarget(first, number, true).pgc;
            std::vector<PageButtons>& pages = chapter_menus_.emplace_back();
            if (!target.IsMenuPGC()) continue;
            for (const PGCEditor& page : Deduva::CollectPages(target)) pages.push_back(ButtonsOf(page));
        }
    }

    bool HasChapterMenu(std::size_t title) const { return !chapter_menus_[title].empty(); }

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

    /// The keys from the title menu's first page to the chapter (from 1) playing, through the chapter menu
    /// where the title has one.
    struct WayIn {
        std::vector<std::string> keys;
        Check
            page;  ///< Where the chapter menu's page that holds the chapter's button was met, on that button.
    };
    WayIn IntoChapter(std::size_t title, std::size_t chapter) const {
        WayIn way{ToButton(title), {}};
        way.keys.push_back("enter");
        const std::vector<PageButtons>& pages = chapter_menus_[title];
        if (pages.empty()) return way;
        std::size_t page = 0;
        for (; chapter > pages[page].chapters.size() && page + 1 < pages.size(); ++page) {
            chapter -= pages[page].chapters.size();
            way.keys.insert(way.keys.end(), {"button=" + std::to_string(pages[page].next), "enter"});
        }
        const std::uint32_t button = pages[page].chapters.at(chapter - 1);
        way.page = {0, way.keys.size(), {button}};
        way.keys.insert(way.keys.end(), {"button=" + std::to_string(button), "enter"});
        return way;
    }

    std::vector<Path> Paths() const {
        std::vector<Path> paths;
        const auto join = [](std::vector<std::string> keys, const std::vector<std::string>& more) {
            keys.insert(keys.end(), more.begin(), more.end());
            return keys;
        };
        const auto at = [](Check check, std::size_t after) {
            check.after = after;
            return check;
        };
        std::size_t last_chaptered = 0;
        for (std::size_t title = 0; title < chapter_menus_.size(); ++title) {
            const std::string name = "title " + std::to_string(title + 1) + ": ";
            const std::size_t chapters = static_cast<std::size_t>(GetParam().titles[title].chapters);
            // Where the way in met the title's page.
            const std::size_t own_page = ToButton(title).size();
            const Check own{0, own_page, {TitleButton(title)}};
            const bool chaptered = HasChapterMenu(title);
            // The Menu key from each chapter lands on its button, on its page; pressed again it resumes the
            // title; the Title key there calls the title menu's first page.
            for (std::size_t chapter = 1; chapter <= (chaptered ? chapters : 1); ++chapter) {
                const WayIn in = IntoChapter(title, chapter);
                const Check back = chaptered ? in.page : own;
                const std::string from =
                    name + (chaptered ? "chapter " + std::to_string(chapter) + ", " : "");
                const std::size_t ways = in.keys.size();
                paths.push_back({from + "Menu key, and again",
                                 join(in.keys, {"menu", "menu"}),
                                 {at(back, ways + 1), {ways + 2, ways, {}}}});
                if (chapter > 1)
                    paths.push_back({from + "Menu key, then the Title key",
                                     join(in.keys, {"menu", "title"}),
                                     {at(back, ways + 1), {ways + 2, 0, {}}}});
            }
            // The end follows the last chapter, and lands on its button.
            const WayIn last = IntoChapter(title, chapters);
            const std::vector<std::string> end = join(last.keys, {"on"});
            paths.push_back({name + "end", end, {at(chaptered ? last.page : own, end.size())}});
            if (!chaptered) continue;
            last_chaptered = title;
            // Return, the root button and the Menu key in its chapter menu, on its first page and on its
            // last; where no title has played, the Menu key calls the root menu, as both players agree.
            const std::vector<PageButtons>& pages = chapter_menus_[title];
            const std::vector<std::string> on_page = join(ToButton(title), {"enter"});
            const std::string root_button = "button=" + std::to_string(pages.front().root);
            const std::size_t ways = on_page.size();
            const Check first_page{0, ways, {}};
            paths.push_back(
                {name + "Return, root button and Menu key in its chapter menu",
                 join(on_page, {"return", "enter", root_button, "enter", "enter", "menu"}),
                 {at(own, ways + 1), at(first_page, ways + 2), at(own, ways + 4), at(first_page, ways + 5)}});
            std::vector<std::string> to_last = on_page;
            for (std::size_t page = 0; page + 1 < pages.size(); ++page)
                to_last.insert(to_last.end(), {"button=" + std::to_string(pages[page].next), "enter"});
            paths.push_back({name + "Return on its chapter menu's last page",
                             join(to_last, {"return"}),
                             {at(own, to_last.size() + 1)}});
            paths.push_back({name + "Menu key on its chapter menu's last page", join(to_last, {"menu"}), {}});
        }

        // The title on the last page, in the last title set, and the last with a chapter menu.
        const std::size_t title = chapter_menus_.size() - 1;
        const std::string name = "title " + std::to_string(title + 1) + ": ";
        const std::vector<std::string> into = IntoChapter(title, 1).keys;
        paths.push_back({name + "Title key, and the Menu key in the title menu",
                         join(into, {"title", "menu"}),
                         {{into.size() + 1, 0, {}}}});
        // A player's Title key calls the title menu in a menu too; the Menu key there resumes the title.
        paths.push_back({name + "Menu key, then the Title and Menu keys in that menu",
                         join(into, {"menu", "title", "menu"}),
                         {{into.size() + 2, 0, {}}}});
        paths.push_back({name + "Menu key on its button", join(ToButton(title), {"menu"}), {}});
        const std::vector<std::string> chaptered = IntoChapter(last_chaptered, 1).keys;
        const std::string chaptered_name = "title " + std::to_string(last_chaptered + 1) + ": ";
        paths.push_back({chaptered_name + "next and prev", join(chaptered, {"next", "next", "prev"}), {}});
        paths.push_back(
            {chaptered_name + "prev in chapter 1", join(chaptered, {"prev"}), {}, chaptered.size() + 1});
        const std::size_t chapters = static_cast<std::size_t>(GetParam().titles[last_chaptered].chapters);
        const WayIn last = IntoChapter(last_chaptered, chapters);
        const std::vector<std::string> past = join(last.keys, {"next"});
        paths.push_back({chaptered_name + "next in the last chapter", past, {at(last.page, past.size())}});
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
    std::vector<std::vector<PageButtons>> chapter_menus_;  ///< Each title's pages; none without a menu.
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
