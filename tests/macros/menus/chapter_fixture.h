#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "macros/menus/chapters/chapter_pages.h"
#include "model/menus/template_fixture.h"

/// Chapter-menu pages built in code: each a menu program chain whose menu carries a template of six chapter
/// slots on a 720 x 480 page, as the shipped template lays them out, with page buttons at the bottom.
class ChapterFixture : public RootTest {
protected:
    using Keyword = MenuTemplate::Keyword;
    static constexpr std::uint32_t kSlots = 6;

    static PiDRect Pixels(double x, double y, double width, double height) {
        return {{x / 720, y / 480}, {width / 720, height / 480}};
    }

    PGCEditor AddPage(std::uint32_t slots = kSlots) const {
        const SFEditor entry = root_.AddSF();
        entry.SetSFType(SFType::Menu);
        const MenuCore::MenuEditor menu = entry.GetMenuEditor();
        menu.Setup();
        for (std::uint32_t n = 1; n <= slots; ++n) {
            const double x = 45 + 225 * ((n - 1) % 3);
            const double y = 80 + 170 * ((n - 1) / 3);
            const std::string label = "chapter " + std::to_string(n);
            AddItem(menu, label + " J", Pixels(x, y, 135, 90)).SetDisabled(true);
            AddItem(menu, label + " t", Pixels(x, y, 135, 40)).SetDisabled(true);
        }
        AddItem(menu, "previous j", Pixels(70, 440, 90, 30)).SetDisabled(true);
        AddItem(menu, "root j", Pixels(315, 440, 90, 30));
        AddItem(menu, "next j", Pixels(560, 440, 90, 30)).SetDisabled(true);

        const PGCEditor pgc = root_.AddNewPGC();
        pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        pgc.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry.Name());
        pgc.InsertEntryPoint(0);
        return pgc;
    }

    /// Pages linked by NEXT and PREVIOUS, as pages that were added.
    std::vector<PGCEditor> AddChain(std::size_t count) const {
        std::vector<PGCEditor> pages;
        for (std::size_t i = 0; i < count; ++i) pages.push_back(AddPage());
        for (std::size_t i = 0; i + 1 < count; ++i) Link(pages[i], pages[i + 1]);
        return pages;
    }

    static void Link(const PGCEditor& from, const PGCEditor& to) {
        MenuTemplate::EnableItems(from, Keyword::Next, 0);
        MenuTemplate::SetItemLink(to, {}, 0, from, Keyword::Next, 0);
        MenuTemplate::EnableItems(to, Keyword::Previous, 0);
        MenuTemplate::SetItemLink(from, {}, 0, to, Keyword::Previous, 0);
    }

    PGCEditor AddTitle(std::uint32_t chapters = 1) const {
        const PGCEditor title = root_.AddNewPGC();
        title.SetPlayerDomain(PlayerDomain::Title);
        for (std::uint32_t i = 0; i < chapters; ++i) {
            const EntryPointEditor entry = title.InsertEntryPoint(i);
            entry.SetIsPTT(true);
            entry.SetEntryPointType(EPType::ProgramEntry);
            entry.SetPGCRelativeTime(2.0 * i);
        }
        return title;
    }

    /// Fills the slots of a page in order with buttons to the start of new titles.
    std::vector<PGCEditor> FillPage(const PGCEditor& page, std::uint32_t count) const {
        std::vector<PGCEditor> titles;
        for (std::uint32_t slot = 1; slot <= count; ++slot) {
            titles.push_back(AddTitle());
            Deduva::SetButtonLink(titles.back(), titles.back().GetEntryPoint(0), page, slot, true);
        }
        return titles;
    }

    /// The titles that buttons 1 to `last` lead to, by name; "-" for an empty slot.
    static std::vector<std::string> Targets(const PGCEditor& page, std::uint32_t last) {
        std::vector<std::string> names;
        for (std::uint32_t n = 1; n <= last; ++n) {
            const PGCEditor target = Deduva::GetChapterButtonTarget(page, n, true).pgc;
            names.push_back(target.IsValid() ? target.Name() : "-");
        }
        return names;
    }

    static std::vector<std::string> Names(const std::vector<PGCEditor>& pgcs) {
        std::vector<std::string> names;
        for (const PGCEditor& pgc : pgcs) names.push_back(pgc.Name());
        return names;
    }

private:
    static MenuCore::MenuItemEditor AddItem(const MenuCore::MenuEditor& menu, const std::string& label,
                                            const PiDRect& bounds) {
        return AddTemplateItem(menu.GetMenuItemArray(), label, bounds, 18);
    }
};
