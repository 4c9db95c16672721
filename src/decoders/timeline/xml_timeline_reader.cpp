/*
 * Turns a timeline document into groups of clips. ReadXMLFile loads the file whole and passes its
 * text and folder to ReadXML, which parses it and walks down from the root through group and track
 * to clip. The helpers throw a Refusal at the first thing they cannot take, and ReadXML catches it
 * and returns its status. Finished groups wait in a local list and reach the timeline only after
 * the last one has been read, so a refusal halfway leaves the timeline unchanged.
 */
#include "decoders/timeline/xml_timeline_reader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "decoders/graph/format_block.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_document.h"
#include "platform/file.h"
#include "platform/media/audio_formats.h"

namespace DirectShow {
namespace {

// What a group is when its file does not say.
constexpr std::int32_t kDefaultWidth = 320;
constexpr std::int32_t kDefaultHeight = 240;
constexpr double kDefaultFrameRate = 15.0;
constexpr std::int32_t kDefaultSampleRate = 44100;

// The bounds of what is read: pictures that the scaler takes, rates of real media, times within a day.
constexpr std::int32_t kLargestSide = 8192;
constexpr double kHighestFrameRate = 1000.0;
constexpr std::int32_t kLowestSampleRate = kLowestSoundRate;
constexpr std::int32_t kHighestSampleRate = kHighestSoundRate;
constexpr double kLatestTime = 86400.0;
/// How far `mstop` may lie from where a cut at its own speed ends.
constexpr double kSpeedTolerance = 1e-3;

// Sound groups are always 16-bit stereo and picture groups 32-bit RGB; a file chooses only the
// sampling rate or the picture size.
constexpr std::uint16_t kGroupChannels = 2;
constexpr std::uint16_t kGroupSampleBits = 16;
constexpr std::uint16_t kGroupPictureBits = 32;

/// A file that this reader refuses, and why: a fault of the file, or what it does beyond cuts.
struct Refusal {
    Status status;
};

// Being noreturn, it lets callers use an optional straight after checking it, with no return of
// their own.
[[noreturn]] void Refuse(Status status) { throw Refusal{status}; }

// Strips spaces at both ends, since from_chars skips none, and leaves other white space to fail.
// from_chars ignores the locale, so the decimal sign is a point everywhere.
std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "10s" is no number. from_chars also accepts "inf"
    // and "nan"; they are turned away here because a NaN compares false with both bounds in Number
    // and would pass as in range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The attribute's number, `fallback` when it is absent; a value outside [low, high] is refused.
double Number(const xml::Element& element, std::string_view key, std::optional<double> fallback, double low,
              double high) {
    const std::optional<std::string_view> text = element.Attribute(key);
    // The fallback stands in for an absent attribute only; one that is present but malformed is
    // refused. Passing no fallback makes the attribute required.
    if (!text) {
        if (!fallback) Refuse(kInvalidArgument);
        return *fallback;
    }
    const std::optional<double> value = ParseNumber(*text);
    if (!value || *value < low || *value > high) Refuse(kInvalidArgument);
    return *value;
}

std::int32_t Whole(const xml::Element& element, std::string_view key, std::int32_t fallback, std::int32_t low,
                   std::int32_t high) {
    const double value = Number(element, key, fallback, low, high);
    // Judged by value and not by spelling: "320.0" passes as 320, "320.5" is refused. The cast
    // cannot overflow, because Number has already held the value between two 32-bit bounds.
    if (value != std::floor(value)) Refuse(kInvalidArgument);
    return static_cast<std::int32_t>(value);
}

bool Named(const xml::Element& element, std::string_view name) {
    return StringUtils::EqualNoCase(element.name, name);
}

// With an empty folder a relative source stays as written, and is then left to whoever opens it.
std::string SourcePath(std::string_view source, const std::string& folder) {
    if (!IsRelativePath(source) || folder.empty()) return std::string(source);
    return AddPathComponent(folder, source);
}

TimelineClip ReadClip(const xml::Element& element, const std::string& folder) {
    // Anything nested in a clip asks for more than a cut, so it is refused rather than dropped
    // without a word.
    if (!element.children.empty()) Refuse(kNotImplemented);
    const std::optional<std::string_view> source = element.Attribute("src");
    if (!source || source->empty()) Refuse(kInvalidArgument);
    TimelineClip clip;
    clip.source = SourcePath(*source, folder);
    clip.start = Number(element, "start", 0.0, 0.0, kLatestTime);
    clip.stop = Number(element, "stop", std::nullopt, 0.0, kLatestTime);
    clip.mediaStart = Number(element, "mstart", 0.0, 0.0, kLatestTime);
    // A cut at normal speed ends in the medium at mstart + stop - start. With start 2, stop 5 and
    // mstart 10 that is 13: an mstop of 13.0005 is within the tolerance, while 16 would play six
    // seconds in three and is refused. The limit is two days because mstart and the cut's length
    // may each come near one.
    if (element.Attribute("mstop")) {
        const double media_stop = Number(element, "mstop", std::nullopt, 0.0, 2 * kLatestTime);
        if (std::abs(media_stop - (clip.mediaStart + clip.stop - clip.start)) > kSpeedTolerance)
            Refuse(kNotImplemented);
    }
    // An empty cut is refused like a reversed one, so a clip that is returned has a length above
    // zero.
    if (clip.stop <= clip.start) Refuse(kInvalidArgument);
    return clip;
}

std::shared_ptr<IAMTimelineObj> ReadGroup(const xml::Element& element, const std::string& folder) {
    const std::optional<std::string_view> type = element.Attribute("type");
    const bool video = type && StringUtils::EqualNoCase(*type, "video");
    // The type has no default: a group without one is refused like a group of an unknown type.
    if (!video && !(type && StringUtils::EqualNoCase(*type, "audio"))) Refuse(kInvalidArgument);

    std::shared_ptr<IAMTimelineObj> object = CreateTimelineGroup();
    IAMTimelineGroup& group = *AsGroup(object.get());
    group.SetOutputFPS(Number(element, "framerate", kDefaultFrameRate, 0.0, kHighestFrameRate));
    // The range above lets a rate of 0 through, so the group has the last word: if it cannot give
    // the rate back, the file is refused.
    if (double rate = 0.0; Failed(group.GetOutputFPS(rate))) Refuse(kInvalidArgument);
    // Only the attributes of the group's own kind are read, so a malformed width on a sound group
    // goes unnoticed. The frame rate is read for both kinds.
    if (video) {
        const std::int32_t width = Whole(element, "width", kDefaultWidth, 1, kLargestSide);
        const std::int32_t height = Whole(element, "height", kDefaultHeight, 1, kLargestSide);
        group.SetMediaType(MakeRGBVideoType(width, height, kGroupPictureBits, 0));
    } else {
        const std::int32_t rate =
            Whole(element, "samplingrate", kDefaultSampleRate, kLowestSampleRate, kHighestSampleRate);
        group.SetMediaType(
            MakePCMAudioType(kGroupChannels, static_cast<std::uint32_t>(rate), kGroupSampleBits));
    }

    // A group without a track is accepted and simply has no clips.
    if (element.children.size() > 1) Refuse(kNotImplemented);
    for (const xml::Element& track : element.children) {
        if (!Named(track, "track")) Refuse(kNotImplemented);
        for (const xml::Element& clip : track.children) {
            if (!Named(clip, "clip")) Refuse(kNotImplemented);
            // Whatever status AddClip fails with, the file's answer is kInvalidArgument.
            if (Failed(group.AddClip(ReadClip(clip, folder)))) Refuse(kInvalidArgument);
        }
    }
    return object;
}

class XmlTimelineReader : public IXml2Dex {
public:
    Status ReadXMLFile(IAMTimeline& timeline, const std::string& path) override {
        const auto file = platform::File::Open(path, platform::File::Access::Read);
        if (file.error != 0) return kFail;
        const auto size = file.value.Size();
        if (size.error != 0) return kFail;
        // Checked before the buffer is made, so a huge file costs no memory. The limit of 16 << 20
        // is 16,777,216 bytes, and a file of just that size is still read.
        if (size.value > kLargestTimelineFile) return kInvalidArgument;
        std::string document(static_cast<std::size_t>(size.value), '\0');
        const auto read =
            file.value.ReadAt(0, {reinterpret_cast<std::uint8_t*>(document.data()), document.size()});
        // A short read counts as a failure, since the rest of the buffer would still hold zero
        // bytes.
        if (read.error != 0 || read.value != document.size()) return kFail;
        const std::size_t slash = path.rfind('/');
        // The folder keeps its slash: "/a/b/cut.xtl" gives "/a/b/". A bare "cut.xtl" gives an
        // empty folder, and SourcePath then leaves relative sources alone.
        return ReadXML(timeline, document,
                       slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
    }

    Status ReadXML(IAMTimeline& timeline, std::string_view document, const std::string& folder) override {
        const xml::Parsed parsed = xml::Parse(document);
        // A document that did not parse and one with another root get the same answer; the
        // parser's message and offset are not passed on.
        if (!parsed.root || !Named(*parsed.root, "timeline")) return kInvalidArgument;
        std::vector<std::shared_ptr<IAMTimelineObj>> groups;
        try {
            for (const xml::Element& child : parsed.root->children) {
                if (!Named(child, "group")) Refuse(kNotImplemented);
                groups.push_back(ReadGroup(child, folder));
            }
        } catch (const Refusal& refusal) {
            return refusal.status;
        }
        // A timeline without groups has nothing to play.
        if (groups.empty()) return kInvalidArgument;
        for (auto& group : groups) timeline.AddGroup(std::move(group));
        return kOk;
    }
};

}  // namespace

std::unique_ptr<IXml2Dex> CreateXmlTimelineReader() { return std::make_unique<XmlTimelineReader>(); }

}  // namespace DirectShow
