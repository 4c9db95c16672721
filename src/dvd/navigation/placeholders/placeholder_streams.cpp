/*
 * Finds or makes the still pictures that stand in for missing video, and answers where they are by
 * session and stream. Both getters go through `FindOrImport`, which searches a session with a
 * fixed name before it makes a file and imports it. The sessions are entered in the project, and
 * that is how a later call finds what an earlier one made.
 */
#include "dvd/navigation/placeholders/placeholder_streams.h"

#include <sstream>

#include "codecs/video_encoder/still_encoder.h"
#include "macros/project/project_folders.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/bmp_file.h"
#include "pixmap/win_pixmap.h"
#include "schema/stream/e_stream_file_type.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "storage/files/file_utilities.h"

namespace {

constexpr char kStillSession[] = "dummy";
constexpr char kBitmapSession[] = "dummyBMP";
constexpr char kBitmapFile[] = "Black.bmp";

constexpr int kStillDepth = 32;

FileSpec EncodeStill(const VideoEncodeAttributes& attributes, const ZREditor& root) {
    std::ostringstream name;
    // The name spells out format and size, so stills that differ in these do not overwrite each
    // other.
    name << attributes << ".mpg";
    const FileSpec file = ZREditorMacros::GetVideoDirectory(root).Lookup(name.str());

    MPEGStillEncoder encoder;
    encoder.videoMode = static_cast<std::int32_t>(attributes.video_format);
    encoder.aspect = static_cast<std::int32_t>(attributes.aspect_ratio);
    encoder.format = static_cast<std::int32_t>(attributes.compression);
    encoder.width = attributes.width;
    encoder.height = attributes.height;
    encoder.progressive = root.GetProjectType() == eProjectType::VCD;
    encoder.Encode(file, WinPIPixmap(attributes.width, attributes.height, kStillDepth));
    return file;
}

FileSpec FindOrWriteBitmap(const ZREditor& root) {
    const FileSpec file = ZREditorMacros::GetVideoDirectory(root).Lookup(kBitmapFile);
    // A file that is already there is returned without being opened.
    if (file.Exists()) return file;

    const PiSize frame = root.GetZROverview().GetFrameSize();
    BitmapInfo info;
    info.width = frame.width;
    info.height = frame.height;
    info.bit_count = 1;
    info.image_size = static_cast<std::uint32_t>(info.width * info.height);
    info.colors_used = info.colors_important = 1;
    // The table has a single entry, so the picture needs no pixel value but 0.
    info.color_table = {PixelColor{0, 0, 0, 0}};

    std::vector<std::uint8_t> packed = PackedDibUtils::WriteInfo(info);
    // `resize` fills the new bytes with zeros, and each zero bit picks entry 0, black. So no pixel
    // has to be drawn.
    packed.resize(packed.size() + info.image_size);
    SetBinaryFileData(file, BmpFileOf(packed));
    return file;
}

// Empty when the stream cannot be opened.
DVDStream TryGetStream(const DVDSession& session, std::uint32_t id) {
    // An error must not end the search in `FindOrImport`, which passes over an empty stream and
    // tries the next.
    try {
        return session.GetStream(id);
    } catch (const std::exception&) {
        return {};
    }
}

// Answers the first stream, in the session's order, that opens and suits. `make_file` runs only
// after the search has failed, so nothing is encoded or written for a request that an existing
// stream meets. The project gets an entry for the session if it has none yet.
PlaceholderRef FindOrImport(const ZREditor& root, const std::string& session_name,
                            Stream::eStreamClassType type, const auto& is_suitable, const auto& make_file) {
    const BasicSessionFileMgr manager(root.FindOrAddSF(session_name), 0);
    const DVDSession& session = manager.GetSession();
    for (const std::uint32_t id : session) {
        const DVDStream stream = TryGetStream(session, id);
        if (!stream.IsEmpty() && is_suitable(stream)) return {session_name, id};
    }
    // The reference names the first of the imported streams.
    return {session_name,
            session.Import(make_file(), Stream::eStreamFileType::Elementary, type).front().ID()};
}

}  // namespace

// A stream suits only when its attributes are equal in full, so stills of several formats can
// share the session.
PlaceholderRef GetDummyStreamRef(const VideoEncodeAttributes& attributes, const ZREditor& root) {
    return FindOrImport(
        root, kStillSession, Stream::eStreamClassStillMPEG,
        [&](const DVDStream& stream) { return VideoEncodeAttributes::Of(stream) == attributes; },
        [&] { return EncodeStill(attributes, root); });
}

// The first stream that opens will do, and its size is not compared.
PlaceholderRef GetDummyBlackBitmapStreamRef(const ZREditor& root) {
    return FindOrImport(
        root, kBitmapSession, Stream::eStreamClassStillBMP, [](const DVDStream&) { return true; },
        [&] { return FindOrWriteBitmap(root); });
}

void RemoveDummySession(const ZREditor& root) {
    for (const char* const name : {kStillSession, kBitmapSession}) {
        // The entry is made on the first request for a still, so a project that needed none has no
        // such session.
        if (root.HasSF(name)) RemoveSessionFromProjectCache(root, name);
    }
}
