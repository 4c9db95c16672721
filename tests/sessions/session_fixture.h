/*
 * Gives each test a project with one empty entry and the means to fill it, either from generated
 * media through the real decoders or from a stub that reports fixed streams for whatever file it
 * gets. Media is written into the work folder and then imported into the entry, with the session's
 * path fixed in advance. Tests can save, reopen or replace the session at that path.
 */
#pragma once

#include <gmock/gmock.h>

#include "decoders/win_decoders.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/dvd_session.h"
#include "sessions/source_media_importer.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/trees.h"

/// Finds a picture and a sound track in every file.
struct MovieProber : MediaProber {
    bool GetFileInfo(const FileSpec&, const Stream::StreamInfoArray& infos) override {
        for (const auto type : {Stream::eStreamClassDVVideo, Stream::eStreamClassAudioWAV}) {
            // IDs count from 1, so an empty array ends up with video as stream 1 and audio as
            // stream 2, each one second long.
            const Stream::StreamInfoEditor info = infos.AddStreamInfo(infos.Size() + 1);
            info.SetFileType(Stream::eStreamFileType::AVI);
            info.SetStreamClassType(type);
            info.SetDuration(1.0);
        }
        return true;
    }
};

/// A project with one entry, in the folder "work" of a temporary folder.
class SessionFixture : public testing::Test {
protected:
    SessionFixture() {
        test::WriteFile(Path("project.zr"), "");
        project->UseStaticStorage(AVTreeNode::kRecursiveStorage);
        project->SetAuthoringScriptSpec(Spec("project.zr"));
        entry = project->AddSF();
    }

    std::string Path(const std::string& name) const { return folder / ("work/" + name); }
    FileSpec Spec(const std::string& name) const { return FileSpec(Path(name)); }
    // Only names the file; a test that needs it on disk has to save the session first.
    FileSpec SessionSpec() const { return Spec("clip_ses/clip.ses"); }

    FileSpec Write(const std::string& name, const test::Bytes& bytes) const {
        test::WriteFile(Path(name), bytes);
        return Spec(name);
    }

    /// Two seconds of picture and tone.
    static test::Bytes Clip(const std::string& name, const std::string& output_options,
                            const char* rate = "25") {
        // The test picture is 720x576 whatever the rate, and the output options choose container,
        // codecs and aspect.
        return test::ReadFile(test::CachedMedia("sessions_" + name,
                                                "-f lavfi -i testsrc=s=720x576:d=2:r=" + std::string(rate) +
                                                    " -f lavfi -i sine=r=48000:d=2 -ac 2 " + output_options));
    }
    static test::Bytes DVDClip() { return Clip("dvd.mpg", "-aspect 4:3 -target pal-dvd"); }

    SourceMediaImporter::Result Import(const FileSpec& file, const Tickler& tickler = {}) {
        return SourceMediaImporter(decoders).Import(file, SessionSpec(), entry, tickler);
    }

    /// Adds two streams that the engine cannot navigate.
    void ImportMovie() {
        MovieProber prober;
        // Three arbitrary bytes will do as a movie, because the prober never looks at the file.
        SourceMediaImporter(prober).Import(Write("movie.avi", {1, 2, 3}), SessionSpec(), entry);
    }

    static std::vector<std::uint32_t> IDs(const DVDSession& session) {
        std::vector<std::uint32_t> ids;
        for (const std::uint32_t id : session) ids.push_back(id);
        return ids;
    }

    test::CapturedDiagnostics diagnostics;
    // Declared before the project, so the folder is destroyed after it and the files outlast the
    // project that names them. The constructor body relies on both being ready.
    test::TempDir folder;
    test::EditedTree<ZREditor> project;
    SFEditor entry;
    CWinDecoders decoders;
};
