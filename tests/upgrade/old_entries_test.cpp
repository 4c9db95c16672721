/*
 * Checks how ConvertOldSessionEntries turns the session entries of a version-8 project into
 * present ones. Depending on the entry's type and contents, its descriptions become stream files
 * of a session, stay as they are, or the entry ends up without a session. The second test uses
 * real files and a folder without write permission to follow where a converted session is put.
 * Results are read back through the present editors, and the raw nodes are inspected to see that
 * old data is gone.
 */
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "macros/project/project_folders.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/dvd_session.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/trees.h"
#include "upgrade/steps/upgrade_steps.h"

namespace {

using namespace Deduva::UpgradeSteps;

// A child that is absent and one that is an empty tree both count as having no children, so the
// tests do not depend on whether the conversion deletes a node or only empties it.
bool HasChildren(AVTree& entry, const char* name) {
    const AVTreeRef child = entry.Lookup(name);
    return child.IsTree() && child.AsTree().Size() > 0;
}

TEST(OldSessionEntries, TheProjectsDescriptionsBecomeStreamFilesAndOtherKindsKeepTheirNodes) {
    // The three entries take different ways through the conversion: described has SFType 2 and no
    // session file, kept has SFType 3, and menu has SFType 1 with a reference to a session file
    // that is not on disk. In hexadecimal, the stream types 262147 and 196609 are 0x40003 and
    // 0x30001.
    AVTree root = test::ParseTree(R"({ VersionNumber = 8; sessionFiles = {
        described = { SFType = 2; streamDescriptions = {
            ID_1 = { id = 7; Name = "picture"; size = 1000; sizeStart = 0.5;
                     SourceFileRef = { version = 2; Path = "clip.m2v"; };
                     SourceMediaInfo = {
                         BasicParams = { StreamType = 262147; Duration = 2.5; BitRate = 5000000; SrcModificationDate = 77; };
                         VideoParams = { FrameRate = 25.0; FrameRect = { right = 720; bottom = 576; };
                                         SrcMPEGVideoParams = { TVSystem = 1; AspectRatio = 2; ProgSeq = true; UserData = "u"; }; }; }; };
            ID_2 = { id = 8; SourceMediaInfo = { BasicParams = { StreamType = 196609; Duration = 2.0; };
                                                 AudioParams = { SampleRate = 48000; NumChannels = 2; }; }; }; }; };
        kept = { SFType = 3; streamDescriptions = { ID_1 = { id = 1; }; }; };
        menu = { SFType = 1; SessionFileRef = { version = 2; Path = "menu.ses"; }; menu = {}; }; }; })");
    const ZREditor project(&root, {});
    ConvertOldSessionEntries(project);

    const SFEditor described = project.GetSF("described");
    EXPECT_EQ(described.GetSFType(), SFType::ProjectMedia);
    const Stream::SessionFileEditor session = described.GetSessionFile();
    EXPECT_EQ(session.GetCurrentVersion(), Stream::SessionFileEditor::kCurrentVersion);
    ASSERT_EQ(session.GetStreamFileCount(), 2u);
    // Streams keep their old id, so the description with id 7 is found under 7 and not under its
    // position.
    const Stream::StreamInfoEditor video = session.GetStreamByID(7).GetStreamInfoEditor();
    EXPECT_EQ(video.GetName(), "picture");
    EXPECT_EQ(video.GetSize(), 1000u);
    EXPECT_EQ(video.GetsizeStart(), 0.5);
    EXPECT_EQ(video.GetDuration(), 2.5);
    EXPECT_EQ(video.GetBitRate(), 5000000u);
    // The old SrcModificationDate is read back under another name, as the asset's modification
    // date.
    EXPECT_EQ(video.GetAssetModDate(), 77u);
    EXPECT_EQ(video.GetFrameRate(), 25.0);
    EXPECT_EQ(video.GetTVSystem(), static_cast<eVideoFormatType>(1));
    EXPECT_EQ(video.GetAspectRatio(), eAspectRatioType::Wide);
    EXPECT_TRUE(video.GetProgSeq());
    EXPECT_EQ(video.GetUserData(), "u");
    EXPECT_EQ(session.GetStreamByID(7).GetFileRef().GetPath(), "clip.m2v");
    // 0x30001 is no family with fields of its own.
    const Stream::StreamInfoEditor other = session.GetStreamByID(8).GetStreamInfoEditor();
    // Duration belongs to the basic fields and is carried over for a stream of any type. The 48000
    // in AudioParams is not taken for this type, so the sample rate reads 0.
    EXPECT_EQ(other.GetDuration(), 2.0);
    EXPECT_EQ(other.GetSampleRate(), 0u);
    // Once the session holds the streams, the old descriptions must not remain beside it as a
    // second record of the same data.
    EXPECT_FALSE(HasChildren(*described.Tree(), "streamDescriptions"));

    EXPECT_EQ(project.GetSF("kept").GetSFType(), SFType::ArchivedSlideshow);
    EXPECT_TRUE(HasChildren(*project.GetSF("kept").Tree(), "streamDescriptions"));

    // A menu that no program chain shows gets no session.
    const SFEditor menu = project.GetSF("menu");
    EXPECT_EQ(menu.GetSFType(), SFType::Menu);
    EXPECT_FALSE(HasChildren(*menu.Tree(), "SessionFileRef"));
    EXPECT_FALSE(menu.GetSessionFile().HasSessionFileRef());
}

