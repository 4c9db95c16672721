#pragma once

#include "core/editors/editor_base.h"
#include "core/editors/editor_iterator.h"

/// An editor on a node whose children are all of one kind: the common part of arrays and sets.
class EditorContainerBase : public EditorBase {
public:
    EditorContainerBase() = default;
    explicit EditorContainerBase(const EditorContainerEmbryo& embryo);

    std::unique_ptr<EditorBase> copy() const override;
    void ThrowIfNotValid() const override;

    const EditorContainerTraits* Traits() const { return traits_; }
    void SetTraits(const EditorContainerTraits* traits) { traits_ = traits; }

    // An invalid container is empty.
    std::uint32_t Size() const;
    bool Empty() const { return Size() == 0; }
    bool Has(const std::string& name) const;

    /// Throws `NamedItemNotFound`, as does deleting by name.
    std::uint32_t IndexOf(const std::string& name) const;

    // An index past the end means the last child.
    std::string ChildName(std::uint32_t index) const;
    void Delete(std::uint32_t index) const;
    void Delete(const std::string& name) const { Delete(IndexOf(name)); }

protected:
    EditorEmbryo GetBase(std::uint32_t index) const;
    /// Empty when there is no such child.
    EditorEmbryo GetBase(const std::string& name) const;

    /// Whether the container's owner is in dynamic storage. If not, elements are given static storage.
    bool IsDynamic() const;
    /// A name that no element of this kind has had in the whole tree.
    virtual std::string GetUniqueName() const;

    EditorEmbryo InOwnStorage(const EditorEmbryo& element, const EditorKind& kind) const;
    EditorContainerEmbryo AsInnerContainer(const EditorEmbryo& element) const;
    /// What a new element is a copy of.
    const AVTreeMultiNode* EmptyElement() const;
    /// The node to copy; throws for an invalid editor.
    static const AVTreeMultiNode* NodeOf(const EditorBase& source);

private:
    const EditorContainerTraits* traits_ = nullptr;
};

/// Typed access to the elements of `Container`, an array or a set of `T`.
template <class T, class Base, class Container>
class TypedEditorContainer : public Base {
public:
    using Element = T;
    using Iterator = EditorIterator<Container>;
    template <class Predicate>
    using PredicateIterator = EditorIterator<Container, Predicate>;

    using Base::Base;

    /// Throws `BadEditorExcept` past the end.
    T Get(std::uint32_t index) const { return MakeT(this->GetBase(index)); }
    /// An invalid editor when there is no such element.
    T Get(const std::string& name) const { return MakeT(this->GetBase(name)); }

    T operator[](std::uint32_t index) const { return Get(index); }
    /// Throws `NamedItemNotFound` when there is no such element.
    T operator[](const std::string& name) const { return Get(this->IndexOf(name)); }

    T Front() const { return Get(0); }
    T Back() const { return Get(this->Size() - 1); }

    Iterator Begin() const { return {Self(), 0}; }
    Iterator End() const { return {Self(), this->Size()}; }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

    /// `for (const PGCEditor& menu : pgcs.Where(PGCEditor::IsMenu()))`
    template <class Predicate>
    FilteredEditors<Container, Predicate> Where(Predicate predicate) const {
        return {Self(), predicate};
    }

protected:
    T MakeT(const EditorEmbryo& element) const {
        if constexpr (std::is_base_of_v<EditorContainerBase, T>) {
            return T(this->AsInnerContainer(element));
        } else {
            return T(this->InOwnStorage(element, T::Schema()));
        }
    }

private:
    const Container& Self() const { return static_cast<const Container&>(*this); }
};
