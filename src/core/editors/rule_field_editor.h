#pragma once

#include "core/editors/field_editor.h"

/// Limits that are known only at run time, and a hook on every value that is stored under them.
template <class T>
class FieldRule {
public:
    virtual ~FieldRule() = default;

    /// Told of each value once it is stored.
    virtual void OnSet(const T& value) const = 0;
    virtual T Min() const = 0;
    virtual T Max() const = 0;
    virtual bool IsValid(const T& value) const = 0;
};

/// A field editor that asks a rule, which it borrows, what may be stored. Without one it is a plain one: a
/// field without limits then takes every value of its type.
template <class T>
class RuleFieldEditor : public StdFieldEditor<T> {
public:
    RuleFieldEditor(const EditorBase& owner, const FieldDescriptor& field, const FieldRule<T>* rule = nullptr)
        : StdFieldEditor<T>(owner, field), rule_(rule) {}

    /// The copy has no rule: a rule belongs to the editor it was given to.
    std::unique_ptr<EditorBase> copy() const override {
        auto copied = std::make_unique<RuleFieldEditor>(*this);
        copied->rule_ = nullptr;
        return copied;
    }

    void Set(const T& value) const override {
        StdFieldEditor<T>::Set(value);
        if (rule_) rule_->OnSet(value);
    }

    T Min() const override { return rule_ ? rule_->Min() : StdFieldEditor<T>::Min(); }
    T Max() const override { return rule_ ? rule_->Max() : StdFieldEditor<T>::Max(); }

    using StdFieldEditor<T>::IsValid;
    bool IsValid(const T& value) const override {
        return rule_ ? rule_->IsValid(value) : StdFieldEditor<T>::IsValid(value);
    }

private:
    const FieldRule<T>* rule_;
};
