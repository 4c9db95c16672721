#pragma once

#include <cstdint>
#include <string>

#include "model/project/dvdstructures/search_pointers.h"
#include "schema/deduva/lu.h"

/// Two ASCII letters, the first in the high byte: "en" is 0x656E.
using LanguageCode = std::uint16_t;

/// A language unit: the menus that a domain has in one language.
class LUEditor : public Deduva::LUEditorBase {
public:
    using LUEditorBase::LUEditorBase;

    LanguageCode GetLanguage() const { return static_cast<LanguageCode>(GetLCD()); }

    std::uint32_t GetSRPCount() const { return FindSRPArray().Size(); }
    SRPEditor GetSRP(std::uint32_t index) const { return GetSRPArray().Get(index); }
    SRPEditor GetSRP(const std::string& name) const { return GetSRPArray().Get(name); }
    void SortSRPs(const PGCArray& pgcs) const;
};

/// Which menu a search pointer lists.
struct MenuIdentity {
    MenuIDs menu = MenuIDs::None;
    LanguageCode language = 0;
};

/// All the menus of a domain.
class LUArray : public EditorArray<LUEditor> {
public:
    using EditorArray::EditorArray;

    /// A missing unit is appended if `add`, and an invalid editor otherwise.
    LUEditor FindLU(LanguageCode language, bool add) const;

    // These throw `QK_X` when no unit has a search pointer of that name.
    MenuIdentity FindSRP(const std::string& srp_name) const;
    LanguageCode GetSRPLanguage(const std::string& srp_name) const { return FindSRP(srp_name).language; }

    /// The name of a menu's entry program chain, or empty. With `fall_back`, the first unit stands in for a
    /// language that has no menus at all.
    std::string GetEntryPGCName(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                                bool fall_back) const;

    /// Deletes the first search pointer that names the program chain, if any. Its unit stays.
    void RemovePGCSRP(const std::string& pgc_name) const;
    void RemoveEmptyLUs() const;
    void SortSRPs(const PGCArray& pgcs) const;

    /// Whether a menu has closed captions for the video field.
    bool AnyPGCHasTrackUsing(Line21Field field, const PGCArray& pgcs) const;
};

/// What the video manager, the audio manager and a title set have in common: `Owner` has `GetLUArray`.
template <class Owner>
class MenuDomain {
public:
    std::uint32_t GetMenuLUCount() const { return Units().Size(); }
    LUEditor GetMenuLU(std::uint32_t index) const { return Units().Get(index); }
    MenuIdentity FindMenuSRP(const std::string& srp_name) const { return Units().FindSRP(srp_name); }
    LanguageCode GetMenuSRPLanguage(const std::string& srp_name) const {
        return Units().GetSRPLanguage(srp_name);
    }

private:
    LUArray Units() const { return static_cast<const Owner&>(*this).GetLUArray(); }
};
