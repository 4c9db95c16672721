/*
 * Looks up the lists of a VOB by track type and number, and prints them as text. The dump
 * functions nest: the one for the map goes through its lists, the one for a list walks a cursor to
 * the end, and DumpAU prints one unit from what that cursor answers. None of them changes a list.
 */
#include "dvd/mux/access_units/au_list_map.h"

#include <ostream>

#include "core/errors/qk_x.h"
#include "core/util/string_printf.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/video_au_list.h"

namespace {

// These tables are indexed by enumerator value, so the names must keep the order of the enums:
// HLIKind::Repeat is 2 and gives "Repeat HLI".
constexpr const char* kStructureNames[] = {"", "Top Field", "Bottom Field", "Frame Picture"};
constexpr const char* kPictureTypeNames[] = {"", "I", "P", "B"};
constexpr const char* kHLIKindNames[] = {"No HLI", "New HLI", "Repeat HLI", "Repeat Button HLI"};

template <std::size_t kCount>
const char* NameOf(auto value, const char* const (&names)[kCount]) {
    const auto index = static_cast<std::size_t>(value);
    // A negative value has become a huge index by now, so it gets the empty name too instead of a
    // read outside the table.
    return index < kCount ? names[index] : "";
}

// The cast keeps the fraction: a time of one and a half 90 kHz units prints as 1.5.
std::string In90kHz(Ticks time) { return StringPrintf("%10.1f", static_cast<double>(time) / kTicksPer90kHz); }

}  // namespace

AUList* AUListMap::Find(TrackType type, std::uint32_t number) const {
    const auto found = lists_.find({type, number});
    return found != lists_.end() ? found->second.get() : nullptr;
}

// dynamic_cast passes a null pointer through, so a VOB without video gives null.
VideoAUList* AUListMap::FindVideo() const { return dynamic_cast<VideoAUList*>(Find(TrackType::Video, 0)); }

void AUListMap::ThrowWrongKind() {
    QK_X::ThrowQKErr(QK_X::kAssertionCode,
                     "the access units of a stream were planned twice, as two kinds of stream");
}

void DumpAU(std::ostream& out, const AUIterator& au) {
    out << au.GetList().GetType() << " AU " << au.GetIndex() << "; "
        << NameOf(au.GetPictureStructure(), kStructureNames) << ' '
        << NameOf(au.GetPictureType(), kPictureTypeNames) << "; Size = " << au.GetSize()
        << "; Frame start offset = " << au.GetFrameStartOffset();
    if (au.IsGOPStart()) out << " * GOP Start";
    if (au.IsStill()) out << " * Still";
    if (au.HasSEC()) out << " * SEC";
    out << "\n   PTS = " << In90kHz(au.GetPTS()) << " DTS = " << In90kHz(au.GetDTS())
        << " Duration = " << In90kHz(au.GetDuration()) << '\n';
    // Lists that do not override HighlightAt answer None, so their units end here.
    if (au.GetHLIKind() == HLIKind::None) return;
    out << "   " << NameOf(au.GetHLIKind(), kHLIKindNames) << ": PTS = " << In90kHz(au.GetHLIPTS())
        << "; Duration = " << In90kHz(au.GetHLIDuration()) << '\n';
}

void DumpAUList(std::ostream& out, const AUList& list) {
    for (AUIterator au = list.Begin(); !au.AtEnd(); au.Next()) DumpAU(out, au);
}

void DumpAUListMap(std::ostream& out, const AUListMap& lists) {
    for (const auto& [key, list] : lists) DumpAUList(out, *list);
}
