// The streams of a project's own sessions, such as a menu's still picture and subpicture, against what the
// multiplexer and the subpicture assembler make of them; and the counts of streams that the disc declares.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors/project_file_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/dvd_limits.h"
#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kPictureWidth[] = "PXD_Width";

// A still picture ends in the 4 bytes of its sequence end code, which the multiplexer puts in a pack of
// their own when the picture before them leaves no room; a still of no more bytes has no picture to carry.
constexpr double kSequenceEndCodeBytes = 4;
// Each field of a subpicture holds every other line, so that a display starts on an even one.
constexpr double kFieldsPerFrame = 2;

// The overlays of a Super Video CD, which have none of the parameters by which a DVD packs a subpicture.
constexpr Stream::eStreamClassType kVideoCDOverlays[] = {Stream::eStreamClassOGT,
                                                         Stream::eStreamClassSubTitleOGT};

/// A still whose bytes end before its sequence end code does: 0 is one that is not encoded yet, which the
/// build says as such.
void CheckStill(const AVTree& info, const std::string& stream) {
    const std::optional<double> type = NumberIn(info.Lookup(kStreamClass));
    if (!type || !IsWhole(*type, 0, 0xFFFFFFFF) ||
        Stream::StreamFamily(static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(*type))) !=
            Stream::eStreamClassStill)
        return;
    const std::optional<double> size = NumberIn(info.Lookup(kUnitSize));
    if (!size || *size == 0 || *size > kSequenceEndCodeBytes) return;
    Refuse("field " + FieldPathOf(info) + "/" + kUnitSize + ": the still picture " + stream + " is " +
           NumberText(*size) + " bytes, where one of more than the " + NumberText(kSequenceEndCodeBytes) +
           " bytes of its sequence end code belongs");
}

/// The lines or columns of a display area, from its first to its last, as whole numbers.
struct Span {
    double first = 0;
    double last = 0;
    double Size() const { return last - first + 1; }
};

std::optional<Span> SpanIn(const AVTree& area, const char* first, const char* last) {
    const std::optional<double> from = NumberIn(area.Lookup(first));
    const std::optional<double> to = NumberIn(area.Lookup(last));
    const Span span{from.value_or(0), to.value_or(0)};
    if (!IsWhole(span.first, 0, 0xFFFFFFFF) || !IsWhole(span.last, 0, 0xFFFFFFFF)) return std::nullopt;
    return span;
}

/// Each display area of a subpicture lies within its picture, from an even line: the assembler writes the
/// area with the picture's lines, and a player would read past them.
void CheckDisplayAreas(const AVTree& params, const std::string& stream) {
    const AVTree* const tracks = SubtreeOf(params.Lookup(kSubpictureTracks));
    const AVTreeArray* const units = tracks ? ArrayOf(tracks->Lookup(kSequences)) : nullptr;
    const double height = NumberIn(params.Lookup(kPictureHeight)).value_or(0);
    const double width = NumberIn(params.Lookup(kPictureWidth)).value_or(0);
    for (std::size_t index = 0; units && index < units->Size(); ++index) {
        const AVTree* const unit = SubtreeOf(units->At(index));
        const AVTree* const area = unit ? SubtreeOf(unit->Lookup("DisplayArea")) : nullptr;
        if (!area || NumberIn(unit->Lookup("HasDisplayArea")).value_or(0) == 0) continue;
        const std::string owner = "the subpicture " + stream + " ";
        const std::string field = " (field " + FieldPathOf(*area) + ")";
        const std::optional<Span> lines = SpanIn(*area, "top", "bottom");
        const std::optional<Span> columns = SpanIn(*area, "left", "right");
        if (!lines || !columns || lines->Size() < 1 || columns->Size() < 1) {
            const auto at = [&](const char* key) {
                return NumberText(NumberIn(area->Lookup(key)).value_or(0));
            };
            Refuse("field " + FieldPathOf(*area) + ": " + owner + "is shown on lines " + at("top") + " to " +
                   at("bottom") + " and columns " + at("left") + " to " + at("right") +
                   ", where whole numbers that each end at or after where they start belong");
        }
        if (lines->Size() > height) {
            Refuse("field " + FieldPathOf(params) + "/" + kPictureHeight + ": " + owner + "is " +
                   NumberText(height) + " lines high, shorter than its display area from line " +
                   NumberText(lines->first) + " to " + NumberText(lines->last) + field);
        }
        if (columns->Size() > width) {
            Refuse("field " + FieldPathOf(params) + "/" + kPictureWidth + ": " + owner + "is " +
                   NumberText(width) + " pixels wide, narrower than its display area from column " +
                   NumberText(columns->first) + " to " + NumberText(columns->last) + field);
        }
        if (static_cast<std::uint64_t>(lines->first) % static_cast<std::uint64_t>(kFieldsPerFrame) != 0) {
            Refuse("field " + FieldPathOf(*area) + ": " + owner + "is shown from line " +
                   NumberText(lines->first) +
                   ", where an even one belongs, as each of its fields holds every other line");
        }
    }
}

