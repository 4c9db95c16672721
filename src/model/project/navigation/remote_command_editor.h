#pragma once

#include "model/project/navigation/command_editor.h"
#include "schema/deduva/remote_command.h"

inline constexpr MenuIDs kMenuKeys[] = {MenuIDs::Title, MenuIDs::Root,  MenuIDs::Subtitle,
                                        MenuIDs::Audio, MenuIDs::Angle, MenuIDs::Chapter};

/// The commands behind the six menu keys of the remote control, for a disc, a program chain or a cell.
class RemoteCommandEditor : public Deduva::RemoteCommandEditorBase {
public:
    using RemoteCommandEditorBase::RemoteCommandEditorBase;

    /// An invalid array when `key` is none of the six.
    CommandArray GetCommandArray(MenuIDs key) const;
    bool HasCommand(MenuIDs key) const { return !GetCommandArray(key).Empty(); }

    bool HasTitleCommand() const { return HasCommand(MenuIDs::Title); }
    bool HasRootCommand() const { return HasCommand(MenuIDs::Root); }
    bool HasSubtitleCommand() const { return HasCommand(MenuIDs::Subtitle); }
    bool HasAudioCommand() const { return HasCommand(MenuIDs::Audio); }
    bool HasAngleCommand() const { return HasCommand(MenuIDs::Angle); }
    bool HasChapterCommand() const { return HasCommand(MenuIDs::Chapter); }
};
