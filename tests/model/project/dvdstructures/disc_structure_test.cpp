/*
 * Checks how the parts of a disc project stay numbered, sorted and findable: titles, chapters,
 * menus, language units and stream attributes. The fixture appends program chains to one
 * project-wide array and ties them to a title or menu by name, while a search pointer in the title
 * set or language unit gives them their place. Editors are handles onto the same tree, so a change
 * made through one shows up through another. A chain's entry flag and parental group have to be
 * set before its search pointer is inserted, because the insertion picks the position from them.
 */
#include <gmock/gmock.h>

#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/search_pointer_order.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/project_fixture.h"
#include "schema/deduva/ptl_level.h"

namespace {

// Language codes hold two ASCII letters with the first in the high byte: 0x65 is e and 0x6E is n.
constexpr LanguageCode kEnglish = 0x656E;
constexpr LanguageCode kFrench = 0x6672;
constexpr bool kEntry = true;

class DiscStructureTest : public RootTest {
protected:
    // Leaves the title and the search pointer for the callers to fill in, since titles and menus
    // differ there.
    PGCEditor NewPGC(const std::string& name, bool entry, const std::string& group) {
        const PGCEditor pgc = pgcs_.Append(name);
        pgc.SetEntry(entry);
        pgc.SetParentalGroupIDReference(group);
        return pgc;
    }

    // The title set is found by climbing from the title over its array, so a caller cannot pass a
    // title and a set that do not belong together.
    PGCEditor AddToTitle(const TTEditor& title, const std::string& name, bool entry = false,
                         const std::string& group = "") {
        const VTSEditor title_set = title.ParentAs<TTArray>().ParentAs<VTSEditor>();
        const PGCEditor pgc = NewPGC(name, entry, group);
        pgc.SetPlayerDomain(PlayerDomain::Title);
        pgc.SetVTSRef(title_set.Name());
        pgc.SetTtIDReference(title.Name());
        // The insertion gets just the chain's name and reads the rest through root_, so the title
        // reference must be set by now as well. The new pointer's name goes back into the chain,
        // which links the two in both directions.
        pgc.SetSrpIDReference(InsertTitleSRPSorted(title_set.GetTitleSRPArray(), name, root_).Name());
        return pgc;
    }

    // Sets no player domain; the chain is tied to its menu by the search pointer in the unit.
    PGCEditor AddMenu(const LUEditor& unit, MenuIDs menu, const std::string& name, bool entry = false,
                      const std::string& group = "") {
        const PGCEditor pgc = NewPGC(name, entry, group);
        pgc.SetSrpIDReference(InsertMenuSRPSorted(unit.GetSRPArray(), menu, name, pgcs_).Name());
        return pgc;
    }

    TTEditor NewTitle() { return title_set_.GetTTArray().Append(); }

    // Joins the names without a separator, so tests that compare orders give their chains
    // one-letter names.
    static std::string Order(const SRPArray& array) {
        std::string names;
        for (const SRPEditor& srp : array) names += srp.GetBPIDReference();
        return names;
    }

