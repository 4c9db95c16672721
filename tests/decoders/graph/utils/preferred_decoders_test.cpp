#include "decoders/graph/utils/preferred_decoders.h"

#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/filters/null_renderer.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/mixer_facets.h"
#include "decoders/graph/utils/decoder_registry.h"
#include "decoders/graph/utils/registry.h"

namespace DirectShowUtils {
namespace {

using namespace DirectShow;

/// A filter of a vendor's class, which nothing connects.
class VendorFilter : public NullRenderer {};

// Accepts just one object and category, so the Dolby decoder appears in a graph only if the loader
// hands over exactly this pair.
class Wrapper : public NullRenderer, public IDMOWrapperFilter {
public:
    Status Init(const Guid& object, const Guid& category) override {
        return object == Classes::kDolbyDecoderObject && category == Classes::kAudioDecoderObjects ? kOk
                                                                                                   : kFail;
    }
};

// An audio decoder that offers its settings, unlike VendorFilter; it accepts output mode 0 and
// refuses others.
class Configurable : public NullRenderer, public IAudioDecoderOptions {
public:
    Status SetOutputMode(std::uint32_t mode) override { return mode == 0 ? kOk : kFail; }
};

// The graph keeps a pointer to the catalog, so the catalog is declared first and destroyed last.
class PreferredDecoders : public ::testing::Test {
protected:
    void Install(const Guid& class_id) {
        catalog_.Register(
            {class_id, u"", FilterCategory::ByClassOnly, [] { return std::make_shared<VendorFilter>(); }});
    }
    // The Dolby decoder has no class of its own here: it comes from the generic wrapper, which is
    // told through Init what to wrap.
    void InstallDerozir() {
        for (const auto& id : {Classes::kDerozirMPEGSplitter, Classes::kDerozirMPEGVideoDecoder,
                               Classes::kDerozirMPEGAudioDecoder})
            Install(id);
        catalog_.Register({Classes::kDMOWrapperFilter, u"", FilterCategory::ByClassOnly,
                           [] { return std::make_shared<Wrapper>(); }});
    }
    // Keeps the graph's own order, which the tests compare as well as the names.
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const auto& filter : graph_.EnumFilters()) names.push_back(filter->Name());
        return names;
    }

    FilterCatalog catalog_;
    FilterGraph graph_{&catalog_};
    PreferredDecoderSet set_;
};

TEST_F(PreferredDecoders, TheDefaultRequestLoadsTheDerozirFiltersOnceAndTheDolbyDecoder) {
    InstallDerozir();
    AddPreferredDecoders(graph_, set_);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{
                           u"Derozir MPEG Video Decoder (RAZE)", u"Derozir MPEG Audio Decoder (RAZE)",
                           u"DMO DolbyDecoder (RAZE)", u"Derozir MPEG Splitter (RAZE)"}));
    EXPECT_TRUE(set_.UsesDerozirVideoDecoder());
    // Kept so that the second call can be shown to reuse this very filter rather than load another
    // of the same name.
    const auto splitter = set_.GetSplitter();

    AddPreferredDecoders(graph_, set_);  // found again by name
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(set_.GetSplitter(), splitter);

    // Nothing was connected, so all four filters count as unused. The set has to forget them too,
    // or it would still name filters that the graph no longer holds.
    RemoveUnusedPreferredDecoders(graph_, set_);
    EXPECT_TRUE(graph_.EnumFilters().empty());
    EXPECT_EQ(set_.GetSplitter(), nullptr);
    EXPECT_TRUE(set_.GetVideoDecoderName().empty());
}

TEST_F(PreferredDecoders, MissingFiltersAreNoFailureUnlessRequired) {
    AddPreferredDecoders(graph_, set_);
    EXPECT_TRUE(graph_.EnumFilters().empty());
    EXPECT_EQ(set_.GetVideoDecoder(), nullptr);

    DecoderRequest request = GetDefaultDecoderRequest();
    request.required = true;
    // Caught by hand rather than with EXPECT_THROW, so that the message can be checked as well as
    // the type.
    try {
        AddPreferredDecoders(graph_, set_, request);
        FAIL();
    } catch (const QK_X& error) {
        EXPECT_TRUE(error.Is(msg::kPreferredDecoderNotLoaded));
    }
    // Changing a copy leaves the default as it was.
    EXPECT_FALSE(GetDefaultDecoderRequest().required);
}

