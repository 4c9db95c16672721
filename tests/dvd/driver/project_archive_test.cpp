/*
 * Archives projects on the discs built from them and checks that the copy can stand in for the
 * original. A project is built with its archive, the image is unpacked, and the copy in Brisol is
 * built again while the original media are moved away; both discs must then have the same video
 * files and play alike. The archived sessions map the VOB files on the disc, so their maps are
 * compared with the address map that libdvdread reads. Further tests cover a title that cannot be
 * archived, a disc without a copy and the placeholders that reserve room for the sessions.
 */
#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "model/image/dir_entry.h"
#include "model/image/image_options.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "schema/deduva/to_do.h"
#include "support/alerts.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/disc.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/mapped_vobus.h"
#include "support/memory_stream.h"
#include "support/shell.h"

namespace {

using std::filesystem::exists;
using testing::HasSubstr;
using testing::Not;

/// The same, as libdvdread reads them from the title set's VOBU address map.
std::vector<std::uint32_t> VOBUsOfTitleSet(const std::string& image) {
    test::DVDReader reader(image);
    const vobu_admap_t& map = *reader.Open(1).vts_vobu_admap;
    // last_byte is the offset of the table's last byte, header included. With 11 and a header of 4
    // bytes, (11 + 1 - 4) / 4 gives two entries.
    const std::size_t count = (map.last_byte + 1 - VOBU_ADMAP_SIZE) / sizeof(std::uint32_t);
    // Copies the entries while the reader that owns the table is still open.
    return {map.vobu_start_sectors, map.vobu_start_sectors + count};
}

/// When the first audio and the first picture of a file are shown, in seconds.
std::pair<double, double> StartTimes(const std::string& file) {
    std::istringstream lines(test::OutputOf(
        "ffprobe -v error -show_entries stream=codec_type,start_time -of csv=p=0 " + test::Quoted(file)));
    // A value of -1 means that no such stream was found. The audio test below also relies on it to
    // keep the first of several tracks.
    double video = -1, audio = -1;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        // Passes over lines that hold no second field.
        if (comma == std::string::npos) continue;
        const double time = std::stod(line.substr(comma + 1));
        if (line.starts_with("video")) video = time;
        if (line.starts_with("audio") && audio < 0) audio = time;
    }
    return {video, audio};
}

std::int64_t SectorsOf(const std::string& path) {
    return static_cast<std::int64_t>(std::filesystem::file_size(path)) / 2048;
}

class ProjectArchive : public testing::Test {
protected:
    // Runs after out and project are constructed, both of which Prepare uses.
    ProjectArchive() { Prepare(project); }

    // Also called for the projects that a test makes itself, so that they share the disc name and
    // the fixture's folder for temporary files.
    void Prepare(test::AuthoredProject& authored) const {
        authored.Root().GetVolInfo().SetDiscName_W(u"FILM");
        authored.Root().SetTempDirectory(FileSpec(out.Path()));
    }

    static void AskForArchive(const test::AuthoredProject& authored, Image::zr_inclusions mode) {
        authored.Root().GetImageScript().GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(
            mode);
    }

    std::string InOutput(const std::string& command) const {
        return test::OutputOf("cd " + test::Quoted(out.Path()) + " && " + command);
    }

