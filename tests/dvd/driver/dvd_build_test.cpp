/*
 * Builds small authored DVD projects into images and folders and checks the results with outside
 * tools such as 7z, lsdvd and ffmpeg as well as with the project's own checker. The fixture
 * authors one title and gives each test a script that is a handle into that project, so settings
 * changed on the project take effect in the next build. Most tests build twice in different ways
 * and compare the two trees. The last two stop at the plan and the size report.
 */
#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/sector.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/driver/image.h"
#include "dvd/driver/planning/dvd_volume_planner.h"
#include "dvd/driver/planning/script_plan_loader.h"
#include "dvd/plan/vobu_iterator.h"
#include "dvd/plan/volume_plan.h"
#include "model/image/dir_entry.h"
#include "model/project/settings/vol_info_editor.h"
#include "schema/deduva/to_do.h"
#include "support/alerts.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/shell.h"
#include "support/vob_checker.h"

namespace {

using std::filesystem::exists;
using test::Output;
using testing::AllOf;
using testing::HasSubstr;

class DVDBuild : public testing::Test {
protected:
    // The title lasts four seconds with a chapter mark at two, which gives the two chapters and
    // the length that lsdvd is expected to print. The disc name becomes the folder FILM in folder
    // builds.
    DVDBuild() {
        project.AddTitle({.seconds = 4}, {2.0});
        project.Root().GetVolInfo().SetDiscName_W(u"FILM");
        project.Root().SetTempDirectory(FileSpec(out.Path()));
    }

    std::string InOutput(const std::string& command) {
        return test::OutputOf("cd " + test::Quoted(out.Path()) + " && " + command);
    }