TEST_F(PreferredDecoders, AnUnknownDolbyKindStopsAfterTheRolesBeforeIt) {
    InstallDerozir();
    DecoderRequest request = GetDefaultDecoderRequest();
    // Automatic choice is valid for the video and splitter roles, but not for Dolby.
    request.dolbyKind = DecoderKind::kAutomatic;
    try {
        AddPreferredDecoders(graph_, set_, request);
        FAIL();
    } catch (const QK_X& error) {
        EXPECT_TRUE(error.Is(msg::kUnknownPreferredDecoder));
    }
    // Roles are served in the order video, audio, Dolby, splitter. A failure does not undo the
    // earlier ones, so two filters stay and the splitter is never reached.
    EXPECT_NE(set_.GetVideoDecoder(), nullptr);
    EXPECT_NE(set_.GetAudioDecoder(), nullptr);
    EXPECT_EQ(set_.GetSplitter(), nullptr);
    EXPECT_EQ(Names().size(), 2u);

    // Each round starts from the default again, so the splitter kind is the only wrong value.
    for (const std::int32_t kind : {-1, 6, 9, 11}) {
        request = GetDefaultDecoderRequest();
        request.splitterKind = kind;
        EXPECT_THROW(AddPreferredDecoders(graph_, set_, request), QK_X) << kind;
    }
}

TEST_F(PreferredDecoders, ADivedezDecoderWithoutItsSettingsGivesWayToTheConsumerDecoder) {
    // Registered as a plain VendorFilter, which lacks the options interface; the loader therefore
    // drops it and takes the consumer decoder.
    Install(Classes::kDivedezAudioDecoder);
    Install(Classes::kDidedAudioDecoderConsumerAC3);
    DecoderRequest request{DecoderKind::kNone, DecoderKind::kDided, DecoderKind::kNone, DecoderKind::kNone,
                           false};
    AddPreferredDecoders(graph_, set_, request);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Dided Audio Decoder (Consumer AC3) (RAZE)"}));

    catalog_.Register({Classes::kDivedezAudioDecoder, u"", FilterCategory::ByClassOnly,
                       [] { return std::make_shared<Configurable>(); }});
    // A new graph is needed because the first still holds the consumer decoder. The set is reused,
    // and its audio decoder is replaced.
    FilterGraph other(&catalog_);
    AddPreferredDecoders(other, set_, request);
    EXPECT_EQ(set_.GetAudioDecoderName(), u"Divedez Audio Decoder (RAZE)");
}