void CheckSession(const AVTree& session) {
    const AVTreeArray* const streams = ArrayOf(session.Lookup(kStreams));
    for (std::size_t index = 0; streams && index < streams->Size(); ++index) {
        const AVTree* const stream = SubtreeOf(streams->At(index));
        if (!stream) continue;
        const AVTree* const info = SubtreeOf(stream->Lookup(kStreamInfo));
        const std::string described = Described(streams->At(index), info);
        if (info) CheckStill(*info, described);
        if (const AVTree* const params = SubtreeOf(stream->Lookup(kSubpictureParams)))
            CheckDisplayAreas(*params, described);
    }
}

/// The stream of a session that the project holds, by its number, and its kind.
struct SessionStream {
    const AVTree* info = nullptr;
    double type = 0;
};

std::optional<SessionStream> FindStream(const AVTree& sessions, const std::string& session, double number) {
    const AVTree* const entry = SubtreeOf(sessions.Lookup(session));
    const AVTree* const tree = entry ? SubtreeOf(entry->Lookup(kSessionRecord)) : nullptr;
    const AVTreeArray* const streams = tree ? ArrayOf(tree->Lookup(kStreams)) : nullptr;
    for (std::size_t index = 0; streams && index < streams->Size(); ++index) {
        const AVTree* const stream = SubtreeOf(streams->At(index));
        const AVTree* const info = stream ? SubtreeOf(stream->Lookup(kStreamInfo)) : nullptr;
        if (!info || NumberIn(info->Lookup(kStreamUniqueID)) != number) continue;
        const std::optional<double> type = NumberIn(info->Lookup(kStreamClass));
        if (type) return SessionStream{info, *type};
    }
    return std::nullopt;
}

bool IsVideoCDOverlay(double type) {
    return std::ranges::any_of(kVideoCDOverlays, [&](Stream::eStreamClassType overlay) {
        return static_cast<double>(overlay) == type;
    });
}

/// The subpictures of a DVD's tracks are packed by their parameters, which an overlay of a Video CD has not.
void CheckOverlays(const AVTree& root, const AVTree& sessions) {
    if (!IsDVDProject(root)) return;
    ForEachTrackStream(root, [&sessions](const TrackStream& at) {
        const AVTree* const reference = SubtreeOf(at.stream.Lookup(kStreamReference));
        const std::optional<double> number =
            reference ? NumberIn(reference->Lookup(kStreamNumberField)) : std::nullopt;
        if (!number) return;
        const std::string session = StringIn(*reference, kSessionField);
        const std::optional<SessionStream> stream = FindStream(sessions, session, *number);
        if (!stream || !IsVideoCDOverlay(stream->type)) return;
        Refuse(DescribeTrackStream(at) + " is the stream " + NumberText(*number) + " of the session " +
               session + ", an overlay of a Super Video CD of the type " + NumberText(stream->type) +
               ", which a DVD does not carry (field " + FieldPathOf(*stream->info) + "/" + kStreamClass +
               ")");
    });
}

