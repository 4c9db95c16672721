/*
 * Checks what the DVD formatter opens for session files and for titles mapped into a session, how
 * taken names are avoided, and how build progress reaches two nested status objects. The stream
 * tests append entries to an image fixture, open them through a formatter and look at the stream
 * or at the session that was filled while copying.
 */
#include <gmock/gmock.h>

#include "build/driver/dvd/dvd_formatter.h"
#include "build/plan/volume_plan.h"
#include "build/udf/image_fixture.h"
#include "core/errors/image_messages.h"
#include "core/errors/mpeg_status.h"
#include "project/filerefs/file_ref.h"
#include "project/root/zr_editor.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/rt_stream.h"
#include "streams/session/session_file_editor.h"
#include "streams/session/stream_info_editor.h"
#include "support/media.h"
#include "support/memory_stream.h"

namespace {

using Formatter = test::ImageFixture;

// Walks one entry through its states: without session data there is no stream, with data but no
// sectors it is an error, and with 3 sectors the stream has 3 * 2,048 = 6,144 bytes. The resource
// fork has no stream even then.
TEST_F(Formatter, ASessionFileFillsExactlyItsSectors) {
    Image::DVDFormatter formatter(nullptr);
    const Image::DirEntry file = Append(Folder("Sources"), "clip.ses");
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Data), nullptr);

    file.GetSessionFile().Tree()->AddLeaf(StringRef("note"), std::string("kept"));
    EXPECT_QK_X(formatter.open_stream(file, false, Image::Fork::Data), msg::kInvalidStreamFile);

    file.SetSectors(3);
    const auto stream = formatter.open_stream(file, false, Image::Fork::Data);
    EXPECT_EQ(stream->read_space(), 3 * kSectorSize);
    EXPECT_TRUE(ReadBinary(*stream)->IsTree());
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Resource), nullptr);
}

/// A disc whose title is the given bytes, to be mapped into an archived session.
class MappedTitle : public test::ImageFixture {
protected:
    // Replaces the source of the title's bytes, so no built disc is needed. With sector headers it
    // delivers one blank sector instead of the title, which lets a test tell which of the two was
    // mapped.
    struct TitleFormatter : Image::DVDFormatter {
        explicit TitleFormatter(const test::Bytes& bytes) : DVDFormatter(nullptr), title(bytes) {}
        ref_ptr<rt_stream> open_own_stream(const Image::DirEntry&, bool with_sector_headers) override {
            return std::make_shared<test::MemoryStream>(
                with_sector_headers ? test::Bytes(kSectorSizeWithHeader) : title);
        }
        const test::Bytes& title;
    };

    // One second of test picture at the given rate. The rate is part of the cached file's name, so
    // clips of different rates do not replace each other.
    static test::Bytes Clip(const std::string& rate) {
        return test::ReadFile(
            test::CachedMedia("mapped_title_" + rate + ".vob",
                              "-f lavfi -i testsrc=s=352x288:d=1:r=" + rate + " -c:v mpeg2video -f dvd"));
    }

    /// The stream stays open, as the map must not wait for its destruction.
    test::Bytes Copy(const test::Bytes& title, bool with_sector_headers = false) {
        const Image::DirEntry vob = Append(Folder("VIDEO_TS"), "VTS_01_1.VOB");
        vob.SetSectors(title.size() / kSectorSize);
        // This path ties the title to the session, which is where the tests look for the map.
        vob.SetMPEGMapPath(session.GetPathName());
        // The formatter is a temporary and gone after this statement, while the stream lives on in
        // the fixture.
        stream = TitleFormatter(title).open_stream(vob, with_sector_headers, Image::Fork::Data);
        test::MemoryStream copy;
        EXPECT_TRUE(copy.copy_from(*stream, title.size()).ok());
        return copy.contents;
    }

    const Image::DirEntry session = Append(Folder("Sources"), "title.ses");
    ref_ptr<rt_stream> stream;
};

TEST_F(MappedTitle, NamesItsFileRelativeToTheSession) {
    const test::Bytes title = Clip("25");
    EXPECT_EQ(Copy(title), title);
    const Stream::StreamFileEditor video = session.GetSessionFile().GetStreamFile(0);
    ASSERT_EQ(video.GetSystemStreamPartCount(), 1u);
    EXPECT_EQ(video.GetFileRef().GetPath(), "../../../VIDEO_TS/VTS_01_1.VOB");
    // The single part ends at the title's last byte, so the whole title is covered.
    EXPECT_EQ(video.GetSystemStreamParts().Front().GetTo(), title.size());
}

// The clip itself can be read; it is the map that rejects its frame rate, and the error must come
// out of the copy instead of being lost.
TEST_F(MappedTitle, FailsTheCopyWhenTheMapCannotBeFinished) {
    EXPECT_QK_X(Copy(Clip("23.976")), mpeg_status::kUnsupportedFrameRate);
}

TEST_F(MappedTitle, IsMappedWithoutTheSectorHeadersOfAMaster) {
    const test::Bytes title = Clip("25");
    // The copy receives the blank sector, yet the session below shows a duration of one second,
    // which can only come from the title read without headers.
    EXPECT_EQ(Copy(title, true), test::Bytes(kSectorSizeWithHeader));
    EXPECT_EQ(session.GetSessionFile().GetStreamFile(0).GetStreamInfo().GetDuration(), 1.0);
}

TEST_F(Formatter, TakenNamesAreNumbered) {
    Append(root, "a.jpg");
    Append(root, "_a001.jpg");
    // Both a.jpg and the first numbered form are taken, so the count goes on to 002. A.jpg differs
    // in case and counts as free.
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("a.jpg", root.GetDirEntryArray()), "_a002.jpg");
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("A.jpg", root.GetDirEntryArray()), "A.jpg");
}

TEST(MainUI, TheWholeBuildShowsInTheParentAndTheStepInTheStatus) {
    AVTreeHolder project;
    CVolumePlan plan(project.get());
    // The first title set has a menu besides its titles and the second has titles only, which
    // makes the three domains counted below.
    plan.AppendVTS("first").GetMenu().GetNavNode().AppendLUNode();
    plan.AppendVTS("second");

    DidedStatus whole;
    DidedStatus step(&whole);
    imageFeedBack feedback(step);
    CMainUI display;
    display.SetFeedback(feedback);

    display.SetPhase(BuildPhase::Planning, &plan);
    display.SetPhase(BuildPhase::PlanningVideo, nullptr);
    display.Progress(0.5);
    // This value lies beyond a full step; the half left over from 0.5 is still what the step must
    // report at the end.
    display.Progress(1.5);
    display.Advance();
    display.Advance();

    // The parent keeps the message of the overall phase, although the later phase has changed that
    // of the step.
    EXPECT_EQ(whole.GetStatusMessage(), u"Planning project...");
    EXPECT_EQ(whole.GetCurrentPosition(), 43);  // Two of three domains.
    EXPECT_EQ(step.GetStatusMessage(), u"Planning project: VIDEO");
    EXPECT_EQ(step.GetPortionRemaining(), 50);
}

}  // namespace
