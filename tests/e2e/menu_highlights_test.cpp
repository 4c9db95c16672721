// Every way into the menus that `deduva menu` makes, as libdvdnav plays the disc: a button, a key, the end
// of the title and a return each land on a button that the menu has, and on the one that the way names.

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <queue>
#include <sstream>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "e2e/menu_stands.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/root/zr_editor.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/screen_player.h"

namespace test {
namespace {

using MenuTemplate::Keyword;

struct Disc {
    const char* name;
    int chapters;
    bool pal;
    bool wide;
};

void PrintTo(const Disc& disc, std::ostream* out) { *out << disc.name; }

// Besides one page and many, two pages whose last holds one chapter: its next and previous lead to each
// other's ends, in each shape of page.
const Disc kDiscs[] = {
    {"OneChapterNTSC", 1, false, false},         {"SixChaptersPALWide", 6, true, true},
    {"SevenChaptersNTSC", 7, false, false},      {"NineChaptersPALWide", 9, true, true},
    {"ThirtyChaptersNTSCWide", 30, false, true}, {"NinetyNineChaptersPAL", 99, true, false},
};

/// A key, and where the disc then stands: in the title menu, on a chapter page (from 0), or in the title;
/// with the highlighted button in a menu.
struct Step {
    static constexpr int kTitleMenu = -1;
    static constexpr int kTitle = -2;

    std::string key;
    int menu = kTitleMenu;
    std::uint32_t button = 0;
};

struct Path {
    std::string name;
    std::vector<Step> steps;
};

class MenuHighlights : public CommandTest, public testing::WithParamInterface<Disc> {
protected:
    void SetUp() override {
        const Disc& disc = GetParam();
        const char* target = disc.pal ? "pal-dvd" : "ntsc-dvd";
        const char* size = disc.pal ? "352x288" : "352x240";
        const double seconds = 0.5 * disc.chapters + 1;
        // Small pictures in short groups, so that chapters half a second apart start where a group does.
        Shell("ffmpeg -v error -f lavfi -i testsrc=d=" + std::to_string(seconds) + ":s=" + size +
              ":r=" + (disc.pal ? "25" : "30000/1001") + " -f lavfi -i sine=d=" + std::to_string(seconds) +
              " -target " + target + " -s " + size + " -g 6 -b:v 300k -aspect " +
              (disc.wide ? "16:9" : "4:3") + " film.mpg");
        std::string chapters;
        for (int chapter = 1; chapter < disc.chapters; ++chapter)
            chapters += (chapters.empty() ? "" : ",") + std::to_string(0.5 * chapter);
        Succeed("add film.zr film.mpg" + (chapters.empty() ? std::string() : " --chapters " + chapters));
        Succeed("menu film.zr");
        Succeed("build film.zr -o film.iso");

        const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project.Root());
        title_menu_ = ButtonsOf(title_menu);
        if (disc.chapters > 1) {
            const PGCEditor first = MenuTemplate::GetItemLinkTarget(title_menu, Keyword::Chapter, 1).pgc;
            for (const PGCEditor& page : Deduva::CollectPages(Deduva::GetFirstPage(first)))
                pages_.push_back(ButtonsOf(page));
        }
    }

