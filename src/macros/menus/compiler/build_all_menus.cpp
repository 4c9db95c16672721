#include "macros/menus/compiler/build_all_menus.h"

#include <algorithm>
#include <compare>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/editors/tree_holder.h"
#include "core/errors/cancel_exception.h"
#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_kinds.h"
#include "core/util/path_strings.h"
#include "feedback/dided_status_tickler.h"
#include "macros/menus/arrival_buttons.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/compiler/menu_sources.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/streams/legacy/encoder_settings_editors.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/processors.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_base_stream.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/transcode_jobs.h"

namespace Deduva {
namespace {

// The user operations that a menu forbids: the previous- and next-program searches, the scans and pause.
constexpr std::uint32_t kMenuProhibitedOperations[] = {6, 7, 8, 9, 19};

// A DVD menu plays these as they are; any other audio becomes 16-bit stereo PCM at 48 kHz.
constexpr std::uint32_t kMenuAudioRate = 48'000;
constexpr std::uint32_t kMenuAudioBits = 16;
constexpr std::uint32_t kMenuAudioChannels = 2;
constexpr std::uint32_t kConvertedStreamID = 1;

using MenuTable = std::map<std::string, PGCEditor>;

bool PlaysMenus(const ZREditor& project, const PGCEditor& pgc, MenuTable& menus) {
    bool marked = false;
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            const std::string name = segment.GetSegmentStreamRef().GetSFRef();
            if (name.empty() || !project.HasSF(name) || !project.GetSF(name).GetIsMenu()) continue;
            menus.insert_or_assign(name, pgc);
            marked = true;
        }
    }
    return marked;
}

bool IsInMenuForm(const Stream::StreamInfoEditor& info) {
    return info.GetSampleRate() == kMenuAudioRate && info.GetSampleSize() == kMenuAudioBits &&
           info.GetNumChannels() == kMenuAudioChannels;
}

// Linear PCM of another class that is in that form already, as the conversion of an earlier build is, plays
// as it is too, unless its file has changed since it was described.
bool KeepsItsAudio(const ZREditor& project, const SegmentEditor& segment) {
    const Stream::eStreamClassType type = segment.GetStreamClassType();
    if (type == Stream::eStreamClassAudioAC3 || type == Stream::eStreamClassAudioPCM) return true;
    if (AudioCodingOf(type) != TrackType::PCM) return false;
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    const BasicSessionFileMgr source(project, played.GetSFRef(), played.GetStreamID());
    const DVDStream& stream = source.GetStream();
    return IsInMenuForm(stream.GetStreamInfo()) && !stream.Base().NeedsUpdate();
}

// What a menu plays of a stream.
struct PlayedSpan {
    std::string entry;
    std::uint32_t stream_id = 0;
    double start = 0;
    double play_time = 0;

    auto operator<=>(const PlayedSpan&) const = default;
};

PlayedSpan SpanOf(const SegmentEditor& segment) {
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    return {played.GetSFRef(), played.GetStreamID(), segment.GetESRelativeStart(),
            segment.GetPGCRelativePlayTime()};
}

struct Conversion {
    std::string entry;
    Stream::eStreamClassType type = Stream::eStreamClassUnknown;
};

// Menus that play the same span, as the pages of a chapter menu do, share its conversion.
using Conversions = std::map<PlayedSpan, Conversion>;

/// A new entry of the project, saved in a folder of its own; on failure there is neither.
Conversion ConvertMenuAudio(const ZREditor& project, const PlayedSpan& span, const Tickler& progress) {
    BasicSessionFileMgr source(project, span.entry, span.stream_id);
    const DVDStream& stream = source.GetStream();

    const FileSpec folder = TranscodeUtilities::MakeUniqueSubfolder(
        ZREditorMacros::GetTranscodesDirectory(project), stream.GetFile().LeafName());
    const SFEditor entry = project.AddSF();
    const std::string entry_name = entry.Name();
    try {
        BasicSessionFileMgr converted(entry, 0);
        const DVDSession& session = converted.GetSession();

        const AVTreeHolder scratch;
        const TranscodeParamsEditor params(EditorEmbryo::ForRoot(scratch.get()));
        params.CopyContents(project.GetTranscodeParams().Node());
        const auto audio = params.GetAudioEncodeParams<Stream::AudioEncParamsEditor>();
        audio.SetAudioSamplingRate(kMenuAudioRate);
        audio.SetAudioBitsPerChannel(kMenuAudioBits);
        audio.SetAudioChannels(kMenuAudioChannels);
        audio.SetAudioFormat(eAudioSelector::PCM);
        audio.SetPCMFormat(ePCMAudioFormat::PassThrough);

        TranscodeUtilities::TranscodeAudioStream(stream, session, folder, audio, span.start,
                                                 span.start + span.play_time, progress);
        session.SaveAs(folder.Lookup(MakeSessionFileName(folder.LeafName())));
        converted.SetStream(kConvertedStreamID);
        return {entry_name, converted.GetStream().ClassType()};
    } catch (...) {
        project.RemoveSessionFile(entry_name);
        folder.DeleteFolderAndContents();
        throw;
    }
}

