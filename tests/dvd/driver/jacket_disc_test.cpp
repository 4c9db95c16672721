/*
 * Builds complete discs with a jacket picture and examines them with outside tools. SetPicture
 * renders a picture, imports it as a source and makes it the project's jacket; a build then turns
 * it into three MPEG stills in JACKET_P. The stills are checked for their names in both file
 * systems, their size, time stamp and colours. Refused builds are covered too, for a blocked
 * folder and for a picture that no longer decodes.
 */
#include <array>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "core/errors/build_messages.h"
#include "core/errors/image_messages.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using test::Bytes;
using testing::HasSubstr;

// Four flat quadrants, so that a picture put upside down or mirrored shows.
constexpr char kQuadrants[] =
    "color=s=720x480,format=rgb24,geq=r='if(lt(X,360),200,40)':g='if(lt(Y,240),180,50)':b='if(lt(X,360),"
    "if(lt(Y,240),30,220),120)'";

using Means = std::array<std::array<double, 3>, 4>;

// The mean colour of the middle half of each quadrant of an RGB picture.
Means QuadrantMeans(const Bytes& rgb, int width, int height) {
    // The sums start from these zeros, and the quadrants are numbered top left, top right, bottom
    // left, bottom right.
    Means means{};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // In a picture of 720 by 480, quadrant 3 is sampled from left 360 + 90 = 450 and top 240 +
        // 60 = 300, over 180 by 120 pixels. The margin keeps the blurred borders between the
        // quadrants out of the mean.
        const int left = (quadrant % 2) * width / 2 + width / 8;
        const int top = (quadrant / 2) * height / 2 + height / 8;
        double count = 0;
        for (int y = top; y < top + height / 4; ++y) {
            for (int x = left; x < left + width / 4; ++x) {
                // Expects three bytes per pixel and rows without padding, as ffmpeg's rawvideo
                // output gives them.
                for (int c = 0; c < 3; ++c) means[quadrant][c] += rgb[(y * width + x) * 3 + c];
                ++count;
            }
        }
        for (double& mean : means[quadrant]) mean /= count;
    }
    return means;
}

class JacketDisc : public testing::Test {
protected:
    // Call this before the build. The picture goes through the normal import, and the jacket
    // reference then names the first imported entry and its first video stream; at(0) throws if
    // the import gave nothing.
    void SetPicture(const std::string& source, const std::string& name = "jacket.png") {
        const std::string path = project.Folder() / name;
        test::OutputOf("ffmpeg -loglevel error -y -f lavfi -i " + test::Quoted(source) + " -frames:v 1 " +
                       test::Quoted(path));
        CWinDecoders decoders;
        const std::vector<SFEditor> entries = ImportSourceFile(
            project.Root(), FileSpec(path), {}, SourceMediaImporter(decoders), Tickler(), kNoCompanions);
        const auto reference = project.Root().GetJacketPicture();
        reference.SetSFRef(entries.at(0).Name());
        reference.SetStreamID(entries.at(0).GetFirstVideoStreamID());
    }

