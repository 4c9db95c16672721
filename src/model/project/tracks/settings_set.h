#pragma once

#include "core/editors/editor_set.h"

/// The settings of a slide or a transition, in versions that come into being when they are first asked for.
template <class T>
class SettingsSet : public EditorSet<T> {
public:
    using EditorSet<T>::EditorSet;
    using EditorSet<T>::Get;

    T Get(const std::string& name) const { return this->GetOrAdd(name); }
    T GetCurrent() const { return Get("current"); }
    T GetLast() const { return Get("last"); }
};
