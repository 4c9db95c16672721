#include "decoders/graph/utils/preferred_decoders.h"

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

// Loads the candidates in order until one loads; false when none does.
bool LoadFirst(FilterGraph& graph, PreferredDecoderSet& set,
               std::initializer_list<PreferredFilter> candidates) {
    for (const PreferredFilter candidate : candidates)
        if (LoadPreferredFilter(graph, set, candidate)) return true;
    return false;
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

bool LoadDidedAudioChoice(FilterGraph& graph, PreferredDecoderSet& set) {
    return LoadPreferredFilter(graph, set, PreferredFilter::DidedAudioDecoderProAC3) ||
           LoadDivedezAudioIfConfigurable(graph, set) ||
           LoadFirst(
               graph, set,
               {PreferredFilter::DidedAudioDecoderConsumerAC3, PreferredFilter::DidedAudioDecoderNoAC3});
}

// Each answers whether it loaded the Radad filter of its role.
bool LoadVideoDecoder(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& request) {
    bool loaded = false;
    bool radad = false;
    switch (request.videoKind) {
        case DecoderKind::kAutomatic:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DidedVideoDecoder);
            if (!loaded) radad = loaded = LoadPreferredFilter(graph, set, PreferredFilter::RadadVideoDecoder);
            break;
        case DecoderKind::kRadad:
            radad = loaded = LoadPreferredFilter(graph, set, PreferredFilter::RadadVideoDecoder);
            break;
        case DecoderKind::kDided:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DidedVideoDecoder);
            break;
        case DecoderKind::kDivedez:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DivedezVideoDecoder);
            break;
        case DecoderKind::kPlatform:
        case DecoderKind::kNone: return false;
        case DecoderKind::kDerozir:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DerozirVideoDecoder);
            break;
        default: ThrowUnknownKind();
    }
    RequireLoaded(loaded, request);
    return radad;
}

void LoadAudioDecoder(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& request) {
    bool loaded = false;
    switch (request.audioKind) {
        case DecoderKind::kAutomatic:
            loaded = LoadDidedAudioChoice(graph, set) ||
                     LoadFirst(graph, set,
                               {PreferredFilter::DivedezAudioDecoder, PreferredFilter::RadadAudioDecoder});
            break;
        case DecoderKind::kRadad:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::RadadAudioDecoder);
            break;
        case DecoderKind::kDided: loaded = LoadDidedAudioChoice(graph, set); break;
        case DecoderKind::kDivedez:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DivedezAudioDecoder);
            break;
        case DecoderKind::kPlatform:
        case DecoderKind::kNone: return;
        case DecoderKind::kDerozir:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DerozirAudioDecoder);
            break;
        default: ThrowUnknownKind();
    }
    RequireLoaded(loaded, request);
}

void LoadDolbyDecoder(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& request) {
    switch (request.dolbyKind) {
        case DecoderKind::kPlatform:
        case DecoderKind::kNone: return;
        case DecoderKind::kDerozir:
            RequireLoaded(LoadPreferredFilter(graph, set, PreferredFilter::DolbyDecoder), request);
            return;
        default: ThrowUnknownKind();
    }
}

bool LoadSplitter(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& request) {
    bool loaded = false;
    bool radad = false;
    switch (request.splitterKind) {
        case DecoderKind::kAutomatic:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DivedezSplitter);
            if (!loaded) radad = loaded = LoadPreferredFilter(graph, set, PreferredFilter::RadadSplitter);
            break;
        case DecoderKind::kRadad:
            radad = loaded = LoadPreferredFilter(graph, set, PreferredFilter::RadadSplitter);
            break;
        case DecoderKind::kDided:
        case DecoderKind::kDivedez:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DivedezSplitter);
            break;
        case DecoderKind::kPlatform:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::PlatformMPEG2Splitter);
            break;
        case DecoderKind::kNone: return false;
        case DecoderKind::kDerozir:
            loaded = LoadPreferredFilter(graph, set, PreferredFilter::DerozirSplitter);
            break;
        default: ThrowUnknownKind();
    }
    RequireLoaded(loaded, request);
    return radad;
}

}  // namespace

const DecoderRequest& GetDefaultDecoderRequest() {
    static DecoderRequest request;
    request = DecoderRequest{};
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

    const bool radad_video = LoadVideoDecoder(graph, set, request);
    LoadAudioDecoder(graph, set, request);
    LoadDolbyDecoder(graph, set, request);
    const bool radad_splitter = LoadSplitter(graph, set, request);

    if (!radad_video) return;
    auto& registry = CRadadDecoderRegistry::Instance();
    if (radad_splitter)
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
