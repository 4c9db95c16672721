/*
 * Maps a highlight set number to one of three colour editors; the overload that returns a value
 * calls the one that fills a caller's editor.
 */
#include "model/menus/model/color_info_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {
namespace {

const EditorPrototypes<ColorInfoEditor> kPrototypes;

}  // namespace

Stream::HLIButtonColorEditor ColorInfoEditor::GetHLIButtonColor(std::int32_t number) const {
    Stream::HLIButtonColorEditor colors;
    return GetHLIButtonColor(number, colors);
}

Stream::HLIButtonColorEditor& ColorInfoEditor::GetHLIButtonColor(std::int32_t number,
                                                                 Stream::HLIButtonColorEditor& out) const {
    // Checked before the number, so an invalid editor throws even when the number matches no set.
    ThrowIfNotValid();
    switch (number) {
        case 1: out = GetHLIButtonColor1(); break;
        case 2: out = GetHLIButtonColor2(); break;
        case 3: out = GetHLIButtonColor3(); break;
        default: break;
    }
    return out;
}

}  // namespace MenuCore
