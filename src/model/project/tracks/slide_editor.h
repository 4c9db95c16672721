#pragma once

#include "model/project/tracks/settings_set.h"
#include "schema/deduva/sl.h"
#include "schema/deduva/slide.h"

class slSet : public SettingsSet<slEditor> {
public:
    using SettingsSet::SettingsSet;
};

/// The picture of a slideshow segment: where it came from, what it was made into, and how it is shown.
class SlideEditor : public Deduva::SlideEditorBase {
public:
    using SlideEditorBase::SlideEditorBase;

    slEditor GetCurrentSlide() const;
    slEditor GetLastSlide() const;
};
