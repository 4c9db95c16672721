#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "decoders/graph/filter_graph.h"

/// The splitter and decoders that the engine prefers, loaded into a graph by class and under fixed names
/// before it is connected, so that connecting finds them first whatever else the machine has.
namespace DirectShowUtils {

using DirectShow::Filter;
using DirectShow::FilterGraph;

/// What a request names for each role. Every other value is unknown; the Dolby role takes only
/// `kPlatform`, `kNone` and `kDerozir`.
namespace DecoderKind {
inline constexpr std::int32_t kAutomatic = 0;
inline constexpr std::int32_t kRadad = 1;
inline constexpr std::int32_t kDided = 2;
inline constexpr std::int32_t kDivedez = 3;
inline constexpr std::int32_t kPlatform = 4;
inline constexpr std::int32_t kNone = 5;
inline constexpr std::int32_t kDerozir = 10;
}  // namespace DecoderKind

struct DecoderRequest {
    std::int32_t videoKind = DecoderKind::kDerozir;
    std::int32_t audioKind = DecoderKind::kDerozir;
    std::int32_t dolbyKind = DecoderKind::kDerozir;
    std::int32_t splitterKind = DecoderKind::kDerozir;
    /// A role whose filters all fail to load is then an error.
    bool required = false;
};

/// The default request: every kind `kDerozir`, nothing required. Callers copy it.
const DecoderRequest& GetDefaultDecoderRequest();
/// The default request for a graph that splits a stream of bytes: Radad's splitter gives way to the
/// platform's, and where the kind is left open the engine's own splits.
DecoderRequest GetStreamDecoderRequest();

/// The filters loaded into one graph, one for each role, with their names in the graph; the graph holds
/// them too.
class PreferredDecoderSet {
public:
    virtual ~PreferredDecoderSet() = default;

    std::shared_ptr<Filter> GetVideoDecoder() const { return video_; }
    std::shared_ptr<Filter> GetAudioDecoder() const { return audio_; }
    std::shared_ptr<Filter> GetDolbyDecoder() const { return dolby_; }
    std::shared_ptr<Filter> GetSplitter() const { return splitter_; }
    /// Replaces the audio decoder; its name stays.
    void SetAudioDecoder(std::shared_ptr<Filter> filter) { audio_ = std::move(filter); }

    std::u16string GetVideoDecoderName() const { return video_name_; }
    const std::u16string& GetAudioDecoderName() const { return audio_name_; }
    const std::u16string& GetDolbyDecoderName() const { return dolby_name_; }
    const std::u16string& GetSplitterName() const { return splitter_name_; }
    bool UsesDerozirVideoDecoder() const;

    enum class Slot { Video, Audio, Dolby, Splitter };
    std::shared_ptr<Filter>& SlotFilter(Slot slot);
    std::u16string& SlotName(Slot slot);

private:
    // Declared so that the names go first, then the filters from the splitter back to the video decoder.
    std::shared_ptr<DirectShow::Filter> video_;
    std::shared_ptr<DirectShow::Filter> audio_;
    std::shared_ptr<DirectShow::Filter> dolby_;
    std::shared_ptr<DirectShow::Filter> splitter_;
    std::u16string video_name_;
    std::u16string audio_name_;
    std::u16string dolby_name_;
    std::u16string splitter_name_;
};

/// The preferred filters, one for each row of the loaders' table.
enum class PreferredFilter {
    RadadSplitter,
    RadadAudioDecoder,
    RadadVideoDecoder,
    DidedVideoDecoder,
    DidedAudioDecoderProAC3,
    DidedAudioDecoderConsumerAC3,
    DidedAudioDecoderNoAC3,
    DivedezVideoDecoder,
    DivedezAudioDecoder,
    DivedezSplitter,
    PlatformMPEG2Splitter,
    DerozirVideoDecoder,
    DerozirAudioDecoder,
    DerozirSplitter,
    DerozirDVDecoder,
    DolbyDecoder,
};

/// The name that the filter has in a graph.
std::u16string_view PreferredFilterName(PreferredFilter filter);

/// Puts the filter into its slot: the graph's filter of that name when it has one, else a new one of its
/// class. False, with the slot empty, when it cannot be had; nothing is thrown.
bool LoadPreferredFilter(FilterGraph& graph, PreferredDecoderSet& set, PreferredFilter filter);

/// Fills the set by the request, role after role. An unknown kind throws `msg::kUnknownPreferredDecoder`,
/// a required role that loads nothing `msg::kPreferredDecoderNotLoaded`; the roles before keep what they
/// loaded.
void AddPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set, const DecoderRequest& request);
void AddPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set);
/// Loads the DV decoder into the video slot, as the default request's video kind says.
void AddPreferredDVDecoder(FilterGraph& graph, PreferredDecoderSet& set);
/// After connecting: takes the filters that are not connected out of the graph and the set.
void RemoveUnusedPreferredDecoders(FilterGraph& graph, PreferredDecoderSet& set);

}  // namespace DirectShowUtils