    /// The paths of keys that lead into the menus and out of them, with where each key leads.
    std::vector<Path> Paths() const {
        if (pages_.empty()) return OneChapterPaths();
        const std::uint32_t title_button = 1;
        const PageButtons& first = pages_.front();
        const Step into_pages{"enter", 0, first.FirstChapter()};
        // Chapter 2, or the last chapter on the page.
        const std::uint32_t chapter = first.chapters.size() > 1 ? first.chapters[1] : first.chapters.back();
        const std::vector<Step> play = {
            into_pages, {"button=" + std::to_string(chapter), 0}, {"enter", Step::kTitle}};

        std::vector<Path> paths;
        Path walk{"next and previous", {into_pages}};
        for (std::size_t page = 0; page + 1 < pages_.size(); ++page) {
            const PageButtons& to = pages_[page + 1];
            walk.steps.push_back({"button=" + std::to_string(pages_[page].next), static_cast<int>(page)});
            walk.steps.push_back(
                {"enter", static_cast<int>(page + 1), to.next ? to.next : to.FirstChapter()});
        }
        for (std::size_t page = pages_.size() - 1; page > 0; --page) {
            const PageButtons& to = pages_[page - 1];
            walk.steps.push_back({"button=" + std::to_string(pages_[page].previous), static_cast<int>(page)});
            walk.steps.push_back(
                {"enter", static_cast<int>(page - 1), to.previous ? to.previous : to.FirstChapter()});
        }
        walk.steps.push_back({"button=" + std::to_string(first.root), 0});
        walk.steps.push_back({"enter", Step::kTitleMenu, title_button});
        paths.push_back(walk);

        // The Menu key goes back to the chapter's button, where a page after the first holds chapters too,
        // else where the title's return links lead, its first button; the Title key to the title menu.
        const std::uint32_t lands = pages_.size() > 1 ? chapter : first.FirstChapter();
        Path menu_key{"menu key in the title", play};
        menu_key.steps.push_back({"menu", 0, lands});
        menu_key.steps.push_back({"enter", Step::kTitle});
        paths.push_back(menu_key);
        Path title_key{"title key in the title", play};
        title_key.steps.push_back({"title", Step::kTitleMenu, title_button});
        title_key.steps.push_back(into_pages);
        paths.push_back(title_key);

        Path chapter_key{"chapter key in the title", play};
        chapter_key.steps.push_back({"chapter", 0, lands});
        paths.push_back(chapter_key);

        Path back{"return", {into_pages}};
        if (pages_.size() > 1) {
            back.steps.push_back({"button=" + std::to_string(first.next), 0});
            back.steps.push_back({"enter", 1, pages_[1].next ? pages_[1].next : pages_[1].FirstChapter()});
        }
        back.steps.push_back({"return", Step::kTitleMenu, title_button});
        paths.push_back(back);

        // Chapter 1 plays on to the title's end, or next skips past the last chapter: both lead back to the
        // last chapter's button, on the last page.
        Path end{"the title's end", {into_pages, {"enter", Step::kTitle}}};
        for (int chapter = 2; chapter <= GetParam().chapters; ++chapter)
            end.steps.push_back({"on", Step::kTitle});
        Path skip{"next in the last chapter", end.steps};
        const Step last{"", static_cast<int>(pages_.size() - 1), pages_.back().chapters.back()};
        end.steps.push_back({"on", last.menu, last.button});
        skip.steps.push_back({"next", last.menu, last.button});
        paths.push_back(end);
        paths.push_back(skip);
        return paths;
    }

    std::vector<Path> OneChapterPaths() const {
        const Step play{"enter", Step::kTitle};
        return {{"the title's end", {play, {"on", Step::kTitleMenu, 1}}},
                {"next in the last chapter", {play, {"next", Step::kTitleMenu, 1}}},
                {"menu key in the title", {play, {"menu", Step::kTitleMenu, 1}, play}},
                {"title key in the title", {play, {"title", Step::kTitleMenu, 1}, play}},
                {"chapter key in the title", {play, {"chapter", Step::kTitleMenu, 1}}}};
    }

    /// Where libdvdnav stands, as a step would say it.
    struct Stand {
        int menu = Step::kTitle;
        std::uint32_t button = 0;
        std::uint32_t buttons = 0;
    };

    Stand Sample(dvdnav_judge::Player& player) const {
        Stand stand;
        if (dvdnav_is_domain_vts(player.Get())) return stand;
        std::int32_t title = 0;
        std::int32_t pgcn = 0;
        std::int32_t program = 0;
        dvdnav_current_title_program(player.Get(), &title, &pgcn, &program);
        stand.menu = MenuOfPGCN(pgcn);
        std::int32_t button = 0;
        dvdnav_get_current_highlight(player.Get(), &button);
        stand.button = static_cast<std::uint32_t>(button);
        const pci_t* pci = dvdnav_get_current_nav_pci(player.Get());
        stand.buttons = pci ? pci->hli.hl_gi.btn_ns : 0;
        return stand;
    }

