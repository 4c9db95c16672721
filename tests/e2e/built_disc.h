#pragma once

#include <gmock/gmock.h>

#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/vob_checker.h"

namespace test {

/// Builds a project into an image through the library, and looks at that with programs that we did not write.
class BuiltDisc : public testing::Test {
protected:
    /// Fails the test for a fault in any VOB, and for a complaint of libdvdread about any information file.
    void Build();
    void ExpectRefused(const std::string& reason);

    // A name is that of a file in VIDEO_TS.
    std::string PathOf(const std::string& name) const { return out_ / ("files/VIDEO_TS/" + name); }
    Bytes Read(const std::string& name) const { return ReadFile(PathOf(name)); }
    /// What ffprobe says, one value to a line.
    std::string Probe(const std::string& name, const std::string& options) const;
    /// The file's first sector in the image, as isoinfo lists it.
    std::uint32_t ExtentOf(const std::string& name) const;
    std::string VolumeID() const;

    const ifo_handle_t& Manager() const { return *information_.at(0); }
    const ifo_handle_t& TitleSet(int number) const { return *information_.at(number); }
    /// The VOBs of the set that starts with that file, by their ids.
    const std::map<int, vob::VOB>& VOBs(const std::string& name) const { return vob_sets_.at(name).vobs; }

    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    TempDir out_;
    const std::string image_ = out_ / "disc.iso";

private:
    std::optional<DVDReader> reader_;
    std::vector<const ifo_handle_t*> information_;
    std::map<std::string, vob::VOBSet> vob_sets_;
};

}  // namespace test