    // The command reaches the shell unquoted, so pipes and wildcards in it work.
    std::string InOutput(const std::string& command) const {
        return test::OutputOf("cd " + test::Quoted(out.Path()) + " && " + command);
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
    // Taken from project, so it has to stay declared after it.
    const Image::ImageScript script = project.Root().GetImageScript();
};

TEST_F(JacketDisc, CarriesThreeSizesOfThePictureInItsJacketFolder) {
    project.AddTitle({.pal = false});
    SetPicture(kQuadrants);
    test::Build(script, out / "film.iso");

    const char* names[] = {"J00___5L.MP2", "J00___5M.MP2", "J00___5S.MP2"};
    const std::string listing = InOutput("isoinfo -l -i film.iso");
    for (const char* name : names) EXPECT_THAT(listing, HasSubstr(name)) << listing;
    // The ISO 9660 tree is counted here and the UDF tree below, as a player may read either one.
    EXPECT_THAT(InOutput("isoinfo -f -i film.iso | grep -c '^/JACKET_P/'"), "3\n");
    EXPECT_THAT(InOutput("7z l -tudf film.iso | grep -c 'JACKET_P/J00___5[LMS].MP2'"), "3\n");

    InOutput("7z x -y -ojacket film.iso JACKET_P");
    // In the order of names, since one index goes through both.
    const std::array<std::array<int, 2>, 3> sizes{{{720, 480}, {176, 112}, {96, 64}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string file = out / ("jacket/JACKET_P/" + std::string(names[i]));
        EXPECT_EQ(std::filesystem::file_size(file) % 2048, 0u);
        const std::string probe = test::OutputOf(
            "ffprobe -v error -f mpeg -count_frames -show_entries "
            "stream=codec_name,width,height,nb_read_frames:format=start_time -of default=nw=1 " +
            test::Quoted(file));
        const auto [width, height] = sizes[i];
        // One string with all three lines also ties the size to the MPEG-2 stream.
        EXPECT_THAT(probe, HasSubstr("codec_name=mpeg2video\nwidth=" + std::to_string(width) +
                                     "\nheight=" + std::to_string(height)));
        EXPECT_THAT(probe, HasSubstr("nb_read_frames=1"));
        // The stamp is 83,003 ticks of the 90 kHz clock: 83,003 / 90,000 = 0.922256.
        EXPECT_THAT(probe, HasSubstr("start_time=0.922256"));

        // The reference takes the way through YUV that the decoded picture takes back to RGB.
        const Means expected = QuadrantMeans(
            test::FfmpegOutput(project.Folder() / "jacket.png",
                               "-vf scale=" + std::to_string(width) + ":" + std::to_string(height) +
                                   ",format=yuv420p -f rawvideo -pix_fmt rgb24"),
            width, height);
        const Means decoded =
            QuadrantMeans(test::FfmpegOutput(file, "-f rawvideo -pix_fmt rgb24"), width, height);
        // In the smallest picture a quadrant's chroma is 24 by 16 samples, and the encoder's chroma filter
        // reaches a little further into it than ffmpeg's.
        const double tolerance = width < 100 ? 4.0 : 3.0;
        for (int q = 0; q < 4; ++q) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(decoded[q][c], expected[q][c], tolerance) << q << " " << c;
        }
    }
}

TEST_F(JacketDisc, APALDiscTakesThePALNamesAndSizesAndDropsEarlierPictures) {
    project.AddTitle({.pal = true});
    SetPicture("color=c=0x3060C0:s=720x576");
    const std::string jackets = project.Root().GetWorkingDirectory().FullPath() + "/JACKET_P";
    // A still of the other standard in the working folder would end up on the disc if the build
    // did not clear it away.
    test::WriteFile(jackets + "/J00___5L.MP2", "left from an NTSC build");
    test::Build(script, out / "folder", test::Output::Folder);

    // The wildcard has to match a single folder, because ls puts headings above the names when it
    // lists several.
    EXPECT_EQ(InOutput("ls folder/*/JACKET_P"), "J00___6L.MP2\nJ00___6M.MP2\nJ00___6S.MP2\n");
    const std::string probe = InOutput(
        "for f in folder/*/JACKET_P/*; do ffprobe -v error -f mpeg -show_entries "
        "stream=height:format=start_time "
        "-of default=nw=1:nk=1 $f; done");
    // Heights in the order L, M, S, as the shell sorts the names. The PAL stamp is 83,600 / 90,000
    // = 0.928889.
    EXPECT_EQ(probe, "576\n0.928889\n144\n0.928889\n80\n0.928889\n");
}

TEST_F(JacketDisc, RefusesAJacketFolderThatIsAFileAndASourceWithoutPictures) {
    project.AddTitle({.pal = false});
    SetPicture(kQuadrants);
    const std::string jackets = project.Root().GetWorkingDirectory().FullPath() + "/JACKET_P";
    // A file in the place of the folder keeps the folder from being created.
    test::WriteFile(jackets, "not a folder");
    EXPECT_QK_X(test::Build(script, out / "film.iso"), msg::kCannotCreateWorkingDirectory);
    // Cleared so that the second build gets as far as the picture.
    std::filesystem::remove(jackets);

    // A picture that decodes to nothing: the PNG's bytes cut short after its import.
    const std::string png = project.Folder() / "jacket.png";
    // Forty bytes keep the PNG's signature and header chunk, 8 + 25 bytes, but no pixel data.
    std::filesystem::resize_file(png, 40);
    EXPECT_QK_X(test::Build(script, out / "film.iso"), msg::kInvalidStreamFile);
    // The failed build must not leave a still behind that a later one could pick up.
    EXPECT_FALSE(std::filesystem::exists(jackets + "/J00___5L.MP2"));
}

}  // namespace
