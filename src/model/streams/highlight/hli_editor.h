#pragma once

#include "model/streams/highlight/hli_color_editor.h"
#include "schema/stream/hli.h"
#include "schema/stream/hli_button.h"
#include "schema/stream/hli_button_color.h"

namespace Stream {

/// An arrow key of the remote control.
enum class Arrow { Up, Down, Left, Right };

inline constexpr Arrow kArrows[] = {Arrow::Up, Arrow::Down, Arrow::Left, Arrow::Right};

/// The number of the button that the key leads to; 0 for none.
std::uint32_t GetLink(const HLIButtonEditor& button, Arrow arrow);
void SetLink(const HLIButtonEditor& button, Arrow arrow, std::uint32_t target);

/// The buttons of a menu and their colours. It keeps the button groups, which list the same buttons for
/// different displays, in step. Buttons, groups and colour sets are all numbered from 1.
class HLIEditor : public HLIEditorBase {
public:
    using HLIEditorBase::HLIEditorBase;

    static constexpr std::uint32_t kMaxGroups = 3;

    /// `GetNButtonGroups`, held to those that exist.
    std::uint32_t GroupsInUse() const;

    // For a set other than 1 to 3 the editor is invalid, and nothing is set.
    HLIButtonColorEditor GetButtonColor(std::uint32_t set) const;
    void SetButtonColor(std::uint32_t set, const HLIButtonColorEditor& colors) const;

    PixelValues GetSelectionColors(std::uint32_t set) const;
    PixelValues GetSelectionContrasts(std::uint32_t set) const;
    PixelValues GetActionColors(std::uint32_t set) const;
    PixelValues GetActionContrasts(std::uint32_t set) const;

    /// Invalid for a group other than 1 to 3.
    HLIButtonArray GetButtonArray(std::uint32_t group) const;
    HLIButtonEditor GetButton(std::uint32_t button, std::uint32_t group) const;
    /// Appends a button to every group in use, and lets the number keys select all. A name must be new.
    void AddButton(const std::string& name = {}) const;

    // Links are read from the first group, and written to all that are in use.
    std::uint32_t GetButtonLink(std::uint32_t button, Arrow arrow) const;
    void SetButtonLink(std::uint32_t button, Arrow arrow, std::uint32_t to) const;

    std::uint32_t GetButtonUpperButton(std::uint32_t from) const { return GetButtonLink(from, Arrow::Up); }
    std::uint32_t GetButtonLowerButton(std::uint32_t from) const { return GetButtonLink(from, Arrow::Down); }
    std::uint32_t GetButtonLeftButton(std::uint32_t from) const { return GetButtonLink(from, Arrow::Left); }
    std::uint32_t GetButtonRightButton(std::uint32_t from) const { return GetButtonLink(from, Arrow::Right); }
    void SetButtonUpperButton(std::uint32_t from, std::uint32_t to) const {
        SetButtonLink(from, Arrow::Up, to);
    }
    void SetButtonLowerButton(std::uint32_t from, std::uint32_t to) const {
        SetButtonLink(from, Arrow::Down, to);
    }
    void SetButtonLeftButton(std::uint32_t from, std::uint32_t to) const {
        SetButtonLink(from, Arrow::Left, to);
    }
    void SetButtonRightButton(std::uint32_t from, std::uint32_t to) const {
        SetButtonLink(from, Arrow::Right, to);
    }
};

}  // namespace Stream