    /// The title-set menus are numbered as the build numbers them: the pages in the order of the project's
    /// program chains, which the walk learns as it meets them.
    int MenuOfPGCN(int pgcn) const {
        const auto found = pgcns_.find(pgcn);
        return found == pgcns_.end() ? -3 : found->second;
    }

    /// Where the preview stands after the load and after each key.
    std::vector<std::string> Preview(const Path& path) {
        std::string keys;
        for (const Step& step : path.steps) keys += (keys.empty() ? "" : ",") + step.key;
        // Each key settles within a few seconds of play, and the title's end comes within the last chapter.
        const std::size_t until = 3 * path.steps.size() + 10;
        return PreviewStands(Succeed("play film.zr --keys " + keys + " --until " + std::to_string(until)));
    }

    void Play(const Path& path) {
        dvdnav_judge::Player player(folder_ / "film.iso");
        ASSERT_EQ(player.NextCellAndNavPack(), "menu");
        Learn(player, Step::kTitleMenu);
        ExpectAt(player, {"load", Step::kTitleMenu, 1});
        std::vector<std::string> judged{Where(player)};
        for (std::size_t index = 0; index < path.steps.size(); ++index) {
            const Step& step = path.steps[index];
            const std::string where = path.name + ", key " + std::to_string(index + 1) + " " + step.key;
            SCOPED_TRACE(where);
            try {
                Press(player, step.key);
            } catch (const std::exception& error) {
                throw std::runtime_error(where + ": " + error.what());
            }
            Learn(player, step.menu);
            ExpectAt(player, step);
            judged.push_back(Where(player));
        }
        // The preview has no chapter key.
        if (std::ranges::none_of(path.steps, [](const Step& step) { return step.key == "chapter"; })) {
            EXPECT_EQ(Preview(path), judged) << path.name;
        }
    }

    static void Press(dvdnav_judge::Player& player, const std::string& key) {
        if (key == "on") {
            const std::string cell = player.NextCellAndNavPack();
            EXPECT_NE(cell, "stop");
            EXPECT_NE(cell, "waits");
        } else {
            EXPECT_TRUE(player.PressNamed(key));
            EXPECT_NE(player.Settle(), "stop");
        }
    }

    // The first time that the disc shows a menu page, its number says which page it is.
    void Learn(dvdnav_judge::Player& player, int menu) {
        if (menu == Step::kTitle || dvdnav_is_domain_vts(player.Get())) return;
        std::int32_t title = 0;
        std::int32_t pgcn = 0;
        std::int32_t program = 0;
        dvdnav_current_title_program(player.Get(), &title, &pgcn, &program);
        pgcns_.try_emplace(pgcn, menu);
        EXPECT_EQ(menu_pgcns_.try_emplace(menu, pgcn).first->second, pgcn)
            << "menu " << menu << " shows as two program chains";
    }

    void ExpectAt(dvdnav_judge::Player& player, const Step& step) const {
        const Stand stand = Sample(player);
        EXPECT_EQ(stand.menu, step.menu);
        if (step.menu == Step::kTitle) return;
        const PageButtons& menu = step.menu == Step::kTitleMenu ? title_menu_ : pages_[step.menu];
        EXPECT_EQ(stand.buttons, menu.count);
        EXPECT_GE(stand.button, 1u);
        EXPECT_LE(stand.button, stand.buttons);
        if (step.button != 0) {
            EXPECT_EQ(stand.button, step.button);
        }
    }

    /// The keys of VLC's remote for the preview's. VLC's one menu key calls the title menu, as the Title key
    /// does; it has none for the root menu, the chapter menu or a return.
    static std::optional<std::string> ScreenKeyOf(const std::string& key) {
        if (key == "enter") return "Return";
        if (key == "title") return "shift+m";
        if (key == "next") return "shift+n";
        return std::nullopt;
    }

