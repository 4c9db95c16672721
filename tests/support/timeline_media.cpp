/*
 * Describes the test media as ffmpeg arguments, lays them out in a small edited timeline and
 * fetches single pictures for comparison.
 */
#include "support/timeline_media.h"

#include "support/media.h"
#include "support/shell.h"
#include "support/xtl_writer.h"

namespace test::timeline {

std::string MovingPictures() {
    return CachedMedia("timeline_testsrc2.mkv",
                       "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v mpeg4 -q:v 2 -g 12");
}

std::string CountingPictures() {
    return CachedMedia("timeline_testsrc.mkv",
                       "-f lavfi -i testsrc=size=320x240:rate=25 -t 3 -c:v mpeg4 -q:v 2 -g 12");
}

std::string Tone() {
    return CachedMedia("timeline_tone.wav",
                       "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 -ac 2 -c:a pcm_s16le");
}

std::string EditedTimeline(const TempDir& folder) {
    XtlGroup pictures;
    // Each clip gives its start and end on the timeline, then where it starts in its medium: the
    // last one shows 1.0 to 1.5 s of its source during 2.5 to 3.0 s.
    pictures.clips = {{MovingPictures(), 0.0, 1.0, 0.0},
                      {CountingPictures(), 1.0, 2.0, 0.5},
                      {MovingPictures(), 2.5, 3.0, 1.0}};
    XtlGroup sound;
    sound.video = false;
    sound.clips = {{Tone(), 0.5, 1.5, 0.25}};
    const std::string path = folder / "edit.xtl";
    WriteFile(path, XtlDocument({pictures, sound}));
    return path;
}

Bytes FfmpegPicture(const std::string& path, int index) {
    // The backslash keeps ffmpeg from reading the comma as the end of the filter, and the quoting
    // keeps the shell from taking the backslash: index 3 gives select=eq(n\,3).
    return FfmpegOutput(path, "-vf " + Quoted("select=eq(n\\," + std::to_string(index) + ")") +
                                  " -frames:v 1 -f rawvideo -pix_fmt bgra");
}

}  // namespace test::timeline
