/*
 * Changes the groups of items that a template menu addresses by keyword and number. Functions find
 * their group in the template map and leave the menu alone if the group to be changed is absent.
 * Those that take a program chain resolve its menu and forward to the menu version. The larger
 * edits are built from the smaller ones: disabling clears a group first, and copying ends by
 * enabling or disabling the target, so the order of steps decides what remains.
 */
#include "model/menus/templates/template_editing.h"

#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_text.h"

namespace MenuTemplate {
namespace {

// Text is measured as it would be laid out on a page of this many pixels.
constexpr float kTextPageWidth = 720.0F;
constexpr float kTextPageHeight = 540.0F;

// Null when the menu has no such group. Callers keep the pointer while nested calls look the group
// up again, as DisableItem does around ClearItem, so entries must stay in place meanwhile.
const TemplateEntry* FindEntry(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    return GetTemplateMap(menu).Find({keyword, number});
}

bool IsPageButton(Keyword keyword) {
    return keyword == Keyword::GoUp || keyword == Keyword::Next || keyword == Keyword::Previous;
}

void ResetThumbPosition(const MenuCore::MenuItemEditor& link_item) {
    const MenuCore::ThumbLayerEditor thumb = link_item.GetThumbLayer();
    thumb.SetStreamPos(0.0);
    thumb.SetUserEditedSreamPos(false);
}

// Sets the text and makes the box as tall as the text needs at its present width, keeping its top.
void FitTextItem(const MenuCore::MenuItemEditor& item, const std::u16string& text) {
    item.RaiseNotifyID();
    PiDRect bounds = item.GetNormalisedBounds();
    // Nothing to measure in empty text, which leaves the height as it is.
    if (!text.empty()) {
        const MenuCore::FontEditor::Properties font = item.GetTextFontProperties();
        // The width goes in as pixels of the text page and the height comes back as a fraction. A
        // width of 0.25 is 180 pixels; a measured height of 27 is 0.05, so a box at y 0.5 ends at
        // 0.55.
        const std::int32_t height =
            MeasureMenuText(kTextPageWidth * static_cast<float>(bounds.width), kTextPageHeight, text,
                            font.face, static_cast<std::uint8_t>(font.style), static_cast<double>(font.size));
        // A height of 0 means that the text could not be measured, so the old height stays.
        if (height > 0) bounds.SetBottom(height / static_cast<double>(kTextPageHeight) + bounds.y);
    }
    item.SetText(text);
    // A locked item refuses the bounds, so it takes the new text but keeps its old box.
    item.SetNormalisedBounds(bounds);
}

}  // namespace

void EnableItems(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return;
    for (const MenuCore::MenuItemEditor& item : entry->items) item.SetDisabled(false);
    // Page buttons also raise a notification on their link item, after the group's items have been
    // enabled.
    if (IsPageButton(keyword) && entry->linkItem.IsValid()) entry->linkItem.RaiseNotifyID();
}

void EnableItems(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    EnableItems(MenuOf(menu_pgc), keyword, number);
}

// Clears the group as well as disabling it, so a later EnableItems shows the items again but does
// not bring back their text or link.
void DisableItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return;
    ClearItem(menu, keyword, number);
    for (const MenuCore::MenuItemEditor& item : entry->items) {
        item.SetDisabled(true);
        // A disabled item must not stay selected; without the selection, GetSelectionHandles
        // returns no handles for it.
        item.SetSelected(false);
    }
}

void DisableItem(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    DisableItem(MenuOf(menu_pgc), keyword, number);
}

// Empties the text, drops its edited mark and points the link at no target. The items stay enabled
// or disabled as they were.
void ClearItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return;
    SetItemText({}, menu, keyword, number);
    SetItemTextUserEdited(false, menu, keyword, number);
    SetItemLink({}, {}, 0, menu, keyword, number);
    // The thumbnail position is reset only for a group that has commands.
    if (entry->commands.IsValid()) ResetThumbPosition(entry->linkItem);
}

void SetItemText(const std::u16string& text, const MenuCore::MenuEditor& menu, Keyword keyword,
                 std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (entry && entry->textItem.IsValid()) FitTextItem(entry->textItem, text);
}

void SetItemText(const std::u16string& text, const PGCEditor& menu_pgc, Keyword keyword,
                 std::int32_t number) {
    SetItemText(text, MenuOf(menu_pgc), keyword, number);
}

void SetItemTextUserEdited(bool edited, const MenuCore::MenuEditor& menu, Keyword keyword,
                           std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (entry && entry->textItem.IsValid()) entry->textItem.SetTextUserEdited(edited);
}

void SetItemTextUserEdited(bool edited, const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    SetItemTextUserEdited(edited, MenuOf(menu_pgc), keyword, number);
}