    /// The arrows that lead from the highlighted button to `to` by the buttons' own links, with the button
    /// that each one highlights.
    static std::vector<std::pair<std::string, int>> ArrowsTo(const pci_t& pci, int from, int to) {
        const int count = pci.hli.hl_gi.btn_ns;
        std::map<int, std::pair<int, std::string>> reached{{from, {0, ""}}};
        std::queue<int> next;
        next.push(from);
        while (!next.empty() && !reached.contains(to)) {
            const int button = next.front();
            next.pop();
            if (button < 1 || button > count) continue;
            const btni_t& links = pci.hli.btnit[button - 1];
            const std::pair<int, const char*> arrows[] = {
                {links.up, "Up"}, {links.down, "Down"}, {links.left, "Left"}, {links.right, "Right"}};
            for (const auto& [neighbour, arrow] : arrows) {
                if (neighbour < 1 || neighbour > count || reached.contains(neighbour)) continue;
                reached[neighbour] = {button, arrow};
                next.push(neighbour);
            }
        }
        std::vector<std::pair<std::string, int>> keys;
        if (!reached.contains(to)) throw std::runtime_error("no arrow leads to button " + std::to_string(to));
        for (int button = to; button != from; button = reached[button].first)
            keys.insert(keys.begin(), {reached[button].second, button});
        return keys;
    }

    /// VLC on a screen takes the path's keys, as far as its remote has them, and stands where libdvdnav
    /// stands after each: in a title, or in a menu with the same button highlighted; and no key stops it.
    void PlayOnScreen(const Path& path) {
        if (std::ranges::any_of(path.steps, [](const Step& step) {
                return !step.key.starts_with("button=") && step.key != "on" && !ScreenKeyOf(step.key);
            })) {
            return;
        }
        dvdnav_judge::Player player(folder_ / "film.iso");
        ASSERT_EQ(player.NextCellAndNavPack(), "menu");
        ScreenPlayer vlc(folder_ / "film.iso");
        // A key counts once VLC holds the menu: before, it may act on the buttons of the menu before.
        ASSERT_TRUE(vlc.WaitFor([](const ScreenStand& at) { return at.stills > 0 && at.button == 1; }))
            << vlc.Account();
        int title_cells = 0;  // That VLC must have started when libdvdnav stands where it does in a title.
        for (std::size_t index = 0; index < path.steps.size(); ++index) {
            const Step& step = path.steps[index];
            SCOPED_TRACE(path.name + ", key " + std::to_string(index + 1) + " " + step.key);
            const ScreenStand before = vlc.Stand();
            if (step.key.starts_with("button=")) {
                std::int32_t button = 0;
                dvdnav_get_current_highlight(player.Get(), &button);
                const pci_t* pci = dvdnav_get_current_nav_pci(player.Get());
                ASSERT_NE(pci, nullptr);
                for (const auto& [arrow, lands] : ArrowsTo(*pci, button, std::stoi(step.key.substr(7)))) {
                    vlc.Press(arrow);
                    ASSERT_TRUE(vlc.WaitFor([&](const ScreenStand& at) { return at.button == lands; }))
                        << arrow << " to button " << lands << ":\n"
                        << vlc.Account();
                }
                ASSERT_TRUE(player.PressNamed(step.key));
                continue;
            }
            Press(player, step.key);
            if (step.key != "on") vlc.Press(*ScreenKeyOf(step.key));
            const Stand judged = Sample(player);
            if (judged.menu == Step::kTitle) {
                title_cells = step.key == "on" ? title_cells + 1 : before.cells + 1;
            }
            const bool reached = vlc.WaitFor([&](const ScreenStand& at) {
                if (at.stopped) return true;
                if (judged.menu == Step::kTitle) return at.InTitle() && at.cells >= title_cells;
                return !at.InTitle() && at.cells > before.cells && at.stills > before.stills &&
                       static_cast<std::uint32_t>(at.button) == judged.button;
            });
            const ScreenStand at = vlc.Stand();
            EXPECT_FALSE(at.stopped) << vlc.Account();
            ASSERT_TRUE(reached) << "libdvdnav stands at button " << judged.button << ":\n" << vlc.Account();
        }
    }