/// A count that no disc can carry: a file may hold any number, and a domain's stream counts and a title's
/// angles decide how many tracks and stream entries are made, so such a count is refused before anything is.
/// `owner` ends in its verb: "the menus of title set 1 have"; `field` is where the count lies in the file.
void RequireAtMost(const ConstAVTreeRef& count, const std::string& owner, const char* things,
                   std::uint32_t most, const std::string& field) {
    const std::optional<double> number = NumberIn(count);
    if (!number || (*number >= 0 && *number <= most)) return;
    QK_X::Throw(msg::kInvalidProjectFile, owner + " " + NumberText(count) + " " + things +
                                              ", and a disc allows at most " + std::to_string(most) +
                                              " (field " + field + ")");
}

/// The count of a domain's streams is what its navigation declares, and the list what its streams are
/// described by: a disc made of a count that disagrees would declare streams that are not there, or none of
/// those that are.
void RequireCountOfList(const AVTree& streams, const std::string& owner, const char* things,
                        const std::string& field) {
    const ConstAVTreeRef count = streams.Lookup("streamCount");
    const AVTreeArray* const list = ArrayOf(streams.Lookup("Streams"));
    const std::optional<double> number = count.ExistingNode() ? NumberIn(count) : std::nullopt;
    if (!number || !list || *number == static_cast<double>(list->Size())) return;
    QK_X::Throw(msg::kInvalidProjectFile, owner + " " + NumberText(count) + " " + things + ", yet " +
                                              std::to_string(list->Size()) + " in their list (field " +
                                              field + ")");
}

/// `path` is where `holder` lies in the file: "VTS/Avts".
void RequireStreamsOnDisc(const AVTree& holder, const std::string& path, const char* key,
                          const std::string& domain, std::uint32_t audio, std::uint32_t subpictures) {
    const AVTree* const attributes = SubtreeOf(holder.Lookup(key));
    if (!attributes) return;
    const std::string owner = domain + " have";
    const std::string audio_count = path + "/" + key + "/Audio/streamCount";
    const std::string subpicture_count = path + "/" + key + "/Subpicture/streamCount";
    RequireAtMost(attributes->Find("Audio/streamCount"), owner, "audio streams", audio, audio_count);
    RequireAtMost(attributes->Find("Subpicture/streamCount"), owner, "subpicture streams", subpictures,
                  subpicture_count);
    if (const AVTree* const streams = SubtreeOf(attributes->Lookup("Audio")))
        RequireCountOfList(*streams, owner, "audio streams", audio_count);
    if (const AVTree* const streams = SubtreeOf(attributes->Lookup("Subpicture")))
        RequireCountOfList(*streams, owner, "subpicture streams", subpicture_count);
}

/// The block of stream attributes that describes the streams of a program chain's domain on the disc.
struct DomainStreams {
    const AVTree* block = nullptr;
    /// Ends in its verb: "the titles of title set 1 have".
    std::string owner;
    std::string field;
};

std::optional<DomainStreams> StreamsOfDomain(const AVTree& root, const AVTree& chain) {
    const std::string domain = StringIn(chain, kDomainField);
    if (domain == kManagerMenusDomain) {
        const AVTree* const manager = SubtreeOf(root.Lookup(kManager));
        return DomainStreams{manager ? SubtreeOf(manager->Lookup("MenuStreamAttributes")) : nullptr,
                             "the video manager's menus have",
                             std::string(kManager) + "/MenuStreamAttributes"};
    }
    if (domain != kTitlesDomain && domain != kTitleMenusDomain) return std::nullopt;
    const std::string name = StringIn(chain, kTitleSetField);
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    for (std::size_t set = 0; title_sets && set < title_sets->Size(); ++set) {
        if (title_sets->At(set).Name() != name) continue;
        const AVTree* const title_set = SubtreeOf(title_sets->At(set));
        const bool titles = domain == kTitlesDomain;
        const char* const key = titles ? "TitleStreamAttributes" : "MenuStreamAttributes";
        return DomainStreams{title_set ? SubtreeOf(title_set->Lookup(key)) : nullptr,
                             std::string(titles ? "the titles" : "the menus") + " of title set " +
                                 std::to_string(set + 1) + " have",
                             "VTS/" + name + "/" + key};
    }
    return std::nullopt;
}

}  // namespace