// Rewrites the first command of the group and leaves later ones alone. Without a valid target it
// becomes the link to the top of the program, and `return_button` is not used.
void SetItemLink(const PGCEditor& target, const EntryPointEditor& entry_point, std::uint32_t return_button,
                 const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const CommandArray commands = GetItemCommands(menu, keyword, number);
    if (!commands.IsValid()) return;
    // An empty array gets a command first, so that Get(0) has something to return.
    if (commands.Empty()) commands.Append();
    const CommandEditor command = commands.Get(0);
    if (!target.IsValid()) {
        SetLinkTopPGCommand(command);
        return;
    }
    // An invalid entry point is passed on as an empty name.
    SetJumpAnywhere(command, {target.Name(), entry_point.IsValid() ? entry_point.Name() : std::string()});
    command.GetComponents().SetHL_BTNN(return_button);
}

void SetItemLink(const PGCEditor& target, const EntryPointEditor& entry_point, std::uint32_t return_button,
                 const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number) {
    SetItemLink(target, entry_point, return_button, MenuOf(menu_pgc), keyword, number);
}

// Resets the link alone; ClearItem also resets the text and the thumbnail position.
void ClearItemLink(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    SetItemLink({}, {}, 0, menu, keyword, number);
}

// An invalid or empty source counts as nothing to link to, so the target group is disabled, which
// also clears its text.
void CopyItemCommands(const CommandArray& source, const MenuCore::MenuEditor& menu, Keyword keyword,
                      std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return;
    if (entry->linkItem.IsValid()) entry->linkItem.RaiseNotifyID();
    if (!entry->commands.IsValid()) return;
    if (source.IsValid() && !source.Empty()) {
        // Copying a group onto itself leaves it as it is.
        if (!(source == entry->commands)) entry->commands.CopyContents(source.Node());
    } else {
        DisableItem(menu, keyword, number);
    }
}

// A missing target ends the copy, while a missing source disables the target.
void CopyItem(const MenuCore::MenuEditor& source_menu, Keyword source_keyword, std::int32_t source_number,
              const MenuCore::MenuEditor& target_menu, Keyword target_keyword, std::int32_t target_number) {
    const TemplateEntry* target = FindEntry(target_menu, target_keyword, target_number);
    if (!target) return;
    const TemplateEntry* source = FindEntry(source_menu, source_keyword, source_number);
    if (!source) {
        DisableItem(target_menu, target_keyword, target_number);
        return;
    }
    if (target->commands.IsValid()) {
        if (source->commands.IsValid()) {
            // Skips the copy when both groups share the same commands, so an array is not copied
            // onto itself.
            if (!(source->commands == target->commands))
                target->commands.CopyContents(source->commands.Node());
            // The thumbnail position travels with the commands, as it belongs to the link item.
            const MenuCore::ThumbLayerEditor from = source->linkItem.GetThumbLayer();
            const MenuCore::ThumbLayerEditor to = target->linkItem.GetThumbLayer();
            to.SetStreamPos(from.GetStreamPos());
            to.SetUserEditedSreamPos(from.GetUserEditedSreamPos());
        } else {
            target->linkItem.SetDisabled(true);
        }
    }
    CopyItemCommands(GetItemCommands(source_menu, source_keyword, source_number), target_menu, target_keyword,
                     target_number);
    // Must follow CopyItemCommands, which disables the target when the source has no commands and
    // so would wipe text copied earlier.
    SetItemText(GetItemText(source_menu, source_keyword, source_number), target_menu, target_keyword,
                target_number);
    SetItemTextUserEdited(IsItemTextUserEdited(source_menu, source_keyword, source_number), target_menu,
                          target_keyword, target_number);
    // The source's state decides the outcome. A disabled source leaves the target cleared, since
    // DisableItem also removes the text and link copied above.
    if (IsItemEnabled(source_menu, source_keyword, source_number))
        EnableItems(target_menu, target_keyword, target_number);
    else
        DisableItem(target_menu, target_keyword, target_number);
}

void MoveItemsTo(PiFPoint point, const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number) {
    const TemplateEntry* entry = FindEntry(menu, keyword, number);
    if (!entry) return;
    // Taken once, before anything moves, so the items shift by the same amount and keep their
    // arrangement. From an anchor at x 0.2 to a point at 0.5, an item at 0.25 goes to 0.55.
    const PiFPoint offset = point - GetItemAnchor(menu, keyword, number);
    for (const MenuCore::MenuItemEditor& item : entry->items) {
        PiDRect bounds = item.GetNormalisedBounds();
        bounds.x += offset.x;
        bounds.y += offset.y;
        // Writes to the bounds editor directly, without the lock test of SetNormalisedBounds, so
        // locked items move along with their group.
        item.GetBoundsEditor().SetRect(bounds);
    }
}

}  // namespace MenuTemplate