    PageButtons title_menu_;
    std::vector<PageButtons> pages_;
    std::map<int, int> pgcns_;
    std::map<int, int> menu_pgcns_;
};

TEST_P(MenuHighlights, EveryWayIntoAMenuHighlightsTheButtonItNames) {
    for (const Path& path : Paths()) {
        try {
            Play(path);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_P(MenuHighlights, VLCOnAScreenStandsWhereLibdvdnavDoes) {
    for (const Path& path : Paths()) {
        try {
            PlayOnScreen(path);
        } catch (const std::exception& error) {
            ADD_FAILURE() << path.name << ": " << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, MenuHighlights, testing::ValuesIn(kDiscs),
                         [](const testing::TestParamInfo<Disc>& info) {
                             return std::string(info.param.name);
                         });

// On a disc of three titles, the title key, the menu key and the title's end each lead from a title back to
// the title menu with that title's button highlighted, and `deduva play` stands there too.
TEST_F(CommandTest, EveryWayBackFromATitleHighlightsThatTitlesButton) {
    Shell(
        "ffmpeg -v error -f lavfi -i testsrc=d=2:s=352x240:r=30000/1001 -f lavfi -i sine=d=2 -target "
        "ntsc-dvd "
        "-s 352x240 -g 6 -b:v 300k film.mpg");
    for (int title = 1; title <= 3; ++title) Succeed("add films.zr film.mpg");
    Succeed("menu films.zr");
    Succeed("build films.zr -o films.iso");
    for (const int title : {2, 3}) {
        for (const std::string way : {"title", "menu", "on"}) {
            SCOPED_TRACE("title " + std::to_string(title) + ", " + way);
            dvdnav_judge::Player player(folder_ / "films.iso");
            ASSERT_EQ(player.NextCellAndNavPack(), "menu");
            const std::string button = "button=" + std::to_string(title);
            for (const std::string& key : {button, std::string("enter")}) {
                ASSERT_TRUE(player.PressNamed(key)) << key;
                ASSERT_NE(player.Settle(), "stop") << key;
            }
            ASSERT_TRUE(dvdnav_is_domain_vts(player.Get()));
            if (way == "on") {
                EXPECT_EQ(player.NextCellAndNavPack(), "menu");
            } else {
                EXPECT_TRUE(player.PressNamed(way));
                EXPECT_NE(player.Settle(), "stop");
            }
            EXPECT_FALSE(dvdnav_is_domain_vts(player.Get()));
            std::int32_t highlighted = 0;
            dvdnav_get_current_highlight(player.Get(), &highlighted);
            EXPECT_EQ(highlighted, title);
            if (way == "on") continue;
            // The preview's first line after the key.
            const std::string played =
                Succeed("play films.zr --keys " + button + ",enter," + way + " --until 8");
            const std::size_t key = played.find(" key " + way + "\n");
            ASSERT_NE(key, std::string::npos) << played;
            const std::string after = played.substr(played.find('\n', key) + 1);
            const std::string line = after.substr(0, after.find('\n'));
            // The registers that the way changed follow the button.
            EXPECT_THAT(line,
                        testing::AllOf(testing::HasSubstr("-menu "),
                                       testing::ContainsRegex(" button=" + std::to_string(title) + "( |$)")));
        }
    }
}

// A title of several chapters in the second or third title set: from its second chapter, the Title key leads
// to the title menu on that title's button, and the Menu key and the chapter key to the title's chapter page;
// Return from that page, whichever chapter it highlights, leads to the title menu on the same button.
// `deduva play` stands where libdvdnav does after every key.
TEST_F(CommandTest, KeysFromAChapterOfALaterTitleSetLandOnThatTitlesButton) {
    Shell(
        "ffmpeg -v error -f lavfi -i testsrc=d=2:s=352x240:r=30000/1001 -f lavfi -i sine=d=2 -target "
        "ntsc-dvd -s 352x240 -g 6 -b:v 300k film.mpg");
    Succeed("add films.zr film.mpg");
    Succeed("add films.zr film.mpg --chapters 0.5,1");
    Succeed("add films.zr film.mpg --chapters 0.5,1,1.5");
    Succeed("menu films.zr");
    Succeed("build films.zr -o films.iso");
    const authoring::Project project(FileSpec(folder_ / "films.zr"), authoring::Project::IfMissing::Fail);
    const PGCEditor title_menu = Deduva::GetTitleKeyDestination(project.Root());
    const std::uint32_t title_buttons = ButtonsOf(title_menu).count;
    // A menu, as its domain, title set and program chain.
    const auto menu = [](const std::string& where) { return where.substr(0, where.rfind(" button=")); };

    for (const int title : {2, 3}) {
        const PageButtons page =
            ButtonsOf(MenuTemplate::GetItemLinkTarget(title_menu, Keyword::Chapter, title).pgc);
        ASSERT_GE(page.chapters.size(), 3u);
        const std::string second = "button=" + std::to_string(page.chapters[1]);
        for (const std::string way : {"enter,menu", "enter,title", "enter,chapter,return", "return"}) {
            const std::string keys = "button=" + std::to_string(title) + ",enter," + second + "," + way;
            SCOPED_TRACE("title " + std::to_string(title) + ": " + keys);
            dvdnav_judge::Player player(folder_ / "films.iso");
            ASSERT_EQ(player.NextCellAndNavPack(), "menu");
            std::vector<std::string> judged{Where(player)};
            const std::string at_title_menu = menu(judged.front());
            std::string at_page;
            std::istringstream each(keys);
            for (std::string key; std::getline(each, key, ',');) {
                ASSERT_TRUE(player.PressNamed(key)) << key;
                ASSERT_NE(player.Settle(), "stop") << key;
                judged.push_back(Where(player));
                dvdnav_judge::Sample stand = player.TakeSample();
                if (key.starts_with("button=")) continue;
                if (stand.domain == "title") {
                    EXPECT_EQ(stand.vts, title);
                    EXPECT_EQ(stand.title, title);
                    EXPECT_EQ(stand.chapter, 2);
                    continue;
                }
                // The chapter page is met first through the title's button, and then again by the key.
                const bool on_page = judged.size() == 3 || key == "chapter" || key == "menu";
                if (at_page.empty() && on_page) at_page = menu(judged.back());
                EXPECT_EQ(menu(judged.back()), on_page ? at_page : at_title_menu) << key;
                EXPECT_EQ(static_cast<std::uint32_t>(stand.button),
                          on_page ? page.FirstChapter() : static_cast<std::uint32_t>(title))
                    << key;
                // libdvdnav's Return leaves the endless still of the page in force: at the title menu's cell
                // it announces that still again before it has read a block of the cell, so its NAV pack is
                // still the page's. Once the still is skipped, it reads the title menu's own.
                if (way == "return" && key == "return") {
                    dvdnav_still_skip(player.Get());
                    ASSERT_NE(player.Settle(), "stop");
                    stand = player.TakeSample();
                    EXPECT_EQ(static_cast<std::uint32_t>(stand.button), static_cast<std::uint32_t>(title));
                }
                EXPECT_EQ(static_cast<std::uint32_t>(stand.buttons), on_page ? page.count : title_buttons)
                    << key;
            }
            // The preview has no chapter key.
            if (way.find("chapter") != std::string::npos) continue;
            EXPECT_EQ(PreviewStands(Succeed("play films.zr --keys " + keys + " --until 20")), judged);
        }
    }
}

}  // namespace
}  // namespace test
