/*
 * Runs the MPEG video encoder's parameter set against a plug-in callback and checks parameter
 * kinds, allowed values, and which values each configuration writes and in what order. Most tests
 * use a scripted plug-in, which the fixture makes current and registers before the test body runs.
 * The script logs accepted writes and answers later reads from that log, so a test can ask both
 * what a parameter ended as and when it was first written. One test registers the engine's own
 * callback instead.
 */
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "support/errors.h"
#include "transcode/plugin_encoder/mpeg_video_plugin.h"
#include "transcode/plugin_encoder/plugin_encoder_mpv_params.h"

namespace {

using plugin_encoder::ParamKind;
using enum PluginMPVConfiguration;

/// A plug-in that supports every parameter but those it is told to lack, and keeps what is written.
struct ScriptedPlugin {
    std::set<std::uint32_t> lacking;
    // KindOf answers the other selectors from a fresh parameter set, so changing this makes 12 the
    // one kind in dispute.
    std::uint32_t reported_kind_of_12 = static_cast<std::uint32_t>(ParamKind::Boolean);
    // May exceed the table's capacity: the callback reports it as it stands but fills no more
    // entries than fit.
    std::uint32_t allowed_count = 3;
    // A write to this selector returns 77 and is not logged. The default matches no selector that
    // the tests name.
    std::uint32_t refused_selector = 9999;
    // Accepted writes in order, repeats included. ValueOf reads the last one for a selector and
    // PlaceOf the first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;

    // The callback is static and is handed no instance, so it finds the running test's plug-in
    // here.
    static inline ScriptedPlugin* current = nullptr;

    static std::uint32_t Callback(std::uint32_t, std::uint32_t operation, std::uint32_t selector,
                                  std::uintptr_t data) {
        ScriptedPlugin& plugin = *current;
        // For queries data is an address to answer into, but for kSetValue it is the value itself,
        // so word must not be dereferenced there.
        auto* word = reinterpret_cast<std::uint32_t*>(data);
        const bool supported = !plugin.lacking.contains(selector);
        // Answered ahead of the check below, so that asking about a lacking selector succeeds with
        // 0 instead of failing with 99.
        if (operation == plugin_encoder::kIsSupported) {
            *word = supported;
            return 0;
        }
        if (!supported) return 99;
        switch (operation) {
            case plugin_encoder::kIsAvailable: *word = 1; return 0;
            case plugin_encoder::kGetKind: *word = plugin.KindOf(selector); return 0;
            case plugin_encoder::kGetValue: *word = plugin.ValueOf(selector); return 0;
            case plugin_encoder::kGetDefault: *word = 0; return 0;
            case plugin_encoder::kGetAllowedValues: {
                auto& table = *reinterpret_cast<plugin_encoder::ValueTable*>(data);
                table.count = plugin.allowed_count;
                // Values are handed out falling, 9, 8, 7 for a count of 3, so that a sorted result
                // shows the caller's work.
                for (std::uint32_t i = 0; i < std::min(table.count, table.kCapacity); ++i)
                    table.values[i] = 9 - i;
                return 0;
            }
            case plugin_encoder::kSetValue:
                if (selector == plugin.refused_selector) return 77;
                plugin.writes.emplace_back(selector, static_cast<std::uint32_t>(data));
                return 0;
            default: return 99;
        }
    }

    std::uint32_t KindOf(std::uint32_t selector) const {
        if (selector == 12) return reported_kind_of_12;
        // Find's result is used unchecked, so the selector must be one that the parameter set
        // knows.
        PluginEncoderMPVParams reference;
        return static_cast<std::uint32_t>(reference.Find(selector)->GetKind());
    }

    std::uint32_t ValueOf(std::uint32_t selector) const {
        const auto last = std::find_if(writes.rbegin(), writes.rend(),
                                       [&](const auto& write) { return write.first == selector; });
        // A selector that was not written reads as 0, the same as its default.
        return last == writes.rend() ? 0 : last->second;
    }

    /// Where the first write of `selector` came.
    std::ptrdiff_t PlaceOf(std::uint32_t selector) const {
        // Without a write this gives writes.size(), which the last test uses to show that a
        // selector was not reached.
        return std::find_if(writes.begin(), writes.end(),
                            [&](const auto& write) { return write.first == selector; }) -
               writes.begin();
    }
};

class PluginEncoderParamsTest : public testing::Test {
protected:
    PluginEncoderParamsTest() {
        ScriptedPlugin::current = &plugin;
        params.SetCallback(&ScriptedPlugin::Callback);
    }

