// The search pointers that number a DVD's titles, and the sound that a DVD carries, as the file holds them.

#include <optional>
#include <string>

#include "core/media/stream_class.h"
#include "core/media/stream_kinds.h"
#include "core/media/track_type.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "platform/media/audio_formats.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kSampleRateField[] = "SampleRate";

/// A DVD numbers the titles of a title set by the program chains that its search pointers list: a title whose
/// first chain none lists has no number, and the keys that lead to it find nothing.
void CheckTitleListed(const ConstAVTreeRef& chain, const AVTreeArray& title_sets) {
    const AVTree* const tree = SubtreeOf(chain);
    // The program chain that starts a title gives the title its number; a title's other chains, and a chain
    // of no title, are left off the disc where no pointer lists them.
    if (!tree || StringIn(*tree, kDomainField) != kTitlesDomain || StringIn(*tree, kTitleField).empty() ||
        NumberIn(tree->Lookup(kStartsTitleField)).value_or(0) == 0)
        return;
    const std::string set_name = StringIn(*tree, kTitleSetField);
    const AVTree* const title_set = set_name.empty() ? nullptr : SubtreeOf(title_sets.Lookup(set_name));
    if (!title_set) return;
    const AVTreeArray* const pointers = ArrayOf(title_set->Lookup(kTitleSearchPointers));
    for (std::size_t index = 0; pointers && index < pointers->Size(); ++index) {
        const AVTree* const pointer = SubtreeOf(pointers->At(index));
        if (pointer && StringIn(*pointer, kListedChainField) == chain.Name()) return;
    }
    Refuse(DescribeChain(chain) + " starts the title \"" + StringIn(*tree, kTitleField) + "\", yet " +
           (pointers ? "none of the search pointers of its title set " + set_name + " lists it"
                     : "its title set " + set_name + " holds no search pointers") +
           ", by which a disc numbers its titles (field " + std::string(kTitleSets) + "/" + set_name + "/" +
           kTitleSearchPointers + ")");
}

Stream::eStreamClassType ClassOf(double type) {
    return static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(type));
}

/// The disc's packs of a track's sound are found by the coding that its track gives, and made by the one that
/// its session's stream has.
void CheckCoding(const AVTree& stream, const AVTree& reference, const AVTree& info,
                 Stream::eStreamClassType session_type, const std::string& owner) {
    const std::optional<double> own = NumberIn(stream.Lookup(kStreamClassField));
    const TrackType coding = AudioCodingOf(session_type);
    if (coding == TrackType::None || !own || !IsWhole(*own, 0, 0xFFFFFFFF) ||
        Stream::StreamFamily(ClassOf(*own)) != Stream::eStreamClassAudio ||
        AudioCodingOf(ClassOf(*own)) == coding)
        return;
    Refuse(owner + " is of the type " + NumberText(*own) + ", yet is the stream " +
           NumberText(NumberIn(reference.Lookup(kStreamNumberField)).value_or(0)) + " of the session " +
           StringIn(reference, kSessionField) + ", sound of another coding, of the type " +
           NumberText(static_cast<double>(session_type)) + " (fields " + kStreamClassField + " and " +
           FieldPathOf(info) + "/" + kStreamClass + ")");
}

/// A DVD carries MPEG and AC-3 sound at one rate alone; the sound of a Video CD, at that of a CD, would be
/// packed in frames of changing sizes.
void CheckRate(const AVTree& root, const AVTree& info, Stream::eStreamClassType type,
               const std::string& owner) {
    const TrackType coding = AudioCodingOf(type);
    const std::optional<double> hertz = NumberIn(info.Lookup(kSampleRateField));
    if ((coding != TrackType::MPA && coding != TrackType::AC3) || !hertz || *hertz == 0 ||
        *hertz == kDVDSamplingRate)
        return;
    const std::string field = std::string(kVolume) + "/" + kProjectTypeField;
    const ConstAVTreeRef kind = root.Find(field);
    const char* const given = !kind.ExistingNode() ? ", as it gives none"
                              : NumberIn(kind)     ? ""
                                                   : ", as it gives no number";
    Refuse("field " + field + ": the project makes a disc of the kind 0 (a DVD)" + std::string(given) +
           ", yet " + owner + " is MPEG or AC-3 sound at " + NumberText(*hertz) +
           " Hz, which a DVD carries at " + NumberText(kDVDSamplingRate) + " Hz alone (field " +
           FieldPathOf(info) + "/" + kSampleRateField + ")");
}

/// The sound that a DVD's title or menu plays, against the stream of its session that it plays.
void CheckSound(const AVTree& root, const ConstAVTreeRef& chain) {
    ForEachTrackStream(chain, [&root](const TrackStream& at) {
        const AVTree* const reference = SubtreeOf(at.stream.Lookup(kStreamReference));
        const AVTree* const info = reference ? StreamInfoOf(root, *reference) : nullptr;
        const std::optional<double> type = info ? NumberIn(info->Lookup(kStreamClass)) : std::nullopt;
        if (!type || !IsWhole(*type, 0, 0xFFFFFFFF)) return;
        const std::string owner = DescribeTrackStream(at);
        CheckCoding(at.stream, *reference, *info, ClassOf(*type), owner);
        CheckRate(root, *info, ClassOf(*type), owner);
    });
}

}  // namespace

void RequireTitlesOfDVD(const AVTree& root) {
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    if (!IsDVDProject(root)) return;
    for (std::size_t index = 0; chains && index < chains->Size(); ++index) {
        if (title_sets) CheckTitleListed(chains->At(index), *title_sets);
        CheckSound(root, chains->At(index));
    }
}

}  // namespace project_check
