// The numbers and references of a project's parts that the commands take as they stand: the kind of disc, a
// picture's rectangle in pixels, the buttons of a highlight, the stream that a menu's layer shows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/editors/editor_kind.h"
#include "core/errors/mux_messages.h"
#include "core/media/stream_class.h"
#include "core/media/video_timing.h"
#include "core/tree/av_tree.h"
#include "core/util/string_utils.h"
#include "model/menus/model/menu_text.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/streams/highlight/hli_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/deduva/color_palette.h"
#include "schema/deduva/entry_point.h"
#include "schema/deduva/font_info.h"
#include "schema/deduva/navigation_control.h"
#include "schema/deduva/sf.h"
#include "schema/deduva/srp.h"
#include "schema/deduva/stream_ref.h"
#include "schema/deduva/vol_info.h"
#include "schema/deduva/zr.h"
#include "schema/e_project_type.h"
#include "schema/geometry/rect.h"
#include "schema/menu_core/font.h"
#include "schema/menu_core/subpicture_layer.h"
#include "schema/menu_core/text_layer.h"
#include "schema/menu_i_ds.h"
#include "schema/stream/hli.h"
#include "storage/dvd_video/highlight_information.h"

namespace project_check {
namespace {

constexpr char kButtonCountField[] = "buttonCount";
constexpr char kButtonGroupsField[] = "nButtonGroups";
constexpr char kNumberedButtonsField[] = "nNumericalSelectButtons";
constexpr char kStillTimeField[] = "stillTime";
constexpr char kMenuKindField[] = "MenuID";

// The largest of a byte of the disc's tables.
constexpr double kMostInAByte = std::numeric_limits<std::uint8_t>::max();

// The still time that holds a still for ever, the largest that the disc's byte holds.
constexpr double kForEver = EntryPointEditor::kInfiniteStill;
static_assert(kForEver == 255);

// The kinds of disc, by the number that the file holds.
constexpr const char* kDiscKinds[] = {"a DVD", "a Super Video CD", "a Video CD"};
static_assert(static_cast<std::size_t>(eProjectType::VCD) + 1 == std::size(kDiscKinds));

// The groups of a highlight share the disc's one table of buttons equally.
constexpr double kButtonsInTable = std::tuple_size_v<BTNIT>;

/// The numbers of the streams of each session that the project holds whole, by the session's name; a session
/// that is held, yet not whole or of an older version, has no entry, as its streams are numbered otherwise.
struct Sessions {
    std::set<std::string, std::less<>> names;
    std::map<std::string, std::set<double>, std::less<>> streams;
};

Sessions SessionsOf(const AVTree& root) {
    Sessions sessions;
    const AVTree* const all = SubtreeOf(root.Lookup(kSessions));
    for (std::size_t index = 0; all && index < all->Size(); ++index) {
        const ConstAVTreeRef entry = all->At(index);
        sessions.names.insert(entry.Name());
        const AVTree* const tree = SubtreeOf(entry);
        const AVTree* const session = tree ? SubtreeOf(tree->Lookup(kSessionRecord)) : nullptr;
        const AVTreeArray* const streams = session ? ArrayOf(session->Lookup(kStreams)) : nullptr;
        if (!streams ||
            NumberIn(session->Lookup(kSessionVersionField)) != Stream::SessionFileEditor::kCurrentVersion)
            continue;
        std::set<double>& numbers = sessions.streams[entry.Name()];
        ForEachSessionStream(*streams, [&numbers](const ConstAVTreeRef&, const AVTree&, const AVTree& info) {
            if (const std::optional<double> number = NumberIn(info.Lookup(kStreamUniqueID)))
                numbers.insert(*number);
        });
    }
    return sessions;
}

/// A reference to a stream names a session of the project, and a stream that the session holds; one that
/// names no session is unset.
void CheckStreamReference(const AVTree& reference, const Sessions& sessions) {
    // A stream of a track is checked with its track, in the track's words, where it gives a number.
    if (reference.Name() == kStreamReference && reference.Lookup(kStreamNumberField).ExistingNode()) return;
    const std::string session = StringIn(reference, kSessionField);
    if (session.empty()) return;
    if (!sessions.names.contains(session)) {
        Refuse(WhereIn(reference, kSessionField) + ": a stream is looked for in the session \"" + session +
               "\", which the project does not hold");
    }
    const auto numbers = sessions.streams.find(session);
    if (numbers == sessions.streams.end()) return;
    const std::optional<double> number = NumberIn(reference.Lookup(kStreamNumberField));
    if (!number) {
        Refuse(WhereIn(reference, kStreamNumberField) + ": a stream of the session " + session +
               " is looked for by no number");
    }
    if (numbers->second.contains(*number)) return;
    Refuse(WhereIn(reference, kStreamNumberField) + ": a stream is looked for as the stream " +
           NumberText(*number) + " of the session " + session + ", which holds no stream of that number");
}

/// The kind of disc that the project makes chooses the formatter that makes it.
void CheckDiscKind(const AVTree& volume) {
    const std::optional<double> kind = NumberIn(volume.Lookup(kProjectTypeField));
    if (!kind || IsWhole(*kind, 0, static_cast<double>(std::size(kDiscKinds) - 1))) return;
    std::vector<std::string> kinds;
    for (std::size_t index = 0; index < std::size(kDiscKinds); ++index)
        kinds.push_back(std::to_string(index) + " (" + kDiscKinds[index] + ")");
    Refuse(WhereIn(volume, kProjectTypeField) + ": the project makes a disc of the kind " +
           NumberText(*kind) + ", where " + StringUtils::ListOf(kinds, "or") + " belongs");
}

/// A rectangle in pixels is held in 32 bits an edge, signed: a layer that starts before its canvas's corner
/// lies at -20, which a 32-bit field holds as its bits. Its right and bottom edges lie past its left and top.
void CheckPixelRectangle(const AVTree& rectangle) {
    constexpr double kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    std::map<std::string, double> edges;
    std::map<std::string, std::string> written;
    for (const ConstAVTreeRef edge : rectangle) {
        if (!edge.ExistingNode()) continue;
        if (edge.GetType() == AVTreeNode::Type::Int) {
            const auto held = static_cast<std::int32_t>(edge.GetInt());
            edges[edge.Name()] = held;
            if (held < 0 && NumberText(edge) != std::to_string(held))
                written[edge.Name()] =
                    NumberText(edge) + ", which its 32 bits hold as " + std::to_string(held);
            continue;
        }
        const std::optional<double> number = NumberIn(edge);
        if (!number) continue;
        if (!IsWhole(*number, kLeast, kMost)) {
            Refuse(Where(*edge.ExistingNode()) + ": the edge of a rectangle in pixels lies at " +
                   NumberText(*number) + ", where a whole number from " + NumberText(kLeast) + " to " +
                   NumberText(kMost) + " belongs");
        }
        edges[edge.Name()] = *number;
    }
    for (const auto& [far, near] : {std::pair{"Right", "Left"}, {"Bottom", "Top"}}) {
        const double from = edges.contains(near) ? edges[near] : 0;
        if (!edges.contains(far) || edges[far] >= from) continue;
        const std::string end = written.contains(far) ? written[far] : NumberText(edges[far]);
        Refuse(Where(rectangle) + "/" + far + ": the rectangle in pixels ends at " + end +
               ", before it starts at " + NumberText(from) + " (field " + near + ")");
    }
}

/// A highlight shows its buttons in one to three groups, each for a display: a table of no groups holds no
/// button, and the table has room for three. A fraction or a number below 0 is refused by the field's kind.
void CheckButtonGroups(const AVTree& highlight, double groups) {
    constexpr double kMostGroups = Stream::HLIEditor::kMaxGroups;
    if (IsWhole(groups, 1, kMostGroups) || groups < 0 || groups != std::trunc(groups)) return;
    const std::string belong = ", where 1 to " + NumberText(kMostGroups) + " belong";
    if (groups > kMostGroups) {
        Refuse(WhereIn(highlight, kButtonGroupsField) + ": " + msg::kTooManyButtonGroups.text + " It has " +
               NumberText(groups) + belong);
    }
    Refuse(WhereIn(highlight, kButtonGroupsField) + ": the highlight has " + NumberText(groups) +
           " groups of buttons" + belong);
}

/// The buttons of each group of a highlight have their share of the table, and those that a number chooses
/// are among them.
void CheckButtons(const AVTree& highlight) {
    const std::optional<double> buttons = NumberIn(highlight.Lookup(kButtonCountField));
    const double groups = NumberIn(highlight.Lookup(kButtonGroupsField)).value_or(1);
    CheckButtonGroups(highlight, groups);
    if (!buttons || !IsWhole(groups, 1, Stream::HLIEditor::kMaxGroups)) return;
    const double most = static_cast<double>(static_cast<std::uint32_t>(kButtonsInTable / groups));
    if (*buttons > most) {
        Refuse(WhereIn(highlight, kButtonCountField) + ": " + msg::kTooManyButtons.text + " It has " +
               NumberText(*buttons) + " in each of its " + NumberText(groups) + " groups, where at most " +
               NumberText(most) + " belong");
    }
    // Each group lists the buttons that the count says it has, as the table is made of them: more would be
    // read from nowhere, and a menu taken as it was compiled would lose those past the count.
    for (int group = 1; group <= static_cast<int>(groups); ++group) {
        const std::string listed_field = "buttons" + std::to_string(group);
        const AVTreeArray* const listed = ArrayOf(highlight.Lookup(listed_field));
        const double held = listed ? static_cast<double>(listed->Size()) : 0;
        if (*buttons == held) continue;
        Refuse(WhereIn(highlight, kButtonCountField) + ": the highlight has " + NumberText(*buttons) +
               " buttons in each of its groups, where its group " + std::to_string(group) + " lists " +
               NumberText(held) + " (field " + listed_field + ")");
    }
    const std::optional<double> by_number = NumberIn(highlight.Lookup(kNumberedButtonsField));
    if (by_number && *by_number > *buttons) {
        Refuse(WhereIn(highlight, kNumberedButtonsField) + ": the highlight lets " + NumberText(*by_number) +
               " of its buttons be chosen by their number, where it has " + NumberText(*buttons) +
               " (field " + kButtonCountField + ")");
    }
}

/// Whether a whole number lies past `most`; a fraction or a number below 0 is refused by its field's kind.
bool IsWholePast(double value, double most) { return value > most && value == std::trunc(value); }

/// A colour of a program chain's own palette is a byte of the disc's for each of its luminance, Cr and Cb.
void CheckPaletteColour(const AVTree& colour) {
    for (const ConstAVTreeRef part : colour) {
        const std::optional<double> value = NumberIn(part);
        if (!value || !IsWholePast(*value, kMostInAByte)) continue;
        Refuse(Where(*part.ExistingNode()) + ": a colour of the program chain's palette is " +
               NumberText(*value) + ", where one from 0 to " + NumberText(kMostInAByte) + " belongs");
    }
}

/// A cell's still, or a program chain's, is held for the seconds that a byte of the disc says, the last of
/// which holds it for ever; more would be read on the disc as a shorter wait.
void CheckStillTime(const AVTree& part, const char* after) {
    const std::optional<double> held = NumberIn(part.Lookup(kStillTimeField));
    if (!held || !IsWholePast(*held, kForEver)) return;
    Refuse(WhereIn(part, kStillTimeField) + ": the still after " + after + " is held for " +
           NumberText(*held) + " seconds, where 0 to " + NumberText(kForEver - 1) + " seconds, or " +
           NumberText(kForEver) + " for ever, belongs");
}

/// A menus' search pointer names the kind of menu that its program chain is, by which a player finds it for
/// its key, or none; the disc holds it in four bits, where the other numbers are no kind.
void CheckMenuKind(const AVTree& pointer) {
    const std::optional<double> kind = NumberIn(pointer.Lookup(kMenuKindField));
    if (!kind || *kind < 0 || *kind != std::trunc(*kind)) return;
    if (*kind == static_cast<double>(MenuIDs::None) ||
        IsWhole(*kind, static_cast<double>(MenuIDs::Title), static_cast<double>(MenuIDs::Chapter)))
        return;
    Refuse(WhereIn(pointer, kMenuKindField) + ": the search pointer lists a menu of the kind " +
           NumberText(*kind) +
           ", where 0 (none) or one from 2 (the title menu) to 7 (a chapter menu) belongs");
}

/// A value of an enumerated field of the project, and what it stands for.
struct Meaning {
    double value;
    const char* said;
};

// Where the lines of a text go across its box.
constexpr Meaning kAlignments[] = {{0, "near"}, {1, "centred"}, {2, "far"}};
// Where the shape of a menu's subpicture comes from; with another, nothing would be drawn.
constexpr Meaning kSubpictureSources[] = {
    {static_cast<double>(MenuCore::eSubpictureSource::Fill), "the whole rectangle"},
    {static_cast<double>(MenuCore::eSubpictureSource::FillAlias), "the whole rectangle, as 0"},
    {static_cast<double>(MenuCore::eSubpictureSource::Stream), "its subpicture stream"}};
constexpr Meaning kEntryKinds[] = {{static_cast<double>(SFType::Media), "media"},
                                   {static_cast<double>(SFType::Menu), "a menu"},
                                   {static_cast<double>(SFType::ProjectMedia), "media of an old project"},
                                   {static_cast<double>(SFType::ArchivedSlideshow), "an archived slideshow"}};

/// A field that holds one of a few values, each of which the commands read in a way of its own.
struct EnumeratedField {
    const EditorKind& (*kind)();
    const char* key;
    /// What the value says, before the number: "the text is aligned as".
    const char* subject;
    std::span<const Meaning> values;
};

const EnumeratedField kEnumeratedFields[] = {
    {&MenuCore::TextLayerEditorBase::Schema, "TextAlignment", "the text is aligned as", kAlignments},
    {&Deduva::FontInfoEditorBase::Schema, "TextAlignment", "the text is aligned as", kAlignments},
    {&MenuCore::SubpictureLayerEditorBase::Schema, "Source", "the subpicture layer is drawn from",
     kSubpictureSources},
    {&Deduva::SFEditorBase::Schema, "SFType", "the session-file entry is of the kind", kEntryKinds},
};

/// A fraction or a number below 0 is refused by the field's kind.
void CheckEnumerated(const AVTree& part, const EditorKind& kind) {
    for (const EnumeratedField& field : kEnumeratedFields) {
        if (&kind != &field.kind()) continue;
        const std::optional<double> value = NumberIn(part.Lookup(field.key));
        if (!value || *value < 0 || *value != std::trunc(*value)) continue;
        if (std::ranges::any_of(field.values,
                                [&](const Meaning& meaning) { return meaning.value == *value; }))
            continue;
        std::vector<std::string> meanings;
        for (const Meaning& meaning : field.values)
            meanings.push_back(NumberText(meaning.value) + " (" + meaning.said + ")");
        Refuse(WhereIn(part, field.key) + ": " + field.subject + " " + NumberText(*value) + ", where " +
               StringUtils::ListOf(meanings, "or") + " belongs");
    }
}

/// A font is drawn in whole points, from the smallest that shows to the largest that the platform lays out.
void CheckFontSize(const AVTree& font) {
    constexpr char kSizeField[] = "Size";
    const std::optional<double> size = NumberIn(font.Lookup(kSizeField));
    if (!size || *size < 0 || *size != std::trunc(*size) || IsWhole(*size, 1, kLargestFontSize)) return;
    Refuse(WhereIn(font, kSizeField) + ": the font is of " + NumberText(*size) + " points, where 1 to " +
           NumberText(kLargestFontSize) + " belong");
}

/// A film's stream of a title plays no longer than its session's stream lasts from where it begins in it: the
/// disc's groups of pictures are planned for the time that it plays, and there are no pictures past its end.
void CheckPlayTimes(const AVTree& root, const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree || StringIn(*tree, kDomainField) != kTitlesDomain) return;
    ForEachTrackStream(chain, [&root](const TrackStream& at) {
        const AVTree* const reference = SubtreeOf(at.stream.Lookup(kStreamReference));
        const AVTree* const info = reference ? StreamInfoOf(root, *reference) : nullptr;
        const std::optional<double> type = info ? NumberIn(info->Lookup(kStreamClass)) : std::nullopt;
        if (!type || !IsWhole(*type, 0, 0xFFFFFFFF) ||
            Stream::StreamFamily(static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(*type))) !=
                Stream::eStreamClassVideo)
            return;
        const std::optional<double> lasts = NumberIn(info->Lookup(kDuration));
        const std::optional<double> plays = NumberIn(at.stream.Lookup(kPlayTimeField));
        const double from = NumberIn(at.stream.Lookup("esRelativeStart")).value_or(0);
        if (!lasts || *lasts <= 0 || !plays || from + *plays <= *lasts + kTimeTolerance) return;
        Refuse(DescribeTrackStream(at) + " plays for " + NumberText(*plays) + " seconds from " +
               NumberText(from) + " in its film, which lasts " + NumberText(*lasts) + " seconds (field " +
               kPlayTimeField + ")");
    });
}

}  // namespace

