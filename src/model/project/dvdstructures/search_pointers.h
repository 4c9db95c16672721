#pragma once

#include <cstdint>
#include <string>

#include "core/editors/editor_array.h"
#include "schema/deduva/srp.h"

class PGCArray;
class PGCEditor;
enum class Line21Field : std::uint32_t;

/// A search pointer: the entry that lists a program chain among the menus of a language or the titles of a
/// set.
class SRPEditor : public Deduva::SRPEditorBase {
public:
    using SRPEditorBase::SRPEditorBase;

    /// An invalid editor when the project has no program chain of the stored name.
    PGCEditor GetPGC(const PGCArray& pgcs) const;
    bool IsEntryPGC(const PGCArray& pgcs) const;
};

/// A list of search pointers. On the disc a program chain's number is its position here plus one;
/// search_pointer_order.h keeps the order.
class SRPArray : public EditorArray<SRPEditor> {
public:
    using EditorArray::EditorArray;

    /// An invalid editor when no search pointer names the program chain.
    SRPEditor FindByPGCName(const std::string& pgc_name) const;
    /// `Size()` when no search pointer names the program chain.
    std::uint32_t IndexOfPGC(const std::string& pgc_name) const;
    /// The position plus one of the search pointer called `srp_name`; 0 when there is none.
    std::uint32_t GetPGCNumber(const std::string& srp_name) const;

    /// Whether a listed program chain has closed captions for the video field.
    bool AnyPGCHasTrackUsing(Line21Field field, const PGCArray& pgcs) const;
};

/// The menus of one language.
class MenuSRPArray : public SRPArray {
public:
    using SRPArray::SRPArray;

    /// The entry program chain of a type of menu; an invalid editor when there is none.
    PGCEditor FindEntryPGC(MenuIDs menu, const PGCArray& pgcs) const;
};

/// The program chains of all the titles of a set: each title's entry program chain, and then its others.
class TitleSRPArray : public SRPArray {
public:
    using SRPArray::SRPArray;

    /// The entry program chain of a title; an invalid editor when there is none.
    PGCEditor FindEntryPGC(const std::string& title_name, const PGCArray& pgcs) const;
};
