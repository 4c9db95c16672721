/*
 * Writes the project to an image, unpacks it, and reads the result back with 7z, libdvdread,
 * ffprobe and isoinfo. Build() has to come first, since the queries look at the image, the
 * unpacked files or the parsed structures that it leaves behind.
 */
#include "e2e/built_disc.h"

#include "support/builds.h"
#include "support/shell.h"

namespace test {

void BuiltDisc::Build() {
    test::Build(root_.GetImageScript(), image_);
    OutputOf("7z x -y -tudf -o" + Quoted(out_ / "files") + " " + Quoted(image_));
    vob_sets_ = vob::ExpectSoundFolder(out_ / "files/VIDEO_TS");

    reader_.emplace(image_);
    // The manager is entry 0, so title set n lands at index n, where TitleSet(n) looks.
    information_ = {&reader_->Open(0)};
    for (int number = 1; number <= Manager().vmgi_mat->vmg_nr_of_title_sets; ++number)
        information_.push_back(&reader_->Open(number));
    EXPECT_EQ(reader_->Complaints(), "");
}

void BuiltDisc::ExpectRefused(const std::string& reason) {
    EXPECT_THAT([&] { Build(); }, testing::ThrowsMessage<std::exception>(testing::HasSubstr(reason)));
}

std::string BuiltDisc::Probe(const std::string& name, const std::string& options) const {
    return OutputOf("ffprobe -v error -of default=nw=1:nk=1 " + options + " " + Quoted(PathOf(name)));
}

std::uint32_t BuiltDisc::ExtentOf(const std::string& name) const {
    const std::string line = OutputOf("isoinfo -l -i " + Quoted(image_) + " | grep -F " + name);
    // The extent follows the bracket; stoul skips the padding before it and stops after its
    // digits.
    return std::stoul(line.substr(line.find('[') + 1));
}

std::string BuiltDisc::VolumeID() const {
    return OutputOf("isoinfo -d -i " + Quoted(image_) + " | sed -n 's/^Volume id: //p' | tr -d '\\n'");
}

}  // namespace test
