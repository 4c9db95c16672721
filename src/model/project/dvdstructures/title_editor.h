#pragma once

#include <cstdint>

#include "core/editors/editor_array.h"
#include "schema/deduva/tt.h"
#include "schema/deduva/tt_pb_ty.h"

class PGCArray;

/// The playback type of a title.
class TT_PB_TYEditor : public Deduva::TT_PB_TYEditorBase {
public:
    using TT_PB_TYEditorBase::TT_PB_TYEditorBase;

    /// `TT_PB_TY1` to `TT_PB_TY4` by number; any other is a `std::range_error`.
    std::uint32_t GetTT_PB_TYBit(std::uint32_t number) const;
};

/// A title. It does not list its program chains: they name it.
class TTEditor : public Deduva::TTEditorBase {
public:
    using TTEditorBase::TTEditorBase;

    /// Whether at most one program chain plays in the title, in sequence and with no link to another.
    bool IsOneSequentialPGCTitle(const PGCArray& pgcs) const;
    void SetTitleType(eTitleType type) const { GetTT_PB_TY().SetTT_TY(type); }
    void UpdateTitleType(const PGCArray& pgcs) const;
};

/// The titles of a set, in the order of their numbers.
class TTArray : public EditorArray<TTEditor> {
public:
    using EditorArray::EditorArray;

    void UpdateTitleTypes(const PGCArray& pgcs) const;
};