// A folder of the same name that the sources folder holds already is left as it is: the session goes to a
// new folder beside it.
TEST(OldSessionEntries, ASessionThatCannotBeWrittenInPlaceGoesToTheSourcesFolder) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "its folder's name taken" : "its folder's name free");
        const test::CapturedDiagnostics diagnostics;
        const test::TempDir folder;
        const std::string old_session = R"({ CurrentVersion = 5; LastUniqueID = 1; StreamInfoArray = [
        StreamInfo = { StreamType = 3; UniqueID = 1;
            StreamFile = { SystemStreamParts = [ SystemStreamPart = { File = { version = 2; Path = "tone.ac3"; }; To = 900; } ]; }; } ]; })";
        test::WriteFile(folder / "tone_ses/tone.ses", old_session);
        // Without write permission on the folder, no new file can be made in it, which keeps the
        // converted session from being written beside the old one.
        test::OutputOf("chmod a-w " + test::Quoted(folder / "tone_ses"));

        AVTree root = test::ParseTree(R"({ VersionNumber = 8; sessionFiles = { sf = { SFType = 0;
        SessionFileRef = { version = 2; Path = "tone_ses/tone.ses"; };
        streamDescriptions = { ID_1 = { id = 1; }; }; }; }; })");
        const ZREditor project(&root, {});
        // The project gets its place on disk first, because the sources folder is looked up from
        // it and the session's relative path, tone_ses/tone.ses, has to be resolved.
        project.SetAuthoringScriptSpec(FileSpec(folder / "film.zr"));
        const FileSpec sources = ZREditorMacros::LookupSourceDirectory(project);
        const std::string others = sources.Lookup("tone_ses").Lookup("tone.ses").FullPath();
        if (taken) test::WriteFile(others, "another project's");
        ConvertOldSessionEntries(project);
        // Write permission comes back before the checks, so that the temporary folder can be
        // removed even when one of them fails.
        test::OutputOf("chmod u+w " + test::Quoted(folder / "tone_ses"));

        EXPECT_EQ(test::ReadTextFile(folder / "tone_ses/tone.ses"), old_session);
        const SFEditor entry = project.GetSF("sf");
        EXPECT_FALSE(HasChildren(*entry.Tree(), "SessionFileRef"));
        EXPECT_FALSE(HasChildren(*entry.Tree(), "streamDescriptions"));
        const FileSpec moved = DVDSession(entry).GetSessionFileSpec();
        // Two steps up from the file is the sources folder: the session lies in a folder of its
        // own, as in tone_ses/tone.ses, and never directly among the sources.
        EXPECT_EQ(moved.Parent().Parent().FullPath(), sources.FullPath());
        EXPECT_EQ(moved.LeafName(), "tone.ses");
        if (taken) {
            // The pattern must match the whole name, so the new folder is tone_ses, a hyphen and
            // at least one digit. The file in the folder that was there first keeps its text.
            EXPECT_THAT(moved.Parent().LeafName(), testing::MatchesRegex("tone_ses-[0-9]+"));
            EXPECT_EQ(test::ReadTextFile(others), "another project's");
        } else {
            EXPECT_EQ(moved.Parent().LeafName(), "tone_ses");
        }
        EXPECT_EQ(DVDSession(entry).GetSessionFile().GetCurrentVersion(),
                  Stream::SessionFileEditor::kCurrentVersion);
    }
}

}  // namespace
