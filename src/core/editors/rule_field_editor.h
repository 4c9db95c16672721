#pragma once

#include "core/editors/field_editor.h"

/// Limits that are known only at run time.
template <class T>
class FieldRule {
public:
    virtual ~FieldRule() = default;

    virtual T Min() const = 0;
    virtual T Max() const = 0;
    virtual bool IsValid(const T& value) const = 0;
};

/// A field editor that asks a rule, which it borrows, what may be stored. Without one it is a plain one.
template <class T>
class RuleFieldEditor : public StdFieldEditor<T> {
public:
    RuleFieldEditor(const EditorBase& owner, const FieldDescriptor& field, const FieldRule<T>* rule = nullptr)
        : StdFieldEditor<T>(owner, field), rule_(rule) {}

    std::unique_ptr<EditorBase> copy() const override { return std::make_unique<RuleFieldEditor>(*this); }

    T Min() const override { return rule_ ? rule_->Min() : StdFieldEditor<T>::Min(); }
    T Max() const override { return rule_ ? rule_->Max() : StdFieldEditor<T>::Max(); }

    using StdFieldEditor<T>::IsValid;
    bool IsValid(const T& value) const override {
        return rule_ ? rule_->IsValid(value) : StdFieldEditor<T>::IsValid(value);
    }

private:
    const FieldRule<T>* rule_;
};
