#include "decoders/graph/utils/preferred_decoders.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/mixer_facets.h"
#include "decoders/graph/utils/decoder_registry.h"
#include "decoders/graph/utils/graph_helpers.h"

namespace DirectShowUtils {

using namespace DirectShow;
using Slot = PreferredDecoderSet::Slot;

namespace {

struct PreferredFilterRow {
    PreferredFilter filter;
    std::u16string_view name;
    Guid classId;
    Slot slot;
};

// The Dolby decoder is a media object, which the wrapper filter of its class makes a filter of.
const PreferredFilterRow kPreferredFilters[] = {
    {PreferredFilter::RadadSplitter, u"Radad MPEG Splitter (RAZE)", Classes::kRadadMPEGSplitter,
     Slot::Splitter},
    {PreferredFilter::RadadAudioDecoder, u"Radad Audio Decoder (RAZE)", Classes::kRadadAudioDecoder,
     Slot::Audio},
    {PreferredFilter::RadadVideoDecoder, u"Radad Video Decoder (RAZE)", Classes::kRadadVideoDecoder,
     Slot::Video},
    {PreferredFilter::DidedVideoDecoder, u"Dided Video Decoder (RAZE)", Classes::kDidedVideoDecoder,
     Slot::Video},
    {PreferredFilter::DidedAudioDecoderProAC3, u"Dided Audio Decoder (Pro-AC3) (RAZE)",
     Classes::kDidedAudioDecoderProAC3, Slot::Audio},
    {PreferredFilter::DidedAudioDecoderConsumerAC3, u"Dided Audio Decoder (Consumer AC3) (RAZE)",
     Classes::kDidedAudioDecoderConsumerAC3, Slot::Audio},
    {PreferredFilter::DidedAudioDecoderNoAC3, u"Dided Audio Decoder (No AC3) (RAZE)",
     Classes::kDidedAudioDecoderNoAC3, Slot::Audio},
    {PreferredFilter::DivedezVideoDecoder, u"Divedez Video Decoder (RAZE)", Classes::kDivedezVideoDecoder,
     Slot::Video},
    {PreferredFilter::DivedezAudioDecoder, u"Divedez Audio Decoder (RAZE)", Classes::kDivedezAudioDecoder,
     Slot::Audio},
    {PreferredFilter::DivedezSplitter, u"Divedez MPEG Splitter (RAZE)", Classes::kDivedezMPEGSplitter,
     Slot::Splitter},
    {PreferredFilter::PlatformMPEG2Splitter, u"MS MPEG-2 Splitter (RAZE)", Classes::kMPEG2Splitter,
     Slot::Splitter},
    {PreferredFilter::DerozirVideoDecoder, u"Derozir MPEG Video Decoder (RAZE)",
     Classes::kDerozirMPEGVideoDecoder, Slot::Video},
    {PreferredFilter::DerozirAudioDecoder, u"Derozir MPEG Audio Decoder (RAZE)",
     Classes::kDerozirMPEGAudioDecoder, Slot::Audio},
    {PreferredFilter::DerozirSplitter, u"Derozir MPEG Splitter (RAZE)", Classes::kDerozirMPEGSplitter,
     Slot::Splitter},
    {PreferredFilter::DerozirDVDecoder, u"Derozir DV Decoder (RAZE)", Classes::kDerozirDVDecoder,
     Slot::Video},
    {PreferredFilter::DolbyDecoder, u"DMO DolbyDecoder (RAZE)", Classes::kDMOWrapperFilter, Slot::Dolby},
};

const PreferredFilterRow& Row(PreferredFilter filter) {
    for (const auto& row : kPreferredFilters)
        if (row.filter == filter) return row;
    return kPreferredFilters[0];  // every enumerator has a row
}

std::shared_ptr<Filter> CreatePreferred(const FilterGraph& graph, const PreferredFilterRow& row) {
    auto filter = graph.Catalog().Create(row.classId);
    if (!filter || row.filter != PreferredFilter::DolbyDecoder) return filter;
    auto* wrapper = dynamic_cast<IDMOWrapperFilter*>(filter.get());
    if (!wrapper || Failed(wrapper->Init(Classes::kDolbyDecoderObject, Classes::kAudioDecoderObjects)))
        return nullptr;
    return filter;
}

void RequireLoaded(bool loaded, const DecoderRequest& request) {
    if (!loaded && request.required) QK_X::Throw(msg::kPreferredDecoderNotLoaded);
}

[[noreturn]] void ThrowUnknownKind() { QK_X::Throw(msg::kUnknownPreferredDecoder); }

// The one vendor's audio decoder stays only when its private settings take output mode 0.
bool LoadDivedezAudioIfConfigurable(FilterGraph& graph, PreferredDecoderSet& set) {
    if (!LoadPreferredFilter(graph, set, PreferredFilter::DivedezAudioDecoder)) return false;
    auto decoder = set.GetAudioDecoder();
    auto* options = dynamic_cast<IAudioDecoderOptions*>(decoder.get());
    if (options && Succeeded(options->SetOutputMode(0))) return true;
    graph.RemoveFilter(*decoder);
    set.SlotFilter(Slot::Audio).reset();
    return false;
}

std::optional<PreferredFilter> LoadDidedAudioChoice(FilterGraph& graph, PreferredDecoderSet& set) {
    if (LoadPreferredFilter(graph, set, PreferredFilter::DidedAudioDecoderProAC3))
        return PreferredFilter::DidedAudioDecoderProAC3;
    if (LoadDivedezAudioIfConfigurable(graph, set)) return PreferredFilter::DivedezAudioDecoder;
    for (const auto candidate :
         {PreferredFilter::DidedAudioDecoderConsumerAC3, PreferredFilter::DidedAudioDecoderNoAC3})
        if (LoadPreferredFilter(graph, set, candidate)) return candidate;
    return std::nullopt;
}

// What a kind of a role tries, in order. The Dided audio choice, when it is asked for, comes first.
struct Trial {
    std::int32_t kind;
    std::vector<PreferredFilter> candidates;
    bool didedAudioChoiceFirst = false;
};

using enum PreferredFilter;

const std::vector<Trial> kVideoTrials = {
    {DecoderKind::kAutomatic, {DidedVideoDecoder, RadadVideoDecoder}},
    {DecoderKind::kRadad, {RadadVideoDecoder}},
    {DecoderKind::kDided, {DidedVideoDecoder}},
    {DecoderKind::kDivedez, {DivedezVideoDecoder}},
    {DecoderKind::kPlatform, {}},
    {DecoderKind::kNone, {}},
    {DecoderKind::kDerozir, {DerozirVideoDecoder}},
};

const std::vector<Trial> kAudioTrials = {
    {DecoderKind::kAutomatic, {DivedezAudioDecoder, RadadAudioDecoder}, true},
    {DecoderKind::kRadad, {RadadAudioDecoder}},
    {DecoderKind::kDided, {}, true},
    {DecoderKind::kDivedez, {DivedezAudioDecoder}},
    {DecoderKind::kPlatform, {}},
    {DecoderKind::kNone, {}},
    {DecoderKind::kDerozir, {DerozirAudioDecoder}},
};

const std::vector<Trial> kDolbyTrials = {
    {DecoderKind::kPlatform, {}},
    {DecoderKind::kNone, {}},
    {DecoderKind::kDerozir, {DolbyDecoder}},
};

const std::vector<Trial> kSplitterTrials = {
    {DecoderKind::kAutomatic, {DivedezSplitter, RadadSplitter}},
    {DecoderKind::kRadad, {RadadSplitter}},
    {DecoderKind::kDided, {DivedezSplitter}},
    {DecoderKind::kDivedez, {DivedezSplitter}},
    {DecoderKind::kPlatform, {PlatformMPEG2Splitter}},
    {DecoderKind::kNone, {}},
    {DecoderKind::kDerozir, {DerozirSplitter}},
};

// Loads a role by its kind; answers the filter loaded, if any.
std::optional<PreferredFilter> RunTrial(FilterGraph& graph, PreferredDecoderSet& set,
                                        const std::vector<Trial>& trials, std::int32_t kind,
                                        const DecoderRequest& request) {
    const auto trial =
        std::find_if(trials.begin(), trials.end(), [&](const Trial& t) { return t.kind == kind; });
    if (trial == trials.end()) ThrowUnknownKind();
    if (trial->candidates.empty() && !trial->didedAudioChoiceFirst) return std::nullopt;

    std::optional<PreferredFilter> loaded;
    if (trial->didedAudioChoiceFirst) loaded = LoadDidedAudioChoice(graph, set);
    for (auto candidate = trial->candidates.begin(); !loaded && candidate != trial->candidates.end();
         ++candidate)
        if (LoadPreferredFilter(graph, set, *candidate)) loaded = *candidate;
    RequireLoaded(loaded.has_value(), request);
    return loaded;
}

}  // namespace

const DecoderRequest& GetDefaultDecoderRequest() {
    static DecoderRequest request;
    request = DecoderRequest{};
    return request;
}

DecoderRequest GetStreamDecoderRequest() {
    DecoderRequest request = GetDefaultDecoderRequest();
    if (request.splitterKind == DecoderKind::kRadad)
        request.splitterKind = DecoderKind::kPlatform;
    else if (request.splitterKind == DecoderKind::kAutomatic)
        request.splitterKind = DecoderKind::kDided;
    return request;
}

bool PreferredDecoderSet::UsesDerozirVideoDecoder() const {
    return video_name_ == PreferredFilterName(PreferredFilter::DerozirVideoDecoder);
}

std::shared_ptr<Filter>& PreferredDecoderSet::SlotFilter(Slot slot) {
    switch (slot) {
        case Slot::Video: return video_;
        case Slot::Audio: return audio_;
        case Slot::Dolby: return dolby_;
        case Slot::Splitter: break;
    }
    return splitter_;
}

std::u16string& PreferredDecoderSet::SlotName(Slot slot) {
    switch (slot) {
        case Slot::Video: return video_name_;
        case Slot::Audio: return audio_name_;
        case Slot::Dolby: return dolby_name_;
        case Slot::Splitter: break;
    }
    return splitter_name_;
}

std::u16string_view PreferredFilterName(PreferredFilter filter) { return Row(filter).name; }

bool LoadPreferredFilter(FilterGraph& graph, PreferredDecoderSet& set, PreferredFilter filter) {
    const auto& row = Row(filter);
    auto found = graph.FindFilterByName(row.name);
    if (!found) {
        found = CreatePreferred(graph, row);
        if (!found || Failed(graph.AddFilter(found, row.name))) found = nullptr;
    }
    set.SlotFilter(row.slot) = found;
    if (!found) return false;
    set.SlotName(row.slot) = std::u16string(row.name);
    return true;
}

void AddPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& asked) {
    const DecoderRequest request = asked;
    for (const Slot slot : {Slot::Video, Slot::Audio, Slot::Dolby, Slot::Splitter})
        set.SlotFilter(slot).reset();

    const auto video = RunTrial(graph, set, kVideoTrials, request.videoKind, request);
    RunTrial(graph, set, kAudioTrials, request.audioKind, request);
    RunTrial(graph, set, kDolbyTrials, request.dolbyKind, request);
    const auto splitter = RunTrial(graph, set, kSplitterTrials, request.splitterKind, request);

    if (video != PreferredFilter::RadadVideoDecoder) return;
    auto& registry = CRadadDecoderRegistry::Instance();
    if (splitter == PreferredFilter::RadadSplitter)
        registry.ConfigureForRadadSplitter();
    else
        registry.ConfigureForOtherSplitter();
}

void AddPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set) {
    AddPreferredDecoders(graph, set, GetDefaultDecoderRequest());
}

void AddPreferredDVDecoder(FilterGraph& graph, PreferredDecoderSet& set) {
    set.SlotFilter(Slot::Video).reset();
    const DecoderRequest& request = GetDefaultDecoderRequest();
    if (request.videoKind < 0 ||
        (request.videoKind > DecoderKind::kNone && request.videoKind != DecoderKind::kDerozir))
        ThrowUnknownKind();
    if (request.videoKind != DecoderKind::kDerozir) return;
    RequireLoaded(LoadPreferredFilter(graph, set, PreferredFilter::DerozirDVDecoder), request);
}

void RemoveUnusedPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set) {
    for (const Slot slot : {Slot::Dolby, Slot::Video, Slot::Audio, Slot::Splitter}) {
        auto& filter = set.SlotFilter(slot);
        if (!filter || !RemoveFilterIfUnconnected(graph, *filter)) continue;
        filter.reset();
        set.SlotName(slot).clear();
    }
}

}  // namespace DirectShowUtils
