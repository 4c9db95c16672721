// Discs of more titles than one program chain's commands can choose among: the Title and Menu keys of each
// title pick their way out of it by its number, on the shipped template and on one of other slots. libdvdnav
// walks every page of the title menu, plays the title of its last button, and takes both keys there.

#include <set>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "e2e/menu_stands.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/media.h"
#include "support/psd_files.h"

namespace test {
namespace {

struct ManyTitles {
    const char* name;
    int titles;
    int chapters;  ///< Of each title; more than one gives each a chapter menu.
    bool pal;
    int slots;           ///< Of a template's page; 0 for the shipped template.
    bool mixed = false;  ///< Every second title 16:9: each change of shape begins a title set.
};

void PrintTo(const ManyTitles& row, std::ostream* out) { *out << row.name; }

const ManyTitles kRows[] = {
    {"ThirtyTwoNtsc", 32, 1, false, 0},
    {"FortyTwoOfTwoChaptersNtscFourSlots", 42, 2, false, 4},
    {"FortyThreeOfTwoChaptersPal", 43, 2, true, 0},
    {"FortyFiveNtscTwoSlots", 45, 1, false, 2},
    {"NinetyNinePalThreeSlots", 99, 1, true, 3},
    {"NinetyNineOfTwoChaptersNtsc", 99, 2, false, 0},
    {"FortyOfBothShapesNtsc", 40, 1, false, 0, true},
};

/// A film of two seconds, in groups of six pictures, so that a chapter can start after one.
std::string Film(bool pal, const std::string& aspect) {
    const std::string picture = pal ? "testsrc=d=2:s=352x288:r=25" : "testsrc=d=2:s=352x240:r=30000/1001";
    const std::string target = pal ? "pal-dvd -s 352x288" : "ntsc-dvd -s 352x240";
    return "-f lavfi -i " + picture + " -f lavfi -i sine=d=2 -target " + target + " -g 6 -b:v 300k -aspect " +
           aspect;
}

/// A menu as `Where` says it, without its button.
std::string MenuOf(const std::string& where) { return where.substr(0, where.rfind(" button=")); }

class MenuManyTitles : public CommandTest, public testing::WithParamInterface<ManyTitles> {
protected:
    void SetUp() override {
        const ManyTitles& row = GetParam();
        const std::string system = row.pal ? "pal" : "ntsc";
        const std::string films[] = {
            CopyOfMedia(project_.Folder(), "film_" + system + ".mpg", Film(row.pal, "4:3")),
            row.mixed ? CopyOfMedia(project_.Folder(), "wide_" + system + ".mpg", Film(row.pal, "16:9"))
                      : ""};
        const std::vector<double> chapters =
            row.chapters > 1 ? std::vector<double>{1.0} : std::vector<double>{};
        for (int title = 0; title < row.titles; ++title)
            project_.AddTitle(films[row.mixed ? title % 2 : 0], {}, chapters);
        const std::string artwork =
            row.slots == 0 ? "" : " " + WritePsd(project_.Folder(), "slots.psd", TemplateOfSlots(row.slots));
        ASSERT_EQ(RunDeduva(project_.Folder(), "menu film.zr" + artwork).status, 0);
        const ShellResult built = RunDeduva(project_.Folder(), "build film.zr -o films.iso");
        ASSERT_EQ(built.status, 0) << built.err;

        const authoring::Project project(FileSpec(project_.Path()), authoring::Project::IfMissing::Fail);
        const PGCEditor first = Deduva::GetTitleKeyDestination(project.Root());
        for (const PGCEditor& page : Deduva::CollectPages(first)) pages_.push_back(ButtonsOf(page));
        if (row.chapters == 1) return;
        for (std::uint32_t number = 1; number <= static_cast<std::uint32_t>(row.titles); ++number) {
            const PGCEditor chapters_page = Deduva::GetChapterButtonTarget(first, number, true).pgc;
            first_chapter_buttons_.push_back(ButtonsOf(chapters_page).FirstChapter());
        }
    }

    /// Presses one key, and plays on to where it leads.
    std::string Press(dvdnav_judge::Player& player, const std::string& key) {
        EXPECT_TRUE(player.PressNamed(key)) << key;
        EXPECT_NE(player.Settle(), "stop") << key;
        return Where(player);
    }

    std::string PressButton(dvdnav_judge::Player& player, std::uint32_t button) {
        Press(player, "button=" + std::to_string(button));
        return Press(player, "enter");
    }

    AuthoredProject project_;
    std::vector<PageButtons> pages_;
    std::vector<std::uint32_t> first_chapter_buttons_;  ///< Of each title's chapter menu.
};

TEST_P(MenuManyTitles, EveryTitleMenuPageLeadsToItsLastTitleWhoseKeysLeadBack) {
    const ManyTitles& row = GetParam();
    dvdnav_judge::Player player(project_.Folder() / "films.iso");
    ASSERT_EQ(player.NextCellAndNavPack(), "menu");
    const std::string first_page = Where(player);
    ASSERT_EQ(player.TitleCount(), row.titles);

    std::vector<std::string> met;
    std::set<int> title_sets;
    int title = 0;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const PageButtons& buttons = pages_[page];
        ASSERT_FALSE(buttons.chapters.empty());
        title += static_cast<int>(buttons.chapters.size());
        // By the next buttons from the first page, each page once.
        std::string stand = first_page;
        for (std::size_t before = 0; before < page; ++before)
            stand = PressButton(player, pages_[before].next);
        const std::string this_page = MenuOf(stand);
        EXPECT_THAT(met, testing::Not(testing::Contains(this_page)));
        met.push_back(this_page);

        // Its last button plays its last title, through the title's chapter menu where it has one.
        std::string played = PressButton(player, buttons.chapters.back());
        std::string chapter_menu;
        if (row.chapters > 1) {
            EXPECT_THAT(played, testing::StartsWith("title-set-menu")) << played;
            chapter_menu = MenuOf(played);
            played = PressButton(player, first_chapter_buttons_.at(static_cast<std::size_t>(title - 1)));
        }
        const dvdnav_judge::Sample sample = player.TakeSample();
        EXPECT_EQ(sample.domain, "title") << played;
        EXPECT_EQ(sample.title, title) << played;
        EXPECT_EQ(sample.chapter, 1) << played;
        title_sets.insert(sample.vts);

        // The Menu key lands on the button that leads to what plays, on its page.
        const std::string back = Press(player, "menu");
        if (row.chapters > 1) {
            EXPECT_EQ(back, chapter_menu + " button=" +
                                std::to_string(first_chapter_buttons_[static_cast<std::size_t>(title - 1)]));
        } else {
            EXPECT_EQ(back, this_page + " button=" + std::to_string(buttons.chapters.back()));
        }
        // Back in the title, the Title key leads to the first page: on the title's button there, or where the
        // title has no chapter menu, on the one that leads on to its page.
        Press(player, "menu");
        EXPECT_EQ(player.TakeSample().title, title);
        const std::string top = Press(player, "title");
        EXPECT_EQ(MenuOf(top), MenuOf(first_page));
        if (page == 0 || row.chapters == 1) {
            EXPECT_EQ(top, MenuOf(first_page) + " button=" +
                               std::to_string(page == 0 ? buttons.chapters.back() : pages_.front().next));
        }
    }
    EXPECT_EQ(title, row.titles);
    if (row.mixed) {
        EXPECT_GT(title_sets.size(), 1u);
    } else {
        EXPECT_EQ(title_sets.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, MenuManyTitles, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ManyTitles>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace test