    /// Builds the copy that the disc's files hold, without the media that it was first made from.
    void RebuildFromCopy(const test::AuthoredProject& authored, const std::string& copy,
                         const std::string& image) {
        // With the original folder gone from its place, a path that still leads there cannot be
        // opened. The copy is made read-only, like files on a disc. Its name enters the commands
        // unquoted, so it has to be a plain one such as M.
        InOutput("mv " + test::Quoted(authored.Folder().Path()) + " " + test::Quoted(out / "away"));
        InOutput("chmod -R a-w " + copy);
        // Fail keeps a missing archive from being replaced by a new, empty project.
        const authoring::Project archived(FileSpec(out / (copy + "/Brisol/film.dvd")),
                                          authoring::Project::IfMissing::Fail);
        EXPECT_TRUE(archived.Root().IsWriteLocked());
        EXPECT_EQ(archived.Root().GetVersionNumber(), ZREditor::kCurrentVersion);
        EXPECT_TRUE(archived.Root().GetZROverview().GetIsEgg());
        archived.Root().GetToDo().SetHasBeenChecked(true);
        test::Build(archived.Root().GetImageScript(), out / image);
        // Puts the folder back for its owner and makes the copy writable, so that the caller can
        // delete it.
        InOutput("chmod -R u+w " + copy + " && mv away " + test::Quoted(authored.Folder().Path()));
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
};

TEST_F(ProjectArchive, TheCopyOnTheDiscBuildsTheSameDiscWithoutTheOriginalMedia) {
    // One kind of project and what a player shows of it. The default edit does nothing, and edit
    // runs once for each title of the row.
    struct Row {
        const char* name;
        std::vector<test::Clip> titles;
        std::vector<std::string> played;
        std::function<void(const PGCEditor&)> edit = [](const PGCEditor&) {};
        int added_audio = 0;     ///< AC-3 tracks beside the clip's own.
        double audio_delay = 0;  ///< Seconds from the first picture to the first sound.
    };
    const std::vector<Row> rows = {
        {"one title of three chapters", {{.seconds = 3, .aspect = "16:9"}}, {"1.1", "1.2", "1.3", "stop"}},
        {"two titles in one title set", {{.seconds = 2}, {.seconds = 2}}, {"1.1", "2.1", "stop"}},
        {"audio that starts after the picture",
         {{.seconds = 4}},
         {"1.1", "1.2", "1.3", "stop"},
         [](const PGCEditor& title) {
             // Sound covers only the last two of the four seconds, so the gap at the start has to
             // survive in the VOB.
             const SegmentEditor audio = title.GetFirstAudioTrack().GetSegment(0u);
             audio.SetPGCRelativeStartTime(2.0);
             audio.SetPGCRelativePlayTime(2.0);
         },
         0,
         2.0},
        {"a title whose second chapter begins a VOB of its own",
         {{.seconds = 3}},
         {"1.1", "1.2", "1.3", "stop"},
         [](const PGCEditor& title) { title.GetEntryPointArray()[1].SetUserSeamlessFlag(false); }},
        {"two AC-3 tracks beside the clip's",
         {{.seconds = 3}},
         {"1.1", "1.2", "1.3", "stop"},
         [](const PGCEditor&) {},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::AuthoredProject authored;
        Prepare(authored);
        // A single title is cut at 1 and 2 seconds, which gives the chapters 1.1 to 1.3. Rows with
        // two titles have none, hence 1.1 and 2.1.
        const std::vector<double> chapters =
            row.titles.size() == 1 ? std::vector{1.0, 2.0} : std::vector<double>{};
        for (const test::Clip& clip : row.titles) {
            std::vector<std::string> audio;
            for (int track = 0; track < row.added_audio; ++track)
                audio.push_back(test::MakeTone(authored.Folder(), "tone" + std::to_string(track) + ".ac3"));
            // Numbered by the titles so far, clip1.mpg and then clip2.mpg, so the second clip does
            // not overwrite the first.
            const std::string video = test::MakeClip(
                authored.Folder(), "clip" + std::to_string(authored.Root().GetTTCount() + 1) + ".mpg", clip);
            row.edit(authored.AddTitle(video, audio, chapters));
        }
        AskForArchive(authored, Image::zr_inclusions::Project);
        // Compared again after the build, which must not alter the project file although it writes
        // a copy of it.
        const std::string before = test::OutputOf("md5sum " + test::Quoted(authored.Path()));
        {
            // The clock is set for the length of this block, so the year 2031 in the start page
            // can only come from the build.
            const platform::ManualClock clock(
                platform::FromUtcCalendar({.year = 2031, .month = 6, .day = 1}));
            test::Build(authored.Root().GetImageScript(), out / "a.iso");
        }
        EXPECT_EQ(test::OutputOf("md5sum " + test::Quoted(authored.Path())), before);

        InOutput("rm -rf M N && 7z x -tudf -oM a.iso");
        // Our own reader finds the same files, the hidden ones too.
        test::MemoryStream image(test::ReadFile(out / "a.iso"));
        EXPECT_TRUE(test::FilesBelow(test::Mount(COMMON_ALL::VT_UDF, image)) ==
                    test::FilesBelow(FileSpec(out / "M")));
        const std::string start_page = test::ReadTextFile(out / "M/Brisol/ClickMe.htm");
        EXPECT_THAT(start_page, HasSubstr("This DVD carries"));
        EXPECT_THAT(start_page, HasSubstr("2031"));
        EXPECT_THAT(start_page, Not(HasSubstr("~")));
        EXPECT_TRUE(exists(out / "M/Brisol/film.dvd"));
        // Titles of a row share one title set, so a second one must not appear.
        EXPECT_FALSE(exists(out / "M/VIDEO_TS/VTS_02_0.IFO"));
        const std::string session = out / "M/Brisol/Sources/VTS_01_1_VOB/VTS_01_1_VOB.ses";
        // The room for a session is one sector per 200 sectors of VOB, rounded up, plus 8. A VOB
        // of 1000 sectors gets 5 + 8 = 13.
        EXPECT_EQ(SectorsOf(session), (SectorsOf(out / "M/VIDEO_TS/VTS_01_1.VOB") + 199) / 200 + 8);
        EXPECT_THAT(InOutput("isoinfo -f -i a.iso"), HasSubstr("/BRISOL/FILM.DVD;1"));
        // The map in the session must name the same VOBU start sectors as the disc's own
        // navigation.
        EXPECT_EQ(test::MappedVOBUs(session), VOBUsOfTitleSet(out / "a.iso"));
        // Within one AC-3 frame of 32 ms.
        const auto [video, audio] = StartTimes(out / "M/VIDEO_TS/VTS_01_1.VOB");
        EXPECT_NEAR(audio - video, row.audio_delay, 0.032);

        RebuildFromCopy(authored, "M", "b.iso");
        // The second disc comes from the archive alone, and its video files are compared with the
        // first byte by byte.
        InOutput("7z x -tudf -oN b.iso && diff -r M/VIDEO_TS N/VIDEO_TS");
        EXPECT_EQ(InOutput("lsdvd a.iso 2>/dev/null"), InOutput("lsdvd b.iso 2>/dev/null"));
        for (const std::string image : {"a.iso", "b.iso"}) {
            test::DVDPlayer player(out / image);
            EXPECT_EQ(player.Play(8), row.played) << image;
        }
        // Clears the way for the next row, which uses the same names. Write permission comes
        // first, because nothing can be deleted from a read-only folder.
        InOutput("chmod -R u+w M N; rm -rf M N a.iso b.iso");
    }
}

TEST_F(ProjectArchive, ATitleThatEndsOnAStillCannotBeArchived) {
    const PGCEditor title = project.AddTitle({.seconds = 2});
    // A title added without chapters has a single entry point, so a still on it is also the end of
    // the title.
    title.GetEntryPointArray()[0].SetStillTime(5);
    AskForArchive(project, Image::zr_inclusions::Project);
    EXPECT_TRUE(test::ThrowsCode([&] { test::Build(project.Root().GetImageScript(), out / "a.iso"); },
                                 msg::kUnimplemented.code));
}

TEST_F(ProjectArchive, WithoutTheModeTheDiscHasNoCopy) {
    project.AddTitle({.seconds = 1});
    AskForArchive(project, Image::zr_inclusions::None);
    test::Build(project.Root().GetImageScript(), out / "a.iso");
    // The listing of the whole image is searched, so neither the folder nor a file below it may be
    // there.
    EXPECT_THAT(InOutput("7z l a.iso"), Not(HasSubstr("Brisol")));
}

/// Shows the placeholder of each VOB file's archive session, as the formatter enters it.
class ArchiveSessions : public Image::DVDFormatter {
public:
    ArchiveSessions() : DVDFormatter(nullptr) {}
    using DVDFormatter::create_archive_sessions;
};

TEST(ArchiveSessionPlaceholders, HoldAMapOfTheFileAndOfTheFilesThatContinueIt) {
    AVTree project_tree;
    // Project and image live in separate trees, which the editors only refer to; both trees must
    // outlive them.
    const ZREditor project(&project_tree, {});
    AVTree image_tree;
    const Image::ImageScript script(EditorEmbryo::ForRoot(&image_tree));
    const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetProjectSlot();
    const Image::DirEntryArray top = slot.GetDirEntry().GetDirEntryArray();
    // Adds an empty folder and returns its entry, so that calls can be nested as for
    // Brisol/Sources.
    auto folder = [](const Image::DirEntryArray& into, const char* name) {
        const Image::DirEntry entry = into.Append();
        entry.SetFileName(name);
        entry.SetIsDirectory(true);
        return entry;
    };
    const Image::DirEntry video = folder(top, "VIDEO_TS");
    const Image::DirEntry sources = folder(folder(top, "Brisol").GetDirEntryArray(), "Sources");
    // The first file has the full 524,272 sectors of a VOB file, so the second, with the remaining
    // 100, continues it.
    for (const auto& [name, sectors] : {std::pair{"VTS_01_1.VOB", 524'272}, {"VTS_01_2.VOB", 100}}) {
        const Image::DirEntry file = video.GetDirEntryArray().Append();
        file.SetFileName(name);
        file.SetSectors(sectors);
    }

    Image::Formatter::ArchiveNameMap names;
    // Enters the sessions in the image and fills names, which leads from a VOB's file name to its
    // source in the project.
    ArchiveSessions().create_archive_sessions(project, slot, names);
    ASSERT_EQ(names.size(), 2u);
    // Each of the two sessions lies in a folder of its own below Sources, in the order of the VOB
    // files.
    const Image::DirEntry first = sources.GetDirEntryArray().At(0).GetDirEntryArray().At(0);
    const Image::DirEntry second = sources.GetDirEntryArray().At(1).GetDirEntryArray().At(0);
    // By the rule of 200 sectors, 524,272 gives 2,622 + 8 = 2,630, and 100 gives 1 + 8 = 9.
    EXPECT_EQ(first.GetSectors(), 2'630u);
    EXPECT_EQ(second.GetSectors(), 9u);
    EXPECT_EQ(video.GetDirEntryArray().At(0).GetMPEGMapPath(), first.GetPathName());
    // The second file stays without a path, since it is mapped through the session of the first.
    EXPECT_EQ(video.GetDirEntryArray().At(1).GetMPEGMapPath(), "");
    // The path starts at Sources because it is relative to the project file, which lies in Brisol.
    EXPECT_EQ(project.GetSF(names["VTS_01_1.VOB"]).GetSessionFile().GetSessionFileRef().GetPath(),
              "Sources/VTS_01_1_VOB/VTS_01_1_VOB.ses");
}

}  // namespace
