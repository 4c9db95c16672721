/*
 * Makes test media by filling in ffmpeg command lines, and builds a project on disk from them. The
 * clip overload of AddTitle makes its file first and hands the path to the other overload, which
 * imports the media, adds the title and saves, so the project file holds each title as soon as the
 * call returns.
 */
#include "support/authored_project.h"

#include "authoring/add_title.h"
#include "core/util/string_printf.h"
#include "support/errors.h"
#include "support/media.h"

namespace test {

std::string MakeClip(const TempDir& folder, const std::string& name, const Clip& clip) {
    // The huge scene-change threshold keeps the encoder from starting extra groups at picture
    // changes. The options after -target override what it sets.
    return CopyOfMedia(
        folder, name,
        StringPrintf("-f lavfi -i testsrc=%s:d=%g -f lavfi -i sine=r=48000:d=%g -target %s-dvd "
                     "-aspect %s -g 15 -bf 2 -sc_threshold 1000000000 -b:v 1500k%s %s -f %s",
                     clip.pal ? "s=720x576:r=25" : "s=720x480:r=30000/1001", clip.seconds, clip.seconds,
                     clip.pal ? "pal" : "ntsc", clip.aspect.c_str(),
                     clip.closed_groups ? " -flags +cgop" : "", clip.audio.c_str(), clip.format.c_str()));
}

std::string MakeTone(const TempDir& folder, const std::string& name, double seconds) {
    return CopyOfMedia(folder, name, StringPrintf("-f lavfi -i sine=f=660:r=48000:d=%g -ac 2", seconds));
}

AuthoredProject::AuthoredProject() : project_(FileSpec(Path()), authoring::Project::IfMissing::Create) {}

PGCEditor AuthoredProject::AddTitle(const Clip& clip, const std::vector<double>& chapters) {
    // The count is taken before the title exists, hence the + 1: the first clip is clip1.mpg.
    return AddTitle(MakeClip(folder_, StringPrintf("clip%u.mpg", Root().GetTTCount() + 1), clip), {},
                    chapters);
}

PGCEditor AuthoredProject::AddTitle(const std::string& video, const std::vector<std::string>& audio,
                                    const std::vector<double>& chapters) {
    const CapturedDiagnostics quiet;
    const std::vector<FileSpec> audio_files(audio.begin(), audio.end());
    const PGCEditor title =
        authoring::AddTitle(Root(), authoring::ImportTitleMedia(Root(), FileSpec(video), audio_files, {}),
                            chapters)
            .title;
    Save();
    return title;
}

}  // namespace test
