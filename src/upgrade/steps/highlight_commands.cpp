#include <algorithm>
#include <set>
#include <string>

#include "core/errors/qk_x.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/session_file_mgr_cache.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/steps/step_streams.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

using namespace RawNodes;

/// The session format of the projects that kept commands in their highlight streams.
constexpr std::uint32_t kOldSessionVersion = 5;

/// An entry of this layout still keeps its session file's reference beside its stream descriptions, where
/// the session layer does not look. It is lent to the entry's session, as a session of the old format, so
/// that the highlight stream can be read before the entries themselves are converted.
void LendOldSessionReference(const ZREditor& project, const std::string& name) {
    const SFEditor entry = project.GetSF(name);
    if (!entry.IsValid()) return;
    const AVTreeRef old_reference = entry.Tree()->Lookup("SessionFileRef");
    if (!old_reference.IsTree()) return;
    const Stream::SessionFileEditor session = entry.GetSessionFile();
    session.SetSessionFileRef(FileRef(&old_reference.AsTree()));
    session.SetCurrentVersion(kOldSessionVersion);
}

/// The first highlight of the stream, as the session holds it, with the commands that old sessions kept
/// there.
AVTree& HighlightOf(const BasicSessionFileMgr& media) {
    const std::unique_ptr<EditorBase> params = media.GetStream().GetParamEditor();
    const auto* const highlight = dynamic_cast<const Stream::HLIParamsEditor*>(params.get());
    if (!highlight) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *highlight->GetFirstInfo().GetData().Tree();
}

/// Gives a highlight segment one button action per button, with the commands of the highlight and the
/// events that the chain kept for the segment.
void RebuildButtons(AVTree& segment, AVTree& highlight, const AVTreeRef& events) {
    DeleteIfPresent(segment, "buttons");
    AVTreeArray& buttons = segment.GetOrAddArray("buttons");
    const std::uint32_t count = ScalarInt(Required(highlight, "buttonCount"));
    AVTreeArray& old_buttons = RequiredArray(highlight, "buttons1");
    for (std::uint32_t i = 0; i < count; ++i) {
        AVTree& button = buttons.AddTree();
        button.SetChild("Command", Required(AsTree(old_buttons.At(i)), "buttonCommand"));
    }
    if (!events.IsArray()) return;
    AVTreeArray& lists = events.AsArray();
    for (std::uint32_t j = 0; j < std::min<std::uint32_t>(lists.Size(), count); ++j) {
        const AVTreeRef list = AsTree(lists.At(j)).Lookup("LirraEvent");
        if (list.IsArray()) AsTree(buttons.At(j)).SetChild("LirraEvent", list);
    }
}

}  // namespace

void MoveHighlightCommands(const ZREditor& project) {
    AVTree& root = *project.Tree();
    std::set<std::string> opened;
    for (AVTreeRef chain_ref : RequiredArray(root, "PGC")) {
        AVTree& chain = AsTree(chain_ref);
        const AVTreeRef menu = chain.Lookup("menu");
        for (AVTreeRef track_ref : RequiredArray(chain, "track")) {
            AVTree& track = AsTree(track_ref);
            if (ScalarText(Required(track, "trackType")) != "HILITE") continue;
            for (AVTreeRef segment_ref : SegmentsOfTrack(track)) {
                AVTree& segment = AsTree(segment_ref);
                const std::string name = ScalarText(Required(segment, "sfReference"));
                const std::uint32_t id = ScalarInt(Required(segment, "streamID"));
                if (opened.insert(name).second) LendOldSessionReference(project, name);
                const BasicSessionFileMgr media = OpenStepStream(project, name, id);
                AVTreeRef events;
                if (menu.IsArray()) events = FirstNamed(menu.AsArray(), segment_ref.Name());
                RebuildButtons(segment, HighlightOf(media), events);
            }
        }
        // Each highlight segment of the chain has taken its events by now.
        if (menu.IsArray()) chain.Delete("menu");
    }
    // The sessions were opened in the old layout; the entries' conversion opens them again.
    SessionFileMgrCache& cache = SessionFileMgrCache::Of(project);
    for (const std::string& name : opened) cache.Remove(name);
}

}  // namespace Deduva::UpgradeSteps
