/*
 * Checks how the DVD formatter opens the files of an image for reading, and how names are made
 * unique and progress is shown. A session file is served from its tree and filled up to its
 * sectors; a VOB passes through unchanged while a map of it is written into the session entry that
 * its map path names. Test formatters replace open_own_stream, so the VOB's bytes come from memory
 * and the inherited open_stream does the mapping. The tests copy a VOB to its end first and read
 * the session afterwards.
 */
#include <gmock/gmock.h>

#include "core/errors/image_messages.h"
#include "core/errors/mpeg_status.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/plan/volume_plan.h"
#include "dvd/udf/image_fixture.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/rt_stream.h"
#include "support/media.h"
#include "support/memory_stream.h"

namespace {

using Formatter = test::ImageFixture;

TEST_F(Formatter, ASessionFileFillsExactlyItsSectors) {
    Image::DVDFormatter formatter(nullptr);
    const Image::DirEntry file = Append(Folder("Sources"), "clip.ses");
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Data), nullptr);

    // The entry now has content but still no sector count, which is an error and not the plain
    // null of an entry without content.
    file.GetSessionFile().Tree()->AddLeaf(StringRef("note"), std::string("kept"));
    EXPECT_QK_X(formatter.open_stream(file, false, Image::Fork::Data), msg::kInvalidStreamFile);

    // Three sectors are more than this one leaf needs. The stream still reports all of them, and
    // the filling must not keep ReadBinary from parsing the tree.
    file.SetSectors(3);
    const auto stream = formatter.open_stream(file, false, Image::Fork::Data);
    EXPECT_EQ(stream->read_space(), 3 * kSectorSize);
    EXPECT_TRUE(ReadBinary(*stream)->IsTree());
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Resource), nullptr);
}

/// A disc whose title is the given bytes, to be mapped into an archived session.
class MappedTitle : public test::ImageFixture {
protected:
    // Supplies the bytes and leaves the mapping to DVDFormatter. It holds title by reference, so
    // the caller's bytes must outlive it.
    struct TitleFormatter : Image::DVDFormatter {
        explicit TitleFormatter(const test::Bytes& bytes) : DVDFormatter(nullptr), title(bytes) {}
        ref_ptr<rt_stream> open_own_stream(const Image::DirEntry&, bool with_sector_headers) override {
            // One zeroed sector serves as the variant with headers, so a test can tell which of
            // the two streams was copied.
            return std::make_shared<test::MemoryStream>(
                with_sector_headers ? test::Bytes(kSectorSizeWithHeader) : title);
        }
        const test::Bytes& title;
    };

    // The rate is part of the cached file's name, as clips of different rates would otherwise
    // share one file.
    static test::Bytes Clip(const std::string& rate) {
        return test::ReadFile(
            test::CachedMedia("mapped_title_" + rate + ".vob",
                              "-f lavfi -i testsrc=s=352x288:d=1:r=" + rate + " -c:v mpeg2video -f dvd"));
    }