void RequireAssembledStreams(const AVTree& root) {
    ForEachSession(
        root, [](const ConstAVTreeRef&, const AVTree&, const AVTree& session) { CheckSession(session); });
    if (const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions))) CheckOverlays(root, *sessions);
}

void RequireDeclaredStreams(const AVTree& root, const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    const AVTreeArray* const tracks = tree ? ArrayOf(tree->Lookup(kTracks)) : nullptr;
    const std::optional<DomainStreams> domain = tracks ? StreamsOfDomain(root, *tree) : std::nullopt;
    if (!domain) return;
    constexpr std::pair<const char*, const char*> kKinds[] = {{"AUDIO", "Audio"},
                                                              {"SUBPICTURE", "Subpicture"}};
    for (const auto& [kind, key] : kKinds) {
        // The tracks of one stream in its several shapes, wide and letterboxed, share its number.
        double carried = 0;
        for (std::size_t index = 0; index < tracks->Size(); ++index) {
            const AVTree* const track = SubtreeOf(tracks->At(index));
            const AVTreeArray* const streams = track ? ArrayOf(track->Lookup(kTrackStreams)) : nullptr;
            if (streams && streams->Size() > 0 && StringIn(*track, kTrackTypeField) == kind)
                carried = std::max(carried, NumberIn(track->Lookup(kSequenceField)).value_or(0));
        }
        const AVTree* const streams = domain->block ? SubtreeOf(domain->block->Lookup(key)) : nullptr;
        const double declared = streams ? NumberIn(streams->Lookup("streamCount")).value_or(0) : 0;
        if (carried <= declared) continue;
        const std::string things = kind == std::string_view("AUDIO") ? "audio" : "subpicture";
        Refuse(domain->owner + " " + (streams ? NumberText(declared) : "no") + " " + things +
               " streams, yet " + DescribeChain(chain) + " carries " + NumberText(carried) +
               ", which the disc would not play (field " + domain->field + "/" + key + ")");
    }
}

void RequireCountsOnDisc(const AVTree& root) {
    using namespace dvd_limits;
    if (const AVTree* const manager = SubtreeOf(root.Lookup(kManager))) {
        RequireStreamsOnDisc(*manager, kManager, "MenuStreamAttributes", "the video manager's menus",
                             kAudioStreamsInMenus, kSubpictureStreamsInMenus);
    }
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    for (std::size_t set = 0; title_sets && set < title_sets->Size(); ++set) {
        const AVTree* const title_set = SubtreeOf(title_sets->At(set));
        if (!title_set) continue;
        const std::string name = "title set " + std::to_string(set + 1);
        const std::string path = "VTS/" + title_sets->At(set).Name();
        RequireStreamsOnDisc(*title_set, path, "TitleStreamAttributes", "the titles of " + name,
                             kAudioStreamsInTitles, kSubpictureStreamsInTitles);
        RequireStreamsOnDisc(*title_set, path, "MenuStreamAttributes", "the menus of " + name,
                             kAudioStreamsInMenus, kSubpictureStreamsInMenus);
        const AVTreeArray* const titles = ArrayOf(title_set->Lookup(kTitles));
        for (std::size_t title = 0; titles && title < titles->Size(); ++title) {
            const AVTree* const entry = SubtreeOf(titles->At(title));
            if (!entry) continue;
            RequireAtMost(entry->Lookup("AGL_Ns"),
                          "title " + std::to_string(title + 1) + " of " + name + " has", "angles",
                          kAnglesInTitle, path + "/VTSTT/" + titles->At(title).Name() + "/AGL_Ns");
        }
    }
}

}  // namespace project_check
