// The streams of a project's own sessions, such as a menu's still picture and subpicture, against what the
// multiplexer and the subpicture assembler make of them.

#include <algorithm>
#include <optional>
#include <string>

#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kStreams[] = "StreamFileArray";
constexpr char kStreamInfo[] = "StreamInfo";
constexpr char kSubpictureParams[] = "SPUParams";
constexpr char kPictureHeight[] = "PXD_Height";
constexpr char kPictureWidth[] = "PXD_Width";
constexpr char kStillSize[] = "AUInfoSize";

// A still picture ends in the 4 bytes of its sequence end code, which the multiplexer puts in a pack of
// their own when the picture before them leaves no room; a still of no more bytes has no picture to carry.
constexpr double kSequenceEndCodeBytes = 4;
// Each field of a subpicture holds every other line, so that a display starts on an even one.
constexpr double kFieldsPerFrame = 2;

// The overlays of a Super Video CD, which have none of the parameters by which a DVD packs a subpicture.
constexpr Stream::eStreamClassType kVideoCDOverlays[] = {Stream::eStreamClassOGT,
                                                         Stream::eStreamClassSubTitleOGT};

/// A stream as the file names it: "\"SPU_Cpgc_Dsf.spu\"", or its key where it has no name.
std::string Described(const ConstAVTreeRef& stream, const AVTree* info) {
    const std::string name = info ? StringIn(*info, "Name") : "";
    return name.empty() ? stream.Name() : "\"" + name + "\"";
}

/// A still whose bytes end before its sequence end code does: 0 is one that is not encoded yet, which the
/// build says as such.
void CheckStill(const AVTree& info, const std::string& stream) {
    const std::optional<double> type = NumberIn(info.Lookup("StreamClassType"));
    if (!type || !IsWhole(*type, 0, 0xFFFFFFFF) ||
        Stream::StreamFamily(static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(*type))) !=
            Stream::eStreamClassStill)
        return;
    const std::optional<double> size = NumberIn(info.Lookup(kStillSize));
    if (!size || *size == 0 || *size > kSequenceEndCodeBytes) return;
    Refuse("field " + FieldPathOf(info) + "/" + kStillSize + ": the still picture " + stream + " is " +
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
    const AVTree* const tracks = SubtreeOf(params.Lookup("SPUTracks"));
    const AVTreeArray* const units = tracks ? ArrayOf(tracks->Lookup("SP_DCMetaCmds")) : nullptr;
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
    const AVTree* const tree = entry ? SubtreeOf(entry->Lookup("session")) : nullptr;
    const AVTreeArray* const streams = tree ? ArrayOf(tree->Lookup(kStreams)) : nullptr;
    for (std::size_t index = 0; streams && index < streams->Size(); ++index) {
        const AVTree* const stream = SubtreeOf(streams->At(index));
        const AVTree* const info = stream ? SubtreeOf(stream->Lookup(kStreamInfo)) : nullptr;
        if (!info || NumberIn(info->Lookup("UniqueID")) != number) continue;
        const std::optional<double> type = NumberIn(info->Lookup("StreamClassType"));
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
    const AVTreeArray* const chains = ArrayOf(root.Lookup("PGC"));
    for (std::size_t chain = 0; chains && chain < chains->Size(); ++chain) {
        const AVTree* const tree = SubtreeOf(chains->At(chain));
        const AVTreeArray* const tracks = tree ? ArrayOf(tree->Lookup("track")) : nullptr;
        for (std::size_t track = 0; tracks && track < tracks->Size(); ++track) {
            const AVTree* const holder = SubtreeOf(tracks->At(track));
            const AVTreeArray* const segments = holder ? ArrayOf(holder->Lookup("Stream")) : nullptr;
            for (std::size_t index = 0; segments && index < segments->Size(); ++index) {
                const AVTree* const segment = SubtreeOf(segments->At(index));
                const AVTree* const reference = segment ? SubtreeOf(segment->Lookup("streamRef")) : nullptr;
                const std::optional<double> number =
                    reference ? NumberIn(reference->Lookup("StreamID")) : std::nullopt;
                if (!number) continue;
                const std::string session = StringIn(*reference, "SFRef");
                const std::optional<SessionStream> stream = FindStream(sessions, session, *number);
                if (!stream || !IsVideoCDOverlay(stream->type)) continue;
                Refuse("stream " + segments->At(index).Name() + " of track " + tracks->At(track).Name() +
                       " of " + DescribeChain(chains->At(chain)) + " is the stream " + NumberText(*number) +
                       " of the session " + session + ", an overlay of a Super Video CD of the type " +
                       NumberText(stream->type) + ", which a DVD does not carry (field " +
                       FieldPathOf(*stream->info) + "/StreamClassType)");
            }
        }
    }
}

}  // namespace

void RequireAssembledStreams(const AVTree& root) {
    const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions));
    for (std::size_t index = 0; sessions && index < sessions->Size(); ++index) {
        const AVTree* const entry = SubtreeOf(sessions->At(index));
        if (const AVTree* const session = entry ? SubtreeOf(entry->Lookup("session")) : nullptr)
            CheckSession(*session);
    }
    if (sessions) CheckOverlays(root, *sessions);
}

}  // namespace project_check