    // Both members are initialised from root_, which the base fixture has built by then.
    // title_set_ is the first set, so sets that a test adds are numbered after it.
    const PGCArray pgcs_ = root_.GetPGCArray();
    const VTSEditor title_set_ = root_.AddVTS();
};

// Titles 1 and 2 are in the first set and 3 to 5 in the second, so title 1 of the second set is
// number 3 on the disc.
TEST_F(DiscStructureTest, TitleNumbersRunThroughTheSets) {
    const VTSEditor second = root_.AddVTS();
    for (const char* name : {"1", "2"}) AddToTitle(NewTitle(), name, kEntry);
    for (const char* name : {"3", "4", "5"}) AddToTitle(second.GetTTArray().Append(), name, kEntry);

    EXPECT_EQ(root_.GetTTCount(), 5u);
    EXPECT_EQ(root_.GetTitleNumber(root_.GetTitleRef(second.Name(), 1)), 3u);
    EXPECT_EQ(root_.GetVTSTitleNumberOfPGC(second.Name(), "3"), 1u);
    // Goes from number to entry chain and back, which fails if the two directions count
    // differently.
    for (std::uint32_t number = 1; number <= 5; ++number) {
        EXPECT_EQ(root_.GetTitleNumberOfPGC(root_.GetTitleEntryPGCName(number)), number);
    }
    // Numbers start at 1 and end at 5. The joined string is empty only if both lookups came back
    // empty.
    EXPECT_EQ(root_.GetTitleEntryPGCName(0) + root_.GetTitleEntryPGCName(6), "");
    // Chain "1" exists but belongs to the other set, so it has no number here.
    EXPECT_EQ(root_.GetVTSTitleNumberOfPGC(second.Name(), "1"), 0u);
    EXPECT_EQ(root_.GetPGCNumber(PlayerDomain::Title, second.Name(), 0, "missing"), 0u);
}

// Chapter numbers run along the next links A, B, C, although the search pointers stand in the
// order A, C, B.
TEST_F(DiscStructureTest, ChaptersFollowTheLinksAndNotTheSearchPointers) {
    AddToTitle(NewTitle(), "0", kEntry).InsertEntryPointByTime(0).SetIsPTT(true);
    const TTEditor title = NewTitle();
    for (const auto& [name, chapters] : {std::pair{"A", 2}, {"B", 1}, {"C", 3}}) {
        const PGCEditor pgc = AddToTitle(title, name, chapters == 2);
        for (int i = 0; i < chapters; ++i) pgc.InsertEntryPointByTime(i).SetIsPTT(true);
        // One more entry point that is not marked as a chapter, to show that such points are not
        // counted.
        pgc.InsertEntryPointByTime(chapters);
    }
    // Without its search pointer the title of "0" is unused and gets removed. The title under test
    // then moves up to number 1, the number used in the lookups below.
    title_set_.GetTitleSRPArray().Delete(0);
    title_set_.RemoveUnusedTTs(pgcs_);
    pgcs_["A"].SetNextPGCRef("B");
    pgcs_["B"].SetNextPGCRef("C");
    // C stands before B because a new pointer goes in front of those that rank equal to it.
    ASSERT_EQ(Order(title_set_.GetTitleSRPArray()), "ACB");

    std::vector<std::pair<int, int>> parts;
    for (std::uint32_t chapter = 1; chapter <= title_set_.GetTitlePTTCount(title.Name(), pgcs_); ++chapter) {
        const auto [pgc, entry_point] = title_set_.GetPTTLocation(1, chapter, pgcs_);
        EXPECT_EQ(root_.GetPTTNumber(title_set_.Name(), pgc, entry_point), chapter);
        // Pairs the chain's number, which follows the search pointers, with the 1-based entry
        // point. B is the third pointer, so its single chapter, third in playing order, gives {3,
        // 1}.
        parts.emplace_back(root_.GetPGCNumberOfPGC(PlayerDomain::Title, title_set_.Name(), 0, pgc),
                           pgcs_[pgc].GetEntryPoint(entry_point).Index() + 1);
    }
    EXPECT_EQ(parts, (decltype(parts){{1, 1}, {1, 2}, {3, 1}, {2, 1}, {2, 2}, {2, 3}}));
    // The title has 2 + 1 + 3 = 6 chapters, so 0 and 7 are just outside, as are titles 0 and 2.
    // These give an empty location instead of an error.
    for (const auto& [number, chapter] : {std::pair{1, 0}, {1, 7}, {0, 1}, {2, 1}}) {
        EXPECT_EQ(title_set_.GetPTTLocation(number, chapter, pgcs_), PTTLocation());
    }
}

// A leads to D, whose link back to A closes a circle, so the order resumes with B, the earliest
// chain left. B leads to E, whose link names no chain, and C remains.
TEST_F(DiscStructureTest, ABrokenOrCircularChainGoesOnWithTheEarliestLeft) {
    std::vector<PGCEditor> chain;
    for (const auto& [name, next] : {std::pair{"A", "D"}, {"B", "E"}, {"C", ""}, {"D", "A"}, {"E", "gone"}}) {
        chain.push_back(pgcs_.Append(name));
        chain.back().SetNextPGCRef(next);
    }
    OrderPGCsByNextLinks(chain);
    std::string names;
    for (const PGCEditor& pgc : chain) names += pgc.Name();
    EXPECT_EQ(names, "ADBEC");
}

// Titles come first in the order, then the entry chain within a title, then the parental group. In
// the first title "t" follows the entry E because both are in "teen"; the other groups come after
// it and the chain without a group last.
TEST_F(DiscStructureTest, TitleSearchPointersGoByTitleEntryAndParentalGroup) {
    const TTEditor first = NewTitle();
    AddToTitle(NewTitle(), "Z", kEntry);
    AddToTitle(first, "E", kEntry, "teen");
    AddToTitle(first, "n");
    AddToTitle(first, "k", false, "kids");
    AddToTitle(first, "t", false, "teen");
    AddToTitle(first, "a", false, "adult");
    const TitleSRPArray array = title_set_.GetTitleSRPArray();
    EXPECT_EQ(Order(array), "EtaknZ");

    // The moves break the order, bringing Z to the front, so that the full sort has to rebuild
    // what the single insertions produced.
    array.Move(0, 4);
    array.Move(5, 0);
    title_set_.SortSRPs(root_);
    EXPECT_EQ(Order(array), "EtaknZ");

    // The search pointer does not move by itself when its chain changes title. ResortTitleSRP
    // moves this one pointer and returns its new index, here 5, behind the entry Z.
    pgcs_["t"].SetTtIDReference(pgcs_["Z"].GetTtIDReference());
    EXPECT_EQ(ResortTitleSRP(array, array.FindByPGCName("t"), root_), 5u);
    EXPECT_EQ(Order(array), "EaknZt");
}

// Entry chains lead, then the menu type and the parental group decide. The pointers y and x, which
// have no group like the entry R, come before "adult" and "kids".
TEST_F(DiscStructureTest, MenuSearchPointersGoByEntryTypeAndParentalGroup) {
    const LUEditor unit = title_set_.FindMenuLU(kEnglish, true);
    const MenuSRPArray array = unit.GetSRPArray();
    AddMenu(unit, MenuIDs::Root, "x");
    AddMenu(unit, MenuIDs::Root, "y");
    AddMenu(unit, MenuIDs::Subtitle, "S", kEntry);
    AddMenu(unit, MenuIDs::Root, "k", false, "kids");
    AddMenu(unit, MenuIDs::Root, "a", false, "adult");
    AddMenu(unit, MenuIDs::Root, "R", kEntry);
    EXPECT_EQ(Order(array), "RSyxak");

    // Brings "k" to the front. It has to end up behind "a" again, so the order of the groups is a
    // rule and not a leftover of the insertion order.
    array.Move(5, 0);
    title_set_.SortSRPs(root_);
    EXPECT_EQ(Order(array), "RSyxak");

    // Once R is no entry, S is the only one left and leads. R goes to index 1, ahead of y and x,
    // which now rank equal to it.
    pgcs_["R"].SetEntry(false);
    EXPECT_EQ(ResortMenuSRP(array, array.Front(), pgcs_), 1u);
    EXPECT_EQ(Order(array), "SRyxak");
}

// The last argument of GetMenuPGCRef decides whether a menu in another language will do when the
// wanted one has none.
TEST_F(DiscStructureTest, MenusAreFoundByLanguage) {
    const VMGEditor manager = root_.GetVMG();
    EXPECT_EQ(manager.GetMenuPGCRef(kEnglish, MenuIDs::Title, pgcs_, true), "");
    EXPECT_EQ(root_.GetAMG().GetMenuPGCRef(kEnglish, MenuIDs::Title, pgcs_, true), "");
    // One subpicture stream is declared although no menu exists yet.
    EXPECT_EQ(manager.GetMenuStreamAttributes().GetSubpicture().GetStreamAttributeArray().Size(), 1u);

    AddMenu(manager.FindMenuLU(kFrench, true), MenuIDs::Title, "main", kEntry);
    // The second search for French returns the unit made by the first, so the count below stays at
    // 1 and "more" becomes the second pointer in it.
    const std::string srp =
        AddMenu(manager.FindMenuLU(kFrench, true), MenuIDs::Title, "more").GetSrpIDReference();
    EXPECT_EQ(manager.GetMenuLUCount(), 1u);
    EXPECT_EQ(manager.GetMenuPGCRef(kEnglish, MenuIDs::Title, pgcs_, false), "");
    EXPECT_EQ(manager.GetMenuPGCRef(kEnglish, MenuIDs::Title, pgcs_, true), "main");
    // Menu chains are looked up by search pointer and within one language, so the same pointer has
    // number 2 in French and 0 in English.
    EXPECT_EQ(root_.GetPGCNumber(PlayerDomain::VideoManagerMenu, "", kFrench, srp), 2u);
    EXPECT_EQ(root_.GetPGCNumber(PlayerDomain::VideoManagerMenu, "", kEnglish, srp), 0u);
    EXPECT_EQ(manager.GetMenuSRPLanguage(srp), kFrench);

    // Removal goes by the chain's name, but the check uses the pointer's name, which then belongs
    // to no unit.
    manager.RemovePGCSRP("more");
    EXPECT_QK_X(manager.GetMenuSRPLanguage(srp), -1);
}

// With true, FindLU adds a unit when none matches; with false it returns an invalid editor and
// adds nothing.
TEST_F(DiscStructureTest, LanguageUnitsAreSearchedFromTheFirst) {
    const LUArray units = root_.GetAMG().GetLUArray();
    const LUEditor english = units.FindLU(kEnglish, true);
    EXPECT_EQ(units.FindLU(kEnglish, true), english);
    EXPECT_FALSE(units.FindLU(kFrench, false).IsValid());
    const LUEditor empty = units.FindLU(kFrench, true);
    const LUEditor german = units.FindLU(0x6465, true);
    EXPECT_EQ(units.Size(), 3u);

    // Search pointers of different units may share a name.
    german.GetSRPArray().Append("menu").SetBPIDReference("main");
    english.GetSRPArray().Append("menu").SetBPIDReference("main");
    english.GetSRPArray().Append("other").SetBPIDReference("more");
    // German got its pointer first, but English is the earlier unit, so English is the answer.
    EXPECT_EQ(units.GetSRPLanguage("menu"), kEnglish);
    // Both units have a pointer to "main", and one call removes just the first one found. The
    // German pointer is what the next lookup finds.
    units.RemovePGCSRP("main");
    EXPECT_EQ(units.GetSRPLanguage("menu"), 0x6465);

    german.GetSRPArray().Delete(0);
    // French never had a pointer and German has just lost its own. English stays because "other"
    // is still in it.
    units.RemoveEmptyLUs();
    ASSERT_EQ(units.Size(), 1u);
    EXPECT_EQ(units.Front(), english);
    EXPECT_QK_X(units.FindSRP("menu"), -1);
}

// Removing the last language unit also clears the menu subpicture streams; as long as one unit is
// left the stream stays.
TEST_F(DiscStructureTest, ATitleSetWithoutMenusDeclaresNoMenuSubpicture) {
    title_set_.FindMenuLU(kEnglish, true);
    AddMenu(title_set_.FindMenuLU(kFrench, true), MenuIDs::Root, "menu", kEntry);
    const AudioSPUAttributeEditor subpictures = title_set_.GetMenuStreamAttributes().GetSubpicture();

    title_set_.RemoveEmptyMenuLUs();
    // The empty English unit came first, so French moves up to index 0.
    EXPECT_EQ(title_set_.GetMenuLU(0).GetLanguage(), kFrench);
    EXPECT_EQ(subpictures.GetStreamCount(), 1u);

    title_set_.RemoveMenuSRPOf("menu");
    title_set_.RemoveEmptyMenuLUs();
    EXPECT_EQ(subpictures.GetStreamCount() + subpictures.GetStreamAttributeArray().Size(), 0u);
}

// A title counts as sequential unless its chain has a go-up link or a playback mode such as 2, or
// it has more than one chain. The five titles cover these cases in turn, and the last one, without
// a chain, counts as sequential.
TEST_F(DiscStructureTest, TitleTypesFollowTheProgramChains) {
    AddToTitle(NewTitle(), "plain", kEntry).SetPTL_ID_FLD(4);
    AddToTitle(NewTitle(), "linked", kEntry).SetGoUpPGCRef("plain");
    AddToTitle(NewTitle(), "shuffled", kEntry).GetNavigationControl().SetPGPlaybackMode(2);
    AddToTitle(NewTitle(), "first", kEntry);
    // Titles are indexed from 0, so this is the one that already holds "first".
    AddToTitle(title_set_.GetTT(3), "second");
    NewTitle();
    // A menu that names a title is not one of its program chains.
    NewPGC("menu", kEntry, "").SetPlayerDomain(PlayerDomain::TitleSetMenu);
    pgcs_["menu"].SetTtIDReference(title_set_.GetTT(0).Name());
    root_.UpdateTitleTypes();

    std::vector<bool> sequential;
    for (const TTEditor& title : title_set_.GetTTArray()) {
        sequential.push_back(title.GetTT_PB_TY().GetTT_TY() == eTitleType::OneSequentialPGC);
    }
    EXPECT_THAT(sequential, testing::ElementsAre(true, false, false, false, true));

    const TT_PB_TYEditor playback = title_set_.GetTT(0).GetTT_PB_TY();
    EXPECT_EQ(playback.GetTT_PB_TYBit(1), 1u);
    // Bits are counted from 1, and numbers outside the range throw instead of reading as zero.
    for (const std::uint32_t outside : {0u, 5u})
        EXPECT_THROW(playback.GetTT_PB_TYBit(outside), std::range_error);
    // The update also resets the parental field, which was 4.
    EXPECT_EQ(pgcs_["plain"].GetPTL_ID_FLD(), 0u);
}

// The caption file is attached to the second field of a title chain, so asking for the first field
// or for the menus finds nothing.
TEST_F(DiscStructureTest, CaptionsCountForTheirOwnFieldAndDomain) {
    const TrackEditor track = AddToTitle(NewTitle(), "movie", kEntry).AddTrack(ETrackType::Video);
    const SegmentEditor segment = track.InsertSegment("Asf", 1, "", Stream::eStreamClassMPEGVideo, 0, 5);
    segment.GetLine21File(Line21Field::Second).SetFile("/captions.scc", {});

    EXPECT_TRUE(title_set_.TitlePGCsHaveFileSegments(Line21Field::Second, pgcs_));
    EXPECT_FALSE(title_set_.TitlePGCsHaveFileSegments(Line21Field::First, pgcs_));
    EXPECT_FALSE(title_set_.MenuPGCsHaveFileSegments(Line21Field::Second, pgcs_));
}

TEST_F(DiscStructureTest, EachDomainHasItsStreamAttributes) {
    const std::string name = title_set_.Name();
    EXPECT_TRUE(root_.GetStreamAttributes(PlayerDomain::AudioManagerMenu, "") ==
                root_.GetAMG().GetMenuStreamAttributes());
    EXPECT_TRUE(root_.GetStreamAttributes(PlayerDomain::TitleSetMenu, name) ==
                title_set_.GetMenuStreamAttributes());
    EXPECT_FALSE(root_.GetStreamAttributes(PlayerDomain::None, "").IsValid());
    EXPECT_FALSE(root_.GetStreamAttributes(PlayerDomain::AudioGroup, "").IsValid());

    const StreamAttributesEditor titles = root_.GetStreamAttributes(PlayerDomain::Title, name);
    titles.GetVideo().SetIsCopyrighted(true);
    // The flag was set on the titles' video, yet the menus of the same set report it too. The
    // video manager has its own and stays unmarked.
    EXPECT_TRUE(root_.GetIsCopyrighted(PlayerDomain::TitleSetMenu, name));
    EXPECT_FALSE(root_.GetIsCopyrighted(PlayerDomain::VideoManagerMenu, ""));

    const StreamLanguage french{1, kFrench, 3};
    titles.GetAudio().SetStreamCount(3);
    titles.GetAudio().SetStreamAttributes(1, french);
    // Shrinking from 3 to 2 drops index 2 and leaves index 1 as it was.
    titles.GetAudio().SetStreamCount(2);
    EXPECT_EQ(titles.GetAudio().GetStreamAttributes(1), french);
}

TEST_F(DiscStructureTest, RegionsAndParentalTables) {
    const VMGEditor manager = root_.GetVMG();
    // A set bit bars a region: 0xFE leaves only bit 0 clear, and 0xFF below leaves no region to
    // play in.
    manager.SetPlayableRegions(0xFE);
    EXPECT_EQ(manager.GetPlayableRegions(), 0xFE);
    EXPECT_FALSE(manager.GetVMGI().GetVMG_CAT(0));
    manager.SetPlayableRegions(0xFF);
    EXPECT_FALSE(manager.HasPlayableRegion());

    manager.GetOverview().SetParentalCountries(0, "US");
    const VMGEditor::CountryCode country = manager.GetParentalCountryCode(0);
    // The first letter goes into the high byte: U is 0x55 and S is 0x53.
    EXPECT_EQ(country, 0x5553);
    EXPECT_EQ(manager.GetPTLIDField(country, 1), 0);
    // The table names the country with its letters swapped, so "SU" answers for "US". Just the low
    // 16 bits of the field are returned, 0x2345 out of 0x12345.
    manager.GetPTLArray().Append("SU").Append().SetPTL_ID_FLD_VMG(0x12345);
    EXPECT_EQ(manager.GetPTLIDField(country, 1), 0x2345);
    // Level 3 was not added to the table, yet kAnyCountry yields a field for it. A level as high
    // as 40 yields zero.
    EXPECT_EQ(manager.GetPTLIDField(VMGEditor::kAnyCountry, 3), 0x0010);
    EXPECT_EQ(manager.GetPTLIDField(VMGEditor::kAnyCountry, 40), 0);
}

}  // namespace
