/*
 * Gives typed access to one scalar field through an interface that hides which field it is.
 * `MakeFieldEditor` joins an owner editor, which supplies the node and the undo state, to a
 * descriptor, which supplies the name, default and limits. `Set` checks a value with the virtual
 * `IsValid` before it writes, so a derived class changes what is accepted by overriding that one
 * method.
 */
#pragma once

#include <limits>

#include "core/editors/field_access.h"

/// An editor on one scalar field of a node, for code that works on a field without knowing which.
template <class T>
class FieldEditor : public EditorBase {
public:
    explicit FieldEditor(const EditorBase& owner) : EditorBase(owner) {}

    virtual T Get() const = 0;
    /// Throws `std::range_error` unless `IsValid(value)`.
    virtual void Set(const T& value) const = 0;

    // For showing to the user; only `IsValid` decides what may be stored.
    virtual T Min() const = 0;
    virtual T Max() const = 0;

    using EditorBase::IsValid;
    // Declaring this overload would hide those of `EditorBase`, hence the using-declaration before
    // it; each derived class that overrides it repeats that.
    virtual bool IsValid(const T& value) const = 0;

    virtual bool IsField(const std::string& key) const = 0;
    virtual bool WasIt(const FieldNames& names) const = 0;
};

/// The editor of a field as its descriptor declares it, limits included.
template <class T>
class StdFieldEditor : public FieldEditor<T> {
public:
    // The descriptor is borrowed, and copies share it, so it must outlive the editor and all
    // copies of it.
    StdFieldEditor(const EditorBase& owner, const FieldDescriptor& field)
        : FieldEditor<T>(owner), field_(&field) {}

    std::unique_ptr<EditorBase> copy() const override {
        return std::unique_ptr<EditorBase>(new StdFieldEditor(*this));
    }

    T Get() const override { return ReadField<T>(*this, *field_); }
    void Set(const T& value) const override {
        // The check comes first, so a refused value leaves the node and the undo stack untouched.
        if (!IsValid(value)) ThrowOutOfRange(*field_);
        field_->Write(*this->Tree(), value, this->Undo());
    }

    // Without declared limits the type's own range is shown. Strings have none and answer an empty
    // string.
    T Min() const override { return Bound(&FieldLimits::low, kHasNumericLimits ? Limits::min() : T()); }
    T Max() const override {
        return Bound(&FieldLimits::high, kHasNumericLimits || std::is_unsigned_v<T> ? Limits::max() : T());
    }

    using FieldEditor<T>::IsValid;
    bool IsValid(const T& value) const override { return IsWithinLimits(*field_, value); }

    bool IsField(const std::string& key) const override { return key == field_->Name(); }
    bool WasIt(const FieldNames& names) const override { return field_->IsAmong(names); }

private:
    using Limits = std::numeric_limits<T>;
    // Types stored as Int64 are left out, so `Bound` skips declared limits for them; a double
    // holds every integer exactly only up to 2^53.
    static constexpr bool kHasNumericLimits =
        std::is_arithmetic_v<T> && AVTreeNode::kTypeOf<T> != AVTreeNode::Type::Int64;

    T Bound([[maybe_unused]] double FieldLimits::*bound, T unlimited) const {
        // Discarded for strings, where the cast from double would not compile.
        if constexpr (kHasNumericLimits) {
            // The cast drops a fraction, so a high bound of 7.9 is shown as 7 for an integer
            // field.
            if (const auto& limits = field_->Declaration().limits) return static_cast<T>((*limits).*bound);
        }
        return unlimited;
    }

    const FieldDescriptor* field_;
};

// Limits are part of the descriptor, so one class serves fields with and without them.
template <class T>
using BaseFieldEditor = StdFieldEditor<T>;
// These aliases name one and the same type, so overloads or specialisations cannot tell them
// apart.
template <class T>
using StdLimitsFieldEditor = StdFieldEditor<T>;
template <class T>
using LimitsFieldEditor = StdFieldEditor<T>;
using DoubleLimitsFieldEditor = StdFieldEditor<double>;

template <class T>
ref_ptr<FieldEditor<T>> MakeFieldEditor(const EditorBase& owner, const FieldDescriptor& field) {
    return ref_ptr<FieldEditor<T>>(static_cast<FieldEditor<T>*>(new StdFieldEditor<T>(owner, field)));
}

// Compiled once, rather than for every schema file.
extern template ref_ptr<FieldEditor<bool>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
// The list must match the definitions in the .cpp. A type outside it still works, but is
// instantiated in each file that uses it.
extern template ref_ptr<FieldEditor<std::int32_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
extern template ref_ptr<FieldEditor<std::uint32_t>> MakeFieldEditor(const EditorBase&,
                                                                    const FieldDescriptor&);
extern template ref_ptr<FieldEditor<std::int64_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
extern template ref_ptr<FieldEditor<std::uint64_t>> MakeFieldEditor(const EditorBase&,
                                                                    const FieldDescriptor&);
extern template ref_ptr<FieldEditor<double>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
extern template ref_ptr<FieldEditor<std::string>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
extern template ref_ptr<FieldEditor<std::u16string>> MakeFieldEditor(const EditorBase&,
                                                                     const FieldDescriptor&);
