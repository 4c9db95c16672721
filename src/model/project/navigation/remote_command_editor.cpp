#include "model/project/navigation/remote_command_editor.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<RemoteCommandEditor> kPrototypes;

CommandArray RemoteCommandEditor::GetCommandArray(MenuIDs key) const {
    switch (key) {
        case MenuIDs::Title: return GetTitleCommandArray();
        case MenuIDs::Root: return GetRootCommandArray();
        case MenuIDs::Subtitle: return GetSubtitleCommandArray();
        case MenuIDs::Audio: return GetAudioCommandArray();
        case MenuIDs::Angle: return GetAngleCommandArray();
        case MenuIDs::Chapter: return GetChapterCommandArray();
        default: return {};
    }
}
