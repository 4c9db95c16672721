#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "core/util/tickler.h"
#include "core/util/unicode.h"
#include "macros/transcoding/default_transcode_params.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/session_fixture.h"
#include "support/shell.h"
#include "transcode/extended_transcode_info.h"

namespace test {

/// Hears what a transcode tells its host, and cancels at a fraction when asked to. It is told only on the
/// thread that made it, as a host expects.
class TranscodeProgress : public TickleImplBase, public ExtendedTranscodeInfo {
public:
    void Tickle() override { Heard(); }
    void Tickle(double fraction) override {
        Heard();
        if (stage == kAudioEncode) sound_fractions.push_back(fraction);
        if (fraction >= cancel_at && (cancel_in.empty() || source == cancel_in) &&
            (!cancel_in_stage || stage == *cancel_in_stage))
            SetCancelled();
    }
    void Message(const std::u16string& text) override {
        Heard();
        messages.push_back(unicode::ConvertWideToByte(text));
    }

    void SetSourceName(const std::u16string& name) override {
        Heard();
        source = unicode::ConvertWideToByte(name);
        calls.push_back("source " + source);
    }
    void SetPassNumber(std::uint32_t pass) override { calls.push_back("pass " + std::to_string(pass)); }
    void SetPassCount(std::uint32_t passes) override { calls.push_back("passes " + std::to_string(passes)); }
    void SetStage(std::int32_t stage_now) override {
        Heard();
        stage = stage_now;
        calls.push_back("stage " + std::to_string(stage));
    }

    std::vector<std::string> messages;
    std::vector<std::string> calls;
    std::vector<double> sound_fractions;  ///< What was told while sound was encoded.
    double cancel_at = 2;
    std::string cancel_in;  ///< The leaf name of the source in whose encode to cancel; any when empty.
    std::optional<std::int32_t> cancel_in_stage;
    std::string source;
    std::int32_t stage = kFinished;
    std::atomic<bool> told_elsewhere = false;  ///< Some call came from another thread.

private:
    void Heard() {
        if (std::this_thread::get_id() != thread_) told_elsewhere = true;
    }

    const std::thread::id thread_ = std::this_thread::get_id();
};

/// A project of one television system whose media are read by the platform decoders.
class TranscodeFixture : public SessionFixture {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }

    explicit TranscodeFixture(bool ntsc = true) {
        project->GetZROverview().SetIsNTSC(ntsc);
        ZevavZR::SetDefaultTranscodeParams(*project);
    }

    /// The streams of the file after it has been imported into the fixture's entry, under `leaf_name` if one
    /// is given.
    std::vector<DVDStream> ImportMedia(const std::string& cached, const std::string& leaf_name = {}) {
        const FileSpec file = Spec(leaf_name.empty() ? FileSpec(cached).LeafName() : leaf_name);
        RunShell("cp " + Quoted(cached) + " " + Quoted(file.FullPath()));
        if (leaf_name.empty()) {
            Import(file);
        } else {
            const std::string stem = FileSpec(leaf_name).BaseName();
            SourceMediaImporter(decoders).Import(file, Spec(stem + "_ses/" + stem + ".ses"), entry);
        }
        BasicSessionFileMgr media(entry, 0);
        std::vector<DVDStream> streams;
        for (std::uint32_t index = 0; index < media.GetStreamCount(); ++index)
            streams.push_back(media.GetStreamByIndex(index));
        return streams;
    }

    /// A folder for results, named like those of a run.
    FileSpec ResultFolder(const std::string& name) {
        RunShell("mkdir -p " + Quoted(Path(name)));
        return Spec(name);
    }

    /// The session of a new entry.
    DVDSession NewResultSession() {
        result_entry = project->AddSF();
        return BasicSessionFileMgr(result_entry, 0).GetSession();
    }

    Stream::MPVEPARAMEditor EncodeParams() const {
        return project->GetTranscodeParams().GetMPEGEncodeParams();
    }

    SFEditor result_entry;
    TranscodeProgress progress;
    Tickler tickler{&progress};
};

}  // namespace test