    // Declared before params, so it is built first and destroyed last.
    ScriptedPlugin plugin;
    PluginEncoderMPVParams params;
    test::CapturedDiagnostics diagnostics;
};

TEST_F(PluginEncoderParamsTest, TheEnginesPluginTakesTheDVDConfiguration) {
    params.SetCallback(&mpeg_video_plugin::Callback);
    params.ResetAllToDefaults();
    params.CheckAllKinds();
    params.LoadConfiguration(OtherNTSC, 6'000'000);

    const std::pair<std::uint32_t, std::uint32_t> expected[] = {
        {0, 1}, {1, 6'000'000}, {2, 4}, {3, 2}, {4, 720}, {5, 480}, {10, 1}, {11, 15}, {12, 1}, {13, 2},
    };
    for (const auto& [selector, value] : expected) EXPECT_EQ(params.Find(selector)->Get(), value) << selector;
    EXPECT_FALSE(params.Find(106)->IsSupported());

    // The 42 shows that the list is replaced, not appended to.
    std::list<std::uint32_t> b_pictures = {42};
    static_cast<PluginEncoderParamSpecific*>(params.Find(13))->GetAllowedValues(b_pictures);
    EXPECT_THAT(b_pictures, testing::ElementsAre(0, 1, 2));
    EXPECT_QK_X(params.Find(4)->Set(719), mpeg_video_plugin::kValueRefused);
    params.ResetAllToDefaults();
}

TEST_F(PluginEncoderParamsTest, APluginThatDisagreesOnAKindIsRefused) {
    // With all but 12 gone, the mismatch can come from no other selector in this range.
    for (std::uint32_t selector = 0; selector <= 700; ++selector) {
        if (selector != 12) plugin.lacking.insert(selector);
    }
    plugin.reported_kind_of_12 = static_cast<std::uint32_t>(ParamKind::Continuous);
    try {
        params.CheckAllKinds();
        ADD_FAILURE();
    } catch (const QK_X& error) {
        EXPECT_EQ(error.GetFamily(), ErrorFamily::DVD);
        EXPECT_EQ(error.GetValue(), -14);
        EXPECT_STREQ(error.what(), "Parameter mismatch err - Unit 1 Parameter Selector 12 \n");
    }
    // What the plug-in lacks is neither reset nor written when it may be left out.
    params.ResetAllToDefaults();
    // Unlike the reset, this configuration needs parameters that are lacking, and the callback's
    // 99 comes out as the error's value.
    EXPECT_QK_X(params.LoadConfiguration(OtherPAL, 5'000'000), 99);
}

TEST_F(PluginEncoderParamsTest, AllowedValuesComeSortedAndNoMoreThanTheTableHolds) {
    auto& modes = static_cast<PluginEncoderParamSpecific&>(*params.Find(0));
    std::list<std::uint32_t> values = {42};
    modes.GetAllowedValues(values);
    EXPECT_THAT(values, testing::ElementsAre(7, 8, 9));

    // Too large a count is refused as a whole, and the list keeps the values of the call before.
    plugin.allowed_count = 256;
    EXPECT_QK_X(modes.GetAllowedValues(values), -4);
    EXPECT_THAT(values, testing::ElementsAre(7, 8, 9));
}

TEST_F(PluginEncoderParamsTest, EachConfigurationWritesInItsOwnOrder) {
    params.LoadConfiguration(VideoCDPAL, 1'150'000);
    EXPECT_LT(plugin.PlaceOf(13), plugin.PlaceOf(12));
    EXPECT_LT(plugin.PlaceOf(12), plugin.PlaceOf(100));
    EXPECT_EQ(plugin.ValueOf(10), 7u);
    EXPECT_EQ(plugin.ValueOf(156), 2u);

    // PlaceOf finds the first write, so the log must be emptied or the previous configuration
    // would decide the order.
    plugin.writes.clear();
    params.LoadConfiguration(OtherPAL, 5'000'000);
    EXPECT_LT(plugin.PlaceOf(100), plugin.PlaceOf(12));
    EXPECT_LT(plugin.PlaceOf(12), plugin.PlaceOf(11));
    EXPECT_EQ(plugin.ValueOf(153), 5u);
    EXPECT_EQ(plugin.ValueOf(102), 2u);
    EXPECT_EQ(plugin.writes.back(), std::make_pair(1u, 5'000'000u));

    plugin.writes.clear();
    params.LoadConfiguration(OtherNTSC, 5'000'000);
    EXPECT_LT(plugin.PlaceOf(12), plugin.PlaceOf(11));
    EXPECT_LT(plugin.PlaceOf(13), plugin.PlaceOf(100));
}

TEST_F(PluginEncoderParamsTest, AVideoCDRateDependsOnParameter106) {
    // Indexes the log directly, so parameter 1 must have been written since the last clear.
    const auto first_rate = [&] { return plugin.writes[plugin.PlaceOf(1)].second; };
    params.LoadConfiguration(VideoCDNTSC, 1'150'000);
    EXPECT_EQ(first_rate(), 1'140'000u);
    EXPECT_EQ(plugin.ValueOf(1), 1'150'000u);

    plugin.writes.clear();
    // Without 106 the rate written first rises from 1,140,000 to 1,856,000.
    plugin.lacking.insert(106);
    params.LoadConfiguration(VideoCDNTSC, 1'150'000);
    EXPECT_EQ(first_rate(), 1'856'000u);

    plugin.writes.clear();
    plugin.refused_selector = 5;
    EXPECT_QK_X(params.LoadConfiguration(VideoCDNTSC, 1'150'000), 77);
    // The refusal of 5 ended the load before 10 was written.
    EXPECT_EQ(plugin.PlaceOf(10), static_cast<std::ptrdiff_t>(plugin.writes.size()));
}

}  // namespace