    /// The stream stays open, as the map must not wait for its destruction.
    test::Bytes Copy(const test::Bytes& title, bool with_sector_headers = false) {
        const Image::DirEntry vob = Append(Folder("VIDEO_TS"), "VTS_01_1.VOB");
        vob.SetSectors(title.size() / kSectorSize);
        vob.SetMPEGMapPath(session.GetPathName());
        // The formatter ends with this statement while the stream is read below and kept in the
        // fixture, so the stream has to manage without it.
        stream = TitleFormatter(title).open_stream(vob, with_sector_headers, Image::Fork::Data);
        test::MemoryStream copy;
        // The size is an upper limit: the variant with headers ends after one sector, and the copy
        // must succeed all the same.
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
    // Three steps up are what a session in the archive's layout, Brisol/Sources/VTS_01_1_VOB,
    // needs to reach the top of the disc.
    EXPECT_EQ(video.GetFileRef().GetPath(), "../../../VIDEO_TS/VTS_01_1.VOB");
    EXPECT_EQ(video.GetSystemStreamParts().Front().GetTo(), title.size());
}

TEST_F(MappedTitle, FailsTheCopyWhenTheMapCannotBeFinished) {
    // The error has to come out of open_stream or copy_from, since the stream is still open when
    // Copy returns.
    EXPECT_QK_X(Copy(Clip("23.976")), mpeg_status::kUnsupportedFrameRate);
}

TEST_F(MappedTitle, IsMappedWithoutTheSectorHeadersOfAMaster) {
    const test::Bytes title = Clip("25");
    // The reader gets the sector with its header, yet the duration below is that of the plain
    // title: 25 frames at 25 per second.
    EXPECT_EQ(Copy(title, true), test::Bytes(kSectorSizeWithHeader));
    EXPECT_EQ(session.GetSessionFile().GetStreamFile(0).GetStreamInfo().GetDuration(), 1.0);
}

/// A title too large for one VOB file: its second file goes on through the first one's map, and the map's
/// stream keeps the ID that the archived project plays it by.
TEST_F(MappedTitle, GoesOnThroughTheFilesThatContinueItAndKeepsItsArchivedID) {
    // Serves the two halves by file name from its own copies. Its entry in archived_streams_ gives
    // the first file's video the ID 5.
    struct SplitFormatter : Image::DVDFormatter {
        SplitFormatter(const test::Bytes& first, const test::Bytes& second)
            : DVDFormatter(nullptr), parts{first, second} {
            // The clip has no navigation packs, which would number its VOB.
            archived_streams_["VTS_01_1.VOB"] = {{.vob_id = 0, .video = true, .unique_id = 5}};
        }
        ref_ptr<rt_stream> open_own_stream(const Image::DirEntry& entry, bool) override {
            return std::make_shared<test::MemoryStream>(parts[entry.GetFileName() == "VTS_01_1.VOB" ? 0 : 1]);
        }
        test::Bytes parts[2];
    };
    const test::Bytes title = Clip("25");
    // Halves the count of sectors before multiplying, so the cut falls on a sector boundary: 7
    // sectors are split into 3 and 4.
    const std::size_t split = title.size() / kSectorSize / 2 * kSectorSize;
    const test::Bytes first(title.begin(), title.begin() + split), second(title.begin() + split, title.end());
    SplitFormatter formatter(first, second);

    const Image::DirEntry folder = Folder("VIDEO_TS");
    const Image::DirEntry vob1 = Append(folder, "VTS_01_1.VOB");
    vob1.SetSectors(first.size() / kSectorSize);
    vob1.SetMPEGMapPath(session.GetPathName());
    const Image::DirEntry vob2 = Append(folder, "VTS_01_2.VOB");
    vob2.SetSectors(second.size() / kSectorSize);
    // One formatter opens both files in this order, because vob2 has no map path of its own and
    // continues the map begun for vob1.
    for (const auto& [entry, bytes] : {std::pair{vob1, &first}, std::pair{vob2, &second}}) {
        const auto file = formatter.open_stream(entry, false, Image::Fork::Data);
        test::MemoryStream copy;
        EXPECT_TRUE(copy.copy_from(*file, bytes->size()).ok());
        EXPECT_TRUE(copy.contents == *bytes);
    }

    const Stream::SessionFileEditor mapped = session.GetSessionFile();
    ASSERT_EQ(mapped.GetStreamFileCount(), 1u);
    const Stream::StreamFileEditor video = mapped.GetStreamFile(0);
    EXPECT_EQ(video.GetStreamInfo().GetUniqueID(), 5u);
    EXPECT_EQ(mapped.GetLastUniqueID(), 5u);
    // A full second is reached only if the pictures of the second file joined the map of the
    // first.
    EXPECT_EQ(video.GetStreamInfo().GetDuration(), 1.0);
    ASSERT_EQ(video.GetSystemStreamPartCount(), 2u);
    EXPECT_EQ(FileRef(video.GetSystemStreamParts().Get(1).GetFile()).GetPath(),
              "../../../VIDEO_TS/VTS_01_2.VOB");
}

TEST_F(Formatter, TakenNamesAreNumbered) {
    Append(root, "a.jpg");
    Append(root, "_a001.jpg");
    // The first numbered candidate, _a001.jpg, is taken as well, so the count goes on to 002.
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("a.jpg", root.GetDirEntryArray()), "_a002.jpg");
    // Names are compared with regard to case: "a.jpg" does not occupy "A.jpg".
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("A.jpg", root.GetDirEntryArray()), "A.jpg");
}

TEST(MainUI, TheWholeBuildShowsInTheParentAndTheStepInTheStatus) {
    AVTreeHolder project;
    CVolumePlan plan(project.get());
    // With a language unit in its menu, the first title set counts for two domains, menu and
    // title; the second adds one.
    plan.AppendVTS("first").GetMenu().GetNavNode().AppendLUNode();
    plan.AppendVTS("second");

    DidedStatus whole;
    DidedStatus step(&whole);
    imageFeedBack feedback(step);
    CMainUI display;
    display.SetFeedback(feedback);

    display.SetPhase(BuildPhase::Planning, &plan);
    // No plan comes with this phase, so the number of domains has to be remembered from the phase
    // before.
    display.SetPhase(BuildPhase::PlanningVideo, nullptr);
    display.Progress(0.5);
    // A fraction above 1 is ignored: the step still has 50 left at the end, as it had after 0.5.
    display.Progress(1.5);
    display.Advance();
    display.Advance();

    EXPECT_EQ(whole.GetStatusMessage(), u"Planning project...");
    EXPECT_EQ(whole.GetCurrentPosition(), 43);  // Two of three domains.
    EXPECT_EQ(step.GetStatusMessage(), u"Planning project: VIDEO");
    EXPECT_EQ(step.GetPortionRemaining(), 50);
}

}  // namespace
