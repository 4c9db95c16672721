/*
 * Gives the menu tests a project whose one session entry is a menu, with short ways to add buttons
 * and read labels. The entry, the menu and the item array are fetched in that order, each from the
 * one before, and only then does the constructor make the entry a menu and set it up.
 */
#pragma once

#include <gmock/gmock.h>

#include "model/menus/model/menu_editor.h"
#include "model/project/root/project_fixture.h"
#include "model/project/session_files/sf_editor.h"

/// A project with one menu, which has only its background.
class MenuFixture : public RootTest {
protected:
    using Item = MenuCore::MenuItemEditor;

    MenuFixture() {
        entry_.SetSFType(SFType::Menu);
        menu_.Setup();
    }
    // The monitor rectangle is static and outlives a test, so one that changes it would disturb
    // the next without this.
    ~MenuFixture() override { MenuCore::MenuEditor::SetMonitorRectangle(kMonitor); }

    static Item AddButton(const MenuCore::MenuItemArray& items, const std::string& label,
                          std::uint32_t number) {
        const Item item = items.Append();
        item.SetLabel(label);
        // Gives each button one command, which tests overwrite or count on.
        item.GetHLILayer().GetHLICommandArray().Append();
        item.GetHLILayer().SetButtonNumber(number);
        return item;
    }

    /// The labels, run together.
    static std::string Labels(const auto& items) {
        std::string labels;
        for (const Item& item : items) labels += item.GetLabel();
        return labels;
    }

    static constexpr PiRect kMonitor{0, 0, 720, 480};

    const SFEditor entry_ = root_.AddSF();
    const MenuCore::MenuEditor menu_ = entry_.GetMenuEditor();
    const MenuCore::MenuItemArray items_ = menu_.GetMenuItemArray();
};
