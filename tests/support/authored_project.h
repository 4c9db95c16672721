#pragma once

#include <string>
#include <vector>

#include "authoring/project.h"
#include "model/project/pgc/pgc_editor.h"
#include "support/files.h"

namespace test {

/// A legal DVD program stream of a test picture and a tone, with 15 pictures to a group, two of every three
/// of them B.
struct Clip {
    bool pal = true;
    double seconds = 2;
    std::string aspect = "4:3";
    std::string audio = "-c:a ac3 -b:a 192k -ac 2";  ///< ffmpeg's options; "-an" for none.
    std::string format = "dvd";                      ///< "mpeg2video", with "-an", for bare video.
    /// Groups of pictures that refer to no picture before them, so that each picture of a cell can be
    /// decoded from the cell's first sector.
    bool closed_groups = false;
};

// These put a file that ffmpeg makes into `folder`, and return its path.
std::string MakeClip(const TempDir& folder, const std::string& name, const Clip& clip = {});
/// Stereo at 48 kHz, in the format that the name's extension stands for.
std::string MakeTone(const TempDir& folder, const std::string& name, double seconds = 2);

/// The project "film.zr" in a folder of its own, authored as `deduva add` does it. With one title it can be
/// built, once its image script has a sink.
///
///     test::AuthoredProject project;
///     const PGCEditor title = project.AddTitle(test::Clip{.seconds = 10}, {3.0, 6.0});
class AuthoredProject {
public:
    AuthoredProject();

    const TempDir& Folder() const { return folder_; }
    std::string Path() const { return folder_ / "film.zr"; }
    const ZREditor& Root() const { return project_.Root(); }

    // Both save the project. Chapters are seconds.
    /// The clip of title N becomes the file "clipN.mpg" in the project's folder.
    PGCEditor AddTitle(const Clip& clip = {}, const std::vector<double>& chapters = {});
    PGCEditor AddTitle(const std::string& video, const std::vector<std::string>& audio,
                       const std::vector<double>& chapters = {});

    void Save() { project_.Save(); }

private:
    TempDir folder_;
    authoring::Project project_;
};

}  // namespace test