const AVTree* StreamInfoOf(const AVTree& root, const AVTree& reference) {
    const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions));
    const AVTree* const entry =
        sessions ? SubtreeOf(sessions->Lookup(StringIn(reference, kSessionField))) : nullptr;
    const AVTree* const session = entry ? SubtreeOf(entry->Lookup(kSessionRecord)) : nullptr;
    const AVTreeArray* const streams = session ? ArrayOf(session->Lookup(kStreams)) : nullptr;
    const std::optional<double> number = NumberIn(reference.Lookup(kStreamNumberField));
    for (std::size_t index = 0; streams && number && index < streams->Size(); ++index) {
        const AVTree* const file = SubtreeOf(streams->At(index));
        const AVTree* const info = file ? SubtreeOf(file->Lookup(kStreamInfo)) : nullptr;
        if (info && NumberIn(info->Lookup(kStreamUniqueID)) == number) return info;
    }
    return nullptr;
}

void RequireFilmsWithinTheirStreams(const AVTree& root) {
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    for (std::size_t index = 0; chains && index < chains->Size(); ++index)
        CheckPlayTimes(root, chains->At(index));
}

void RequireValuesInRange(const AVTree& root) {
    const Sessions sessions = SessionsOf(root);
    ForEachPart(root, Deduva::ZREditorBase::Schema().Class(),
                [&](const AVTree& part, const EditorKind& kind) {
                    if (&kind == &Deduva::StreamRefEditorBase::Schema()) CheckStreamReference(part, sessions);
                    if (&kind == &Deduva::VolInfoEditorBase::Schema()) CheckDiscKind(part);
                    if (&kind == &Geometry::RectEditorBase::Schema()) CheckPixelRectangle(part);
                    if (&kind == &Stream::HLIEditorBase::Schema()) CheckButtons(part);
                    if (&kind == &Deduva::ColorPaletteEditorBase::Schema()) CheckPaletteColour(part);
                    if (&kind == &Deduva::SRPEditorBase::Schema()) CheckMenuKind(part);
                    if (&kind == &MenuCore::FontEditorBase::Schema()) CheckFontSize(part);
                    CheckEnumerated(part, kind);
                    if (&kind == &Deduva::EntryPointEditorBase::Schema()) CheckStillTime(part, "its cell");
                    if (&kind == &Deduva::NavigationControlEditorBase::Schema())
                        CheckStillTime(part, "its program chain");
                });
}

}  // namespace project_check