    std::string ProjectWithoutScript() {
        // Works on a copy, so the clearing does not reach the project under test. The script and
        // the counters are removed because a build may change them; the rest has to stay equal.
        const BuildProject copy(project.Root());
        copy.Editor().GetImageScript().Clear();
        copy.Editor().GetUniqueCounts().Clear();
        return (std::ostringstream() << *copy.Editor().Tree()).str();
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir out;
    test::AuthoredProject project;
    const Image::ImageScript script = project.Root().GetImageScript();
};

TEST_F(DVDBuild, ImageAndFolderHoldTheSourceAndLeaveTheProjectAlone) {
    // The jump into another title set makes the build rewrite commands and add menus.
    project.AddTitle({.aspect = "16:9"});
    // Taken after the second title is added, so only changes made by the builds can make a
    // difference.
    const std::string before = ProjectWithoutScript();
    test::Build(script, out / "film.iso");
    test::Build(script, out / "folder", Output::Folder);
    EXPECT_EQ(ProjectWithoutScript(), before);
    EXPECT_EQ(project.Root().GetAuthoringScriptSpec().FullPath(), project.Path());

    // Diff shows that both kinds of output hold the same files, and AUDIO_TS is tested by itself
    // because diff is given only VIDEO_TS.
    InOutput(
        "7z x -oimage film.iso && diff -r image/VIDEO_TS folder/FILM/VIDEO_TS && test -d "
        "folder/FILM/AUDIO_TS");
    // The BUP files are backups and have to match their IFO files byte for byte.
    InOutput("cd image/VIDEO_TS && cmp VIDEO_TS.IFO VIDEO_TS.BUP && cmp VTS_01_0.IFO VTS_01_0.BUP");
    for (const std::string disc : {"film.iso", "folder/FILM"}) {
        EXPECT_THAT(InOutput("lsdvd " + disc), HasSubstr("Title: 01, Length: 00:00:04.000 Chapters: 02"));
    }
    const std::string vob = out / "image/VIDEO_TS/VTS_01_1.VOB";
    const std::string clip = project.Folder() / "clip1.mpg";
    // Copying the stream without encoding it again lets the bytes be compared: multiplexing may
    // repack the video, but must not alter it.
    const std::string video = "-map 0:v -c copy -f mpeg2video";
    EXPECT_TRUE(test::FfmpegOutput(vob, video) == test::FfmpegOutput(clip, video));
    const std::string audio = "-map 0:a -c copy -f ac3";
    EXPECT_TRUE(test::FfmpegOutput(vob, audio) == test::FfmpegOutput(clip, audio));

    EXPECT_THAT(test::ReadTextFile(out / "folder/build.log"),
                AllOf(HasSubstr("LEAVING NAVULATION PHASE"), HasSubstr("END OF JOB")));
}

TEST_F(DVDBuild, ASavedProjectIsBuiltFromItsFileWithItsRomFolder) {
    test::WriteFile(out / "rom/notes.txt", "notes");
    project.Root().GetVolInfo().SetDVDROMPath(out / "rom");
    // Saved before the name changes, so FILM in the output proves that the build read the file and
    // not the project in memory.
    project.Save();
    project.Root().GetVolInfo().SetDiscName_W(u"UNSAVED");

    const Image::ImageFolders sources = script.GetImageSource().GetImageFolders();
    sources.GetProjectSlot().SetFile(FileSpec(project.Path()), {});
    // The ROM folder becomes part of the disc during the build, but must not stay behind in the
    // script as one more source.
    const std::uint32_t source_count = sources.Size();
    test::Build(script, out.Path(), Output::Folder);

    EXPECT_TRUE(exists(out / "FILM/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_EQ(test::ReadTextFile(out / "FILM/notes.txt"), "notes");
    EXPECT_EQ(sources.Size(), source_count);
}

TEST_F(DVDBuild, NothingIsDeletedOrBuiltWithoutConsent) {
    // One destination is a plain file where a folder is needed, the other already has a VOB in its
    // VIDEO_TS.
    test::WriteFile(out / "file", "kept");
    test::WriteFile(out / "folder/FILM/VIDEO_TS/VTS_09_1.VOB", "kept");
    for (const char* destination : {"file", "folder"}) {
        EXPECT_QK_X(test::Build(script, out / destination, Output::Folder), msg::kUserCancel);
    }
    // One word from each of the two files shows that the refused builds removed neither.
    EXPECT_EQ(InOutput("cat file folder/FILM/VIDEO_TS/*"), "keptkept");

    // The destination is free this time, so the question comes from the violation count alone.
    project.Root().GetToDo().SetViolationCount(1);
    EXPECT_QK_X(test::Build(script, out / "film.iso"), msg::kUserCancel);
    EXPECT_FALSE(exists(out / "film.iso"));

    const test::AnsweredAlerts alerts(AlertAnswer::Accept);
    for (const char* destination : {"file", "folder"}) test::Build(script, out / destination, Output::Folder);
    // Two builds with two questions each: one about what is in the way, one about the violation
    // count, which is still 1.
    EXPECT_EQ(alerts.shown.size(), 4u);
    // The two trees can only be equal if the old VTS_09_1.VOB is gone from the second.
    InOutput("diff -r file/FILM folder/FILM");
}

TEST_F(DVDBuild, TheDiscNameCannotLeadOutOfTheDestination) {
    const test::AnsweredAlerts alerts(AlertAnswer::Accept);
    test::WriteFile(out / "VIDEO_TS/marker", "kept");
    // Used as it stands, this name would turn folder/../VIDEO_TS into the VIDEO_TS beside the
    // destination, where the marker lies. It becomes an underscore instead.
    project.Root().GetVolInfo().SetDiscName_W(u"..");
    test::Build(script, out / "folder", Output::Folder);
    EXPECT_EQ(InOutput("ls VIDEO_TS"), "marker\n");
    EXPECT_TRUE(exists(out / "folder/_/VIDEO_TS/VIDEO_TS.IFO"));
}

TEST_F(DVDBuild, ACancelInTheMiddleOfAVOBThrowsAndThePlanCanBeBuiltAgain) {
    struct Status : test::CancellingStatus {
        using CancellingStatus::CancellingStatus;
        void ThrowIfCancelling() override {
            // The same status object serves both builds, so the flag has to switch the cancelling
            // off before the second one passes the same position.
            if (armed) CancellingStatus::ThrowIfCancelling();
        }
        bool armed = true;
    } status(320 * kSectorSize);
    test::SetSink(script, out / "film.iso", Output::ImageFile);
    Image::image image(script, &status);
    image.plan();
    image.make_media_ready();
    EXPECT_QK_X(image.build(), msg::kUserCancel);
    // The failed build is abandoned before the target is prepared again; the plan is kept and not
    // made a second time.
    image.abort();

    status.armed = false;
    image.make_media_ready();
    image.build();
    // A build from scratch gives the reference, so anything that the cancelled run had left in the
    // plan would show as a difference.
    test::Build(script, out / "folder", Output::Folder);
    InOutput("7z x -oimage film.iso && diff -r image/VIDEO_TS folder/FILM/VIDEO_TS");
}

TEST_F(DVDBuild, AWriteLockedProjectIsBuiltWithoutWritingBesideIt) {
    project.AddTitle();  // The jump to it takes a placeholder, which has to be stored somewhere.
    std::filesystem::permissions(project.Path(), std::filesystem::perms::owner_read);
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetFile(FileSpec(project.Path()), {});
    const std::string list_project = "find " + test::Quoted(project.Folder().Path()) + " | sort";
    // The listing covers the whole project folder, so a placeholder or temporary file stored
    // beside the project would be noticed.
    const std::string before = test::OutputOf(list_project);

    test::Build(script, out.Path(), Output::Folder);
    test::vob::ExpectSoundFolder(out / "FILM/VIDEO_TS");
    // This is the menu VOB of the first title set, which shows that the placeholder did reach the
    // disc.
    EXPECT_TRUE(exists(out / "FILM/VIDEO_TS/VTS_01_0.VOB"));
    EXPECT_EQ(test::OutputOf(list_project), before);
}

TEST_F(DVDBuild, OnlyTheDiscsOwnFilesKeepTheSectorHeadersOfAnEncryptedImage) {
    const test::Bytes notes = test::RandomBytes(5000);
    test::WriteFile(out / "rom/notes.bin", notes);
    project.Root().GetVolInfo().SetDVDROMPath(out / "rom");
    // Built before encryption is switched on, so that it can serve as the reference for the image
    // with headers.
    test::Build(script, out / "plain.iso");
    project.Root().GetVolInfo().SetDiscEncryptionStatus(DDPMasterDefs::eDiscEncryptionStatus::Encrypted);
    test::Build(script, out / "master.iso");
    test::Build(script, out / "folder", Output::Folder);

    const test::Bytes master = test::ReadFile(out / "master.iso");
    // Both images must have the same number of sectors; only the size of each sector differs.
    ASSERT_EQ(master.size() / kSectorSizeWithHeader, test::ReadFile(out / "plain.iso").size() / kSectorSize);
    test::Bytes stripped;
    for (auto end = master.begin(); end != master.end();) {
        end += kSectorSizeWithHeader;
        // The header comes first in each sector, so the last kSectorSize bytes are the data. For
        // sectors of 2054 bytes, the first 6 are dropped.
        stripped.insert(stripped.end(), end - kSectorSize, end);
    }
    test::WriteFile(out / "stripped.iso", stripped);
    InOutput("7z x -oplain plain.iso && 7z x -ostripped stripped.iso && diff -r plain stripped");

    const test::Bytes vob = test::ReadFile(out / "folder/FILM/VIDEO_TS/VTS_01_1.VOB");
    // In a folder the VOB keeps its headers, while the ROM file compared below must equal its
    // source byte for byte.
    EXPECT_EQ(vob.size() / kSectorSizeWithHeader,
              std::filesystem::file_size(out / "plain/VIDEO_TS/VTS_01_1.VOB") / kSectorSize);
    EXPECT_EQ(test::ReadFile(out / "folder/FILM/notes.bin"), notes);
}

TEST_F(DVDBuild, ATitleTakenFromItsOwnDiscIsPreservedVOBUForVOBU) {
    test::Build(script, out.Path(), Output::Folder);
    const std::string vob = out / "FILM/VIDEO_TS/VTS_01_1.VOB";
    test::AuthoredProject edited;
    // The chapter mark is set at two seconds again, so the cells can fall where they did in the
    // first build.
    edited.AddTitle(vob, {}, {2.0});

    const BuildProject copy(edited.Root());
    CVolumePlan plan(copy.Editor().Tree());
    ScriptPlanLoader(plan).Load(false);
    DVDVolumePlanner planner(plan, nullptr);
    // The blocks are planned first, with the source's VIDEO_TS folder at hand; PlanVolume then
    // lays out the volume from them.
    planner.PlanBlocks(out / "FILM/VIDEO_TS");
    planner.PlanVolume();

    CVNode& kept = *plan.GetVTSNodes().front().GetTitle().GetVOBS().ListVNodes().front();
    ASSERT_TRUE(kept.IsPreserved()) << diagnostics.Text();
    VOBUIterator planned(kept);
    const test::vob::VOBSet written = test::vob::ExpectSound(test::ReadFile(vob));
    for (const test::vob::VOBU& vobu : written.vobs.at(1).vobus) {
        ASSERT_FALSE(planned.AtEnd());
        // Each VOBU in the file must have its counterpart in the plan, at the same sector and in
        // the same cell, so the two are stepped through together.
        EXPECT_EQ(planned->GetLBN(), vobu.sector);
        EXPECT_EQ(planned->GetCellID(), vobu.dsi.dsi_gi.vobu_c_idn);
        ++planned;
    }
    // Each pack fills one sector, so the planned packs times the sector size must give the exact
    // length of the file.
    EXPECT_EQ(kept.GetVOBS().GetPackCount() * kSectorSize, std::filesystem::file_size(vob));
}

TEST_F(DVDBuild, SizesAreReportedWithoutMultiplexing) {
    const BuildProject copy(project.Root());
    const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetProjectSlot();
    // Writes its table to the diagnostics and fills in the slot's directory entries, so sizes can
    // be read from the script although no VOB was made.
    Image::DVDFormatter(nullptr).report_sizes(copy.Editor(), slot);

    EXPECT_THAT(diagnostics.Text(),
                testing::ContainsRegex("VTS_TT_VOBS 0 +[1-9][0-9]+\nTotal: +[0-9]+\nTotal.FS: "));
    EXPECT_GT(slot.GetDirEntry().FindByPath("/VIDEO_TS/VTS_01_1.VOB").GetSectors(), 0u);
}

}  // namespace
