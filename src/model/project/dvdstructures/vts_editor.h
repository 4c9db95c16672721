#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/title_editor.h"
#include "schema/deduva/vts.h"
#include "schema/deduva/vtsm.h"

class ZREditor;

/// The menus of a title set.
class VTSMEditor : public Deduva::VTSMEditorBase {
public:
    using VTSMEditorBase::VTSMEditorBase;

    void SortMenuSRPs(const PGCArray& pgcs) const { GetLUArray().SortSRPs(pgcs); }
};

/// Where a chapter starts. Both names are empty for a chapter that does not exist.
struct PTTLocation {
    std::string pgc_name;
    std::string entry_point_name;

    bool operator==(const PTTLocation&) const = default;
};

/// A title set. The project stores no title or chapter numbers: they follow from positions and links.
/// An index counts from 0, a number from 1.
class VTSEditor : public Deduva::VTSEditorBase, public MenuDomain<VTSEditor> {
public:
    using VTSEditorBase::VTSEditorBase;

    // Menus. For the operations see `LUArray`.

    LUArray GetLUArray() const { return GetVTSM().GetLUArray(); }
    /// Also declares the one subpicture stream that menus need, whether or not a unit is found.
    LUEditor FindMenuLU(LanguageCode language, bool add) const;
    /// When no unit is left, the menus' subpicture stream goes too.
    void RemoveEmptyMenuLUs() const;
    void RemoveMenuSRPOf(const std::string& pgc_name) const { GetLUArray().RemovePGCSRP(pgc_name); }
    std::string GetMenuEntryPGCName(LanguageCode language, MenuIDs menu, const PGCArray& pgcs,
                                    bool fall_back) const {
        return GetLUArray().GetEntryPGCName(language, menu, pgcs, fall_back);
    }

    // Titles.

    std::uint32_t GetTTCount() const { return FindTTArray().Size(); }
    TTEditor GetTT(std::uint32_t index) const { return GetTTArray().Get(index); }
    TTEditor GetTT(const std::string& name) const { return GetTTArray().Get(name); }
    /// Deletes the titles in which no listed program chain plays.
    void RemoveUnusedTTs(const PGCArray& pgcs) const;
    void UpdateTitleTypes(const PGCArray& pgcs) const { GetTTArray().UpdateTitleTypes(pgcs); }

    std::uint32_t GetTitleSRPCount() const { return FindTitleSRPArray().Size(); }
    SRPEditor GetTitleSRP(std::uint32_t index) const { return GetTitleSRPArray().Get(index); }
    SRPEditor GetTitleSRP(const std::string& name) const { return GetTitleSRPArray().Get(name); }
    /// Empty when the title has no entry program chain.
    std::string GetTitleEntryPGCName(const std::string& title_name, const PGCArray& pgcs) const;

    // Chapters. They are numbered through a title's program chains in the order in which those play.

    std::uint32_t GetTitlePTTCount(std::uint32_t title_index, const PGCArray& pgcs) const;
    std::uint32_t GetTitlePTTCount(const std::string& title_name, const PGCArray& pgcs) const;
    /// The number, within its title, of the chapter that holds the entry point; 0 for an unlisted program
    /// chain.
    std::uint32_t GetPTTNumber(const std::string& pgc_name, const std::string& entry_point_name,
                               const PGCArray& pgcs) const;
    PTTLocation GetPTTLocation(std::uint32_t title_number, std::uint32_t ptt_number,
                               const PGCArray& pgcs) const;

    // Whether a program chain has closed captions for the video field.
    bool MenuPGCsHaveFileSegments(Line21Field field, const PGCArray& pgcs) const {
        return GetLUArray().AnyPGCHasTrackUsing(field, pgcs);
    }
    bool TitlePGCsHaveFileSegments(Line21Field field, const PGCArray& pgcs) const {
        return GetTitleSRPArray().AnyPGCHasTrackUsing(field, pgcs);
    }

    /// Puts the search pointers of the menus and of the titles in order.
    void SortSRPs(const ZREditor& root) const;
};

/// The title sets of a project. Title numbers run through them in order.
class VTSArray : public EditorArray<VTSEditor> {
public:
    using EditorArray::EditorArray;

    std::uint32_t GetTTCount() const;
    /// 0 when no title has the name.
    std::uint32_t GetTitleNumber(const std::string& title_name) const;
    void UpdateTitleTypes(const PGCArray& pgcs) const;
};

/// Arranges program chains as they play: from the first along the next links and, where those lead out of the
/// list, on with the earliest that is left.
void OrderPGCsByNextLinks(std::vector<PGCEditor>& pgcs);