/// The conversion is made and saved before the segment is pointed at it, so that a failure or a cancel
/// loses none of the menu's audio.
void PlayConvertedAudio(const ZREditor& project, const SegmentEditor& segment, Conversions& conversions,
                        const Tickler& progress) {
    const PlayedSpan span = SpanOf(segment);
    auto found = conversions.find(span);
    if (found == conversions.end())
        found = conversions.emplace(span, ConvertMenuAudio(project, span, progress)).first;
    const Conversion& conversion = found->second;

    const StreamRefEditor played = segment.GetSegmentStreamRef();
    played.SetSFRef(conversion.entry);
    played.SetStreamID(kConvertedStreamID);
    segment.SetESRelativeStart(0.0);
    segment.SetPGCRelativePlayTime(span.play_time);
    segment.SetStreamClassType(conversion.type);
}

void PrepareMenuPGC(const ZREditor& project, const PGCEditor& pgc, Conversions& conversions,
                    const Tickler& progress) {
    for (const std::uint32_t operation : kMenuProhibitedOperations) pgc.SetUOPProhibited(operation, true);

    // A Video CD's menus carry the audio that its tracks can.
    if (project.GetProjectType() != eProjectType::DVD) return;
    const TrackEditor audio = pgc.GetFirstAudioTrack();
    if (!audio.IsValid()) return;
    const SegmentEditor segment = audio.GetFirstSegment();
    if (!segment.IsValid() || KeepsItsAudio(project, segment)) return;
    PlayConvertedAudio(project, segment, conversions, progress);
}

/// A menu whose pictures are being encoded, while the menus after it are drawn.
struct StartedMenu {
    std::unique_ptr<MenuCompiler> compiler;
    MenuCompiler::Started started;  ///< Let go first: it waits for the encodings, which use the compiler's.
};

/// Each menu is drawn in turn on this thread, and finished in turn, but its pictures are encoded beside the
/// drawing of the next few. What is said of them, their progress and their errors come in the order of the
/// menus, as when each is compiled whole before the next: a failure is the first menu's that meets one, said
/// once, and a later menu's failure while it is waiting is dropped. A cancel lets every waiting menu go
/// unfinished, for the build keeps none of them then.
void CompileInTurn(const ZREditor& project, const MenuTable& menus, DidedStatusTickler& status) {
    // The encodings of each waiting menu take a processor, and this thread another.
    const auto most_waiting = static_cast<std::size_t>(std::max(platform::UsableProcessors() - 1, 1));
    std::deque<StartedMenu> waiting;
    std::int64_t compiled = 0;
    // A menu that fails as it finishes has left the queue; the menus after it are let go unfinished.
    const auto finish_first = [&] {
        status.UpdateDidedStatus();
        status.ThrowIfCancelling();
        StartedMenu first = std::move(waiting.front());
        waiting.pop_front();
        first.compiler->Finish(first.started);
        status.SetCurrentPosition(++compiled);
    };
    for (const auto& [name, pgc] : menus) {
        try {
            status.UpdateDidedStatus();
            status.ThrowIfCancelling();
            auto compiler = std::make_unique<MenuCompiler>(pgc, project.GetSF(name).GetMenuEditor());
            MenuCompiler::Started started = compiler->Start();
            waiting.push_back({std::move(compiler), std::move(started)});
        } catch (const CancelException&) {
            throw;
        } catch (...) {
            // The menus before this failure or cancel are finished first; a failure of theirs is said
            // instead.
            while (!waiting.empty()) finish_first();
            throw;
        }
        if (waiting.size() > most_waiting) finish_first();
    }
    while (!waiting.empty()) finish_first();
}

}  // namespace

void BuildAllMenus(const ZREditor& project, const Tickler& progress) {
    BuildAllMenus(project, progress, [](const PGCEditor&, const MenuCore::MenuEditor&) { return true; });
}

void BuildAllMenus(const ZREditor& project, const Tickler& progress, const MenuChoice& wanted) {
    DidedStatusTickler status(progress);
    status.SetStatusMessage(msg::kBuildingMenus);
    if (!project.IsValid()) QK_X::Throw(msg::kNotInitialized);

    MenuTable menus;
    Conversions conversions;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (PlaysMenus(project, pgc, menus)) PrepareMenuPGC(project, pgc, conversions, progress);
    }
    // The buttons copy their commands as they are compiled.
    SetArrivalButtons(project);

    std::erase_if(menus, [&](const auto& entry) {
        return !wanted(entry.second, project.GetSF(entry.first).GetMenuEditor());
    });
    status.SetTotalSize(static_cast<std::int64_t>(menus.size()));
    CompileInTurn(project, menus, status);
    // A menu shows others in miniature, so what each was made from is known when all are compiled.
    MenuSourceFiles files;
    for (const auto& [name, pgc] : menus) NoteMenuCompiled(pgc, project.GetSF(name).GetMenuEditor(), files);
}

}  // namespace Deduva
