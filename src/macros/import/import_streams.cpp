/*
 * Adds a file's streams to a session, then parses them one after another under a status line that
 * shows the shortened path. The session is saved once, after the last stream, so an exception
 * while parsing leaves before the save.
 */
#include "macros/import/import_streams.h"

#include "core/errors/project_file_messages.h"
#include "core/util/path_strings.h"
#include "feedback/error_message_finder.h"
#include "sessions/dvd_session.h"

using namespace Stream;

namespace {

constexpr std::size_t kLongestShownPath = 45;

std::string StatusLabel(eStreamClassType type) {
    const CErrorMessageFinder messages;
    switch (type) {
        case eStreamClassMPEGVideo:
        case eStreamClassMPVEncoder:
        case eStreamClassMPEGMap: return messages.GenerateMsgErrStrLS(msg::kImportingVideo);
        case eStreamClassStill:
        case eStreamClassStillMPEG: return messages.GenerateMsgErrStrLS(msg::kImportingStill);
        case eStreamClassAudioWAV:
        case eStreamClassAudioPCM:
        case eStreamClassAudioMPEG:
        case eStreamClassAudioAC3:
        case eStreamClassAudioAIFF: return messages.GenerateMsgErrStrLS(msg::kImportingAudio);
        // Other classes have no label, so the status line then shows the path alone.
        default: return {};
    }
}

}  // namespace

std::list<DVDStream> ZREditorMacros::Import(const DVDSession& session, const FileSpec& file,
                                            eStreamFileType file_type, eStreamClassType class_type,
                                            const Tickler& tickler) {
    std::list<DVDStream> streams = session.Import(file, file_type, class_type, tickler);
    for (const DVDStream& stream : streams) {
        tickler.Message(StatusLabel(class_type) + ShortenWithEllipsis(file.FullPath(), kLongestShownPath));
        // Progress is a fraction of the current stream, so 50 of 200 reports 0.25 and the next
        // stream starts over. A total of zero is skipped, as it cannot be divided by. The return
        // value passes on a cancel.
        stream.ParseMedia([&](std::uint64_t done, std::uint64_t total) {
            if (total > 0) tickler.Tickle(static_cast<double>(done) / static_cast<double>(total));
            return tickler.IsCancelled();
        });
    }
    session.Save();
    return streams;
}