TEST_F(PreferredDecoders, TheRadadVideoDecoderHasItsOverlaySettingsSwitchedOffAndRestored) {
    const std::string_view key = CRadadDecoderRegistry::kPath;
    // A number is stored as four bytes, lowest first, so this is 1.
    const Registry::Value one{Registry::ValueType::Number, {1, 0, 0, 0}};
    Registry::SetValue(key, "UseOverlayMixer", one);
    Registry::SetValue(key, "RADADSplitterOnly", one);
    {
        // The inner scope matters: the old values come back when this object is destroyed.
        CRadadDecoderRegistry registry;
        registry.ConfigureForRadadSplitter();
        // Starts at 9 so that the 0 read below must have come from the registry.
        std::uint32_t value = 9;
        EXPECT_TRUE(ReadRegistryDWORD(key, "UseOverlayMixer", value));
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(ReadRegistryDWORD(key, "MPEG2Only", value));
        EXPECT_EQ(value, 0u);
    }
    std::uint32_t value = 9;
    EXPECT_TRUE(ReadRegistryDWORD(key, "UseOverlayMixer", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(ReadRegistryDWORD(key, "MPEG2Only", value));
    EXPECT_EQ(value, 0u);  // it did not exist: restored as 0
    EXPECT_TRUE(ReadRegistryDWORD(key, "RADADSplitterOnly", value));
    EXPECT_EQ(value, 1u);

    // Through the loader: only the Radad filters are installed.
    for (const auto& id : {Classes::kRadadVideoDecoder, Classes::kRadadMPEGSplitter}) Install(id);
    DecoderRequest request{DecoderKind::kAutomatic, DecoderKind::kNone, DecoderKind::kNone,
                           DecoderKind::kAutomatic, false};
    AddPreferredDecoders(graph_, set_, request);
    EXPECT_EQ(set_.GetVideoDecoderName(), u"Radad Video Decoder (RAZE)");
    // Unlike in the scope above, the setting is still switched off after the loader has returned.
    EXPECT_TRUE(ReadRegistryDWORD(key, "UseOverlayMixer", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ReadRegistryDWORD(key, "RADADSplitterOnly", value));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(Registry::DeleteKey("Software/Radad"), RegistryStatus::kOk);
}

TEST(DecoderRegistry, ReadsTheFirstFourBytesOfAValueAndMissingOnesAsFalse) {
    const std::string_view key = "Software/Test/Decoder";
    const std::string text = "ABCDEFG";
    Registry::SetValue(key, "Text", {Registry::ValueType::Text, {text.begin(), text.end()}});
    CDecoderRegistry registry{std::string(key)};
    // A failed read must leave the caller's value alone, so a default can be put there beforehand.
    std::uint32_t value = 7;
    EXPECT_FALSE(registry.GetDWORD(key, "Missing", value));
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(registry.GetDWORD("Software/Nowhere", "Text", value));
    // Key and value names are matched without regard to case.
    EXPECT_TRUE(registry.GetDWORD("software/test/DECODER", "text", value));
    // The bytes of "ABCD" are 41 42 43 44 in hex; taken lowest first they give 0x44434241, and
    // "EFG" is ignored.
    EXPECT_EQ(value, 0x44434241u);

    // Seven bytes were cut to four without complaint, but 300 are too long to read at all and
    // throw, with the registry's status as the error value.
    Registry::SetValue(key, "Long", {Registry::ValueType::Bytes, std::vector<std::uint8_t>(300, 1)});
    try {
        registry.GetDWORD(key, "Long", value);
        FAIL();
    } catch (const QK_X& error) {
        EXPECT_EQ(error.GetFamily(), ErrorFamily::OS);
        EXPECT_EQ(error.GetValue(), static_cast<std::int32_t>(RegistryStatus::kValueTooLong));
    }
    EXPECT_EQ(Registry::DeleteKey("Software/Test"), RegistryStatus::kOk);
}

TEST(DecoderRegistry, KeysAreSlashPathsAndADeletedKeyTakesOnlyWhatLiesBelowIt) {
    const Registry::Value one{Registry::ValueType::Number, {1, 0, 0, 0}};
    // Slashes at either end do not count: the value is found below under the bare path.
    Registry::SetValue("/Software/Store/Inner/", "A", one);
    Registry::SetValue("Software/StoreMore", "B", one);
    // The escaped backslash is a single character, so this key lies directly below "Software",
    // beside "Store" and not inside it.
    Registry::SetValue("Software/Store\\Inner", "C", one);
    std::uint32_t value = 0;
    EXPECT_TRUE(ReadRegistryDWORD("software/store/inner", "a", value));
    EXPECT_EQ(Registry::DeleteKey("Software/Store"), RegistryStatus::kOk);
    EXPECT_FALSE(ReadRegistryDWORD("Software/Store/Inner", "A", value));
    // A backslash is a character of a key's name, and the key beside it is not below it.
    EXPECT_TRUE(ReadRegistryDWORD("Software/StoreMore", "B", value));
    EXPECT_TRUE(ReadRegistryDWORD("Software/Store\\Inner", "C", value));
    // The first call removed the key together with what lay below it, so a second finds nothing.
    EXPECT_EQ(Registry::DeleteKey("Software/Store"), RegistryStatus::kNotFound);
    for (const char* key : {"Software/StoreMore", "Software/Store\\Inner"})
        EXPECT_EQ(Registry::DeleteKey(key), RegistryStatus::kOk);
}

}  // namespace
}  // namespace DirectShowUtils
