#include "menus/model/color_info_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {
namespace {

const EditorPrototypes<ColorInfoEditor> kPrototypes;

}  // namespace

Stream::HLIButtonColorEditor ColorInfoEditor::GetHLIButtonColor(std::int32_t number) const {
    switch (number) {
        case 1: return GetHLIButtonColor1();
        case 2: return GetHLIButtonColor2();
        case 3: return GetHLIButtonColor3();
        default: return {};
    }
}

}  // namespace MenuCore
