#include "core/undo/notifier.h"

Notifier& Notifier::operator=(const Notifier& other) {
    RegisterWith(other.observed_);
    return *this;
}

void Notifier::RegisterWith(EditorBase editor) {
    if (observed_.IsRegistered(this)) observed_.UnRegister(this);
    observed_ = editor;
    observed_.Register(this);
}
