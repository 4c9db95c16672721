#pragma once

#include <optional>

#include <gmock/gmock.h>

#include "authoring/title_media.h"
#include "dvd/plan/volume_plan.h"
#include "storage/rtstream/rt_stream.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/vob_checker.h"

/// Takes a project through all of planning, and writes the titles of its first title set.
class WrittenTitle : public testing::Test {
protected:
    /// Bare video of half the full width. `options` are ffmpeg's.
    std::string MakeVideo(const std::string& name, bool pal, int frames, const std::string& options,
                          const std::string& source = "testsrc") const;
    /// In stereo, with different noise on each side.
    std::string MakeNoise(const std::string& name, double seconds, const std::string& options) const;
    authoring::TitleMedia Import(const std::string& video, const std::vector<std::string>& audio = {}) const;
    /// Times are seconds.
    static SegmentEditor Play(const TrackEditor& track, const authoring::SourceStream& source, double start,
                              double duration);

    void Plan();
    ref_ptr<rt_stream> Open(bool sector_headers = false) const;
    /// Plans and writes them into `bytes_` and the file `vob_path_`, and has them checked.
    test::vob::VOBSet Write();

    test::CapturedDiagnostics silence_;
    test::AuthoredProject project_;
    std::optional<CVolumePlan> plan_;
    test::Bytes bytes_;
    const std::string vob_path_ = project_.Folder() / "titles.vob";
};

/// Closed groups of that many pictures.
std::string FixedGOPs(int pictures);

/// Reads up to `count` bytes, `step` at a time.
test::Bytes ReadUpTo(rt_stream& stream, std::size_t count, std::size_t step = 1 << 20);
