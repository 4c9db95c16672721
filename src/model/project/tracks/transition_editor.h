#pragma once

#include "model/project/tracks/settings_set.h"
#include "schema/deduva/transition.h"
#include "schema/deduva/ts.h"

class tsSet : public SettingsSet<tsEditor> {
public:
    using SettingsSet::SettingsSet;
};

/// The fade from a segment into the next: its settings, and the stream that it was rendered into.
class TransitionEditor : public Deduva::TransitionEditorBase {
public:
    using TransitionEditorBase::TransitionEditorBase;

    tsEditor GetCurrentTransition() const;
    tsEditor GetLastTransition() const;
};
