// The entry points of a program chain, and whether its cells join seamlessly.

#include <cmath>
#include <set>

#include "core/media/video_timing.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

enum class AngleState { Absent, Begins, Ends, Continues };

// Finds what one angle does at `time`, with edges matched within kTimeTolerance. With segments
// from 0 to 10 and 10 to 20, it begins at 0, continues at 10, ends at 20 and is absent at 25.
AngleState StateAt(const TrackEditor& angle, double time) {
    const auto is_at_time = [&](double edge) { return std::abs(edge - time) < kTimeTolerance; };

    bool plays_before = false;
    bool plays_after = false;
    for (const SegmentEditor& segment : angle.GetSegmentArray()) {
        const double start = segment.GetPGCRelativeStartTime();
        const double end = segment.GetPGCRelativeEndTime();
        if (is_at_time(end)) {
            plays_before = true;
        } else if (is_at_time(start)) {
            plays_after = true;
        } else if (start < time && time < end) {
            plays_before = plays_after = true;
        }
        // Relies on segments in time order: once one starts at or after `time`, no later one can
        // touch it.
        if (is_at_time(start) || start > time) break;
    }

    if (plays_before) return plays_after ? AngleState::Continues : AngleState::Ends;
    return plays_after ? AngleState::Begins : AngleState::Absent;
}

}  // namespace

EntryPointEditor PGCEditor::FindEntryPoint(const std::string& name) const {
    return name.empty() ? EntryPointEditor() : GetEntryPoint(name);
}

EntryPointEditor PGCEditor::GetEntryPointByNumber(std::uint32_t number) const {
    // Number 1 is index 0. Ruling out 0 first keeps the unsigned subtraction from wrapping round.
    return number >= 1 && number <= GetEPCount() ? GetEntryPoint(number - 1) : EntryPointEditor();
}

void PGCEditor::SelectAllEntryPoints(bool selected) const {
    for (const EntryPointEditor& entry : GetEntryPointArray()) entry.SetSelected(selected);
}

bool PGCEditor::HasStillOrCellCommand(const EntryPointEditor& entry) {
    return entry.GetStillTime() != 0 || entry.CellHasCommand();
}

bool PGCEditor::EndsWithoutStillOrCommand() const {
    // The count is tested before Back(), which needs an entry to return.
    return GetPGCStillTime() == 0 && GetEPCount() > 0 && !HasStillOrCellCommand(GetEntryPointArray().Back());
}

bool PGCEditor::AnglesDisagreeAt(double time) const {
    const TrackArray tracks = GetTrackArray();
    std::set<AngleState> states;
    // The first track is left out, and the scan stops at the first track of another type, so the
    // angles must follow one another from index 1.
    for (std::uint32_t index = 1; index < tracks.Size(); ++index) {
        const TrackEditor angle = tracks.Get(index);
        if (angle.GetType() != ETrackType::Video) break;
        states.insert(StateAt(angle, time));
    }
    // An absent angle has no say: one that begins beside an absent one agrees, but one that begins
    // beside one that continues does not.
    states.erase(AngleState::Absent);
    return states.size() > 1;
}

bool PGCEditor::CanJoinSeamlessly(const EntryPointEditor& entry) const {
    const double time = entry.GetPGCRelativeTime();
    const std::uint32_t index = entry.Index();
    // The still or command that matters is that of the preceding cell. The first entry has none,
    // so `index > 0` must be tested before the subtraction.
    return time != 0 && index > 0 && !HasStillOrCellCommand(GetEntryPoint(index - 1)) &&
           !AnglesDisagreeAt(time);
}
