/*
 * Checks the two formatter steps that archive a slideshow. One rewrites a program chain so that
 * its slides and sound refer to streams of an archive session; the other places the original
 * pictures in folders of the image and points the project at them. Both do their work by editing
 * trees, so each test builds a small project, calls the step and reads the result back through the
 * same kind of editors. The editors are handles, and the trees under them must outlive them.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/editors/tree_holder.h"
#include "core/tree/av_tree.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/driver/formatter/formatter.h"
#include "macros/pgc/still_times.h"
#include "model/image/dir_entry.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/slide_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/slideshow.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

// The using declaration makes the inherited function callable from the tests. It is called without
// an object.
struct Archiver : Image::Formatter {
    using Formatter::archive_slideshow_pgc;
};

// The key under which the name map lists the archive session; the step looks the session up by it.
constexpr char kKey[] = "VTS_01_1.VOB";
constexpr std::uint32_t kPictureID = 2;

/// A slideshow of three slides with sound that starts half a second in; the first and the last slide have
/// the picture that they were made from.
ZREditor MakeRoot(AVTree& tree, AVTree& undo_store) {
    // The undo store is a tree of its own. The editor returned refers to both trees, so the caller
    // must keep them alive.
    const ZREditor root(&tree, AVUndo::AVUndoAccessor(&undo_store));
    root.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    return root;
}

struct Slideshow {
    Slideshow() {
        // The length of a still comes from the project, so the times below are multiples of it and
        // not fixed numbers.
        still_ = ZevavMacroUtils::GetStillVideoDuration(root_);
        // Gives the picture a stream class of its own, by which a slide that shows it can be
        // recognised later.
        pictures_.AddStream(kPictureID).GetStreamInfo().SetStreamClassType(Stream::eStreamClassStillJPEG);
        pgc_.SetUserPlayTime(3 * still_);
        // One entry point for each slide, three in all, so that a reduction to one can be seen.
        for (int i = 0; i < 3; ++i) pgc_.InsertEntryPoint(i).SetPGCRelativeTime(i * still_);
        const TrackEditor video = pgc_.AddTrack(ETrackType::Video);
        for (int i = 0; i < 3; ++i) {
            const SegmentEditor segment = video.InsertSegment(i * still_);
            segment.SetPGCRelativePlayTime(still_);
            // The slide starts out playing stream 7 of "transcoded". The archive's streams are 1
            // and 2, so a slide left alone can be told from one that was rewritten.
            segment.GetSegmentStreamRef().SetSFRef("transcoded");
            segment.GetSegmentStreamRef().SetStreamID(7);
            const SlideEditor slide = segment.GetSlide();
            slide.GetLastSlide().SetDuration(still_);
            // The rotation and the date are not zero, so that resetting them is visible.
            slide.GetCurrentSlide().SetRotation(90);
            slide.GetCurrentSlide().SetModDate(5);
            slide.GetTranscodedStream().SetSFRef("transcoded");
            slide.GetTranscodedStream().SetStreamID(7);
            // The middle slide has no original picture, so it has nothing to show when pictures
            // are kept.
            if (i != 1) {
                slide.GetOriginalStream().SetSFRef(pictures_.Name());
                slide.GetOriginalStream().SetStreamID(kPictureID);
            }
        }
        // Starts at 0.5 and runs to the end of the chain, hence the half second taken off its
        // length.
        const SegmentEditor sound = pgc_.AddTrack(ETrackType::Audio).InsertSegment(0.5);
        sound.SetPGCRelativePlayTime(3 * still_ - 0.5);
    }

    SegmentEditor Slide(std::uint32_t index) const { return pgc_.GetFirstVideoTrack().GetSegment(index); }

    test::CapturedDiagnostics silence_;
    // Both trees are declared before the editors made from them, and `root_` before the session
    // and chain editors that it creates. Members are initialised in this order.
    AVTree undo_store_;
    AVTree tree_;
    const ZREditor root_ = MakeRoot(tree_, undo_store_);
    double still_ = 0;
    const SFEditor archive_ = root_.AddSF();
    const SFEditor pictures_ = root_.AddSF();
    const PGCEditor pgc_ = root_.AddNewPGC();
};

// Every slide plays the archive's stream from where it showed on the chain's timeline, unless the pictures
// are kept: then each slide that has its picture shows it, as it was.
TEST(ArchivedSlideshow, EachSlidePlaysTheArchiveOrItsOwnPictureKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "pictures kept" : "pictures not kept");
        const Slideshow show;
        show.pgc_.GetSlideshow().SetArchiveSlides(keep);
        std::uint32_t count = 0;
        // The last argument is updated in place: it starts at 0 and is 1 after one archived chain.
        Archiver::archive_slideshow_pgc(show.root_, show.pgc_, kKey, {{kKey, show.archive_.Name()}}, count);

        EXPECT_EQ(count, 1u);
        EXPECT_EQ(show.pgc_.GetSlideshow().GetCanArchiveSlides(), keep);
        // The three entry points become one, whether the pictures are kept or not.
        EXPECT_EQ(show.pgc_.GetEntryPointArray().Size(), 1u);
        // The archive session began without streams; the step itself adds them.
        EXPECT_TRUE(show.archive_.HasStreamID(1));
        for (std::uint32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const SegmentEditor segment = show.Slide(i);
            const SlideEditor slide = segment.GetSlide();
            // With pictures kept, slides 0 and 2 show their own and slide 1, having none, stays on
            // stream 7. Without, both flags are false and all three slides play stream 1 of the
            // archive.
            const bool own_picture = keep && i != 1;
            const bool untouched = keep && i == 1;
            // Each segment now lasts as long as the whole chain, three stills, and no longer just
            // its own one.
            EXPECT_EQ(segment.GetSegmentDuration(), 3 * show.still_);
            EXPECT_EQ(segment.GetSegmentStreamRef().GetSFRef(), own_picture ? show.pictures_.Name()
                                                                : untouched ? "transcoded"
                                                                            : show.archive_.Name());
            EXPECT_EQ(segment.GetSegmentStreamRef().GetStreamID(), own_picture ? kPictureID
                                                                   : untouched ? 7
                                                                               : 1);
            if (own_picture) {
                EXPECT_EQ(segment.GetStreamClassType(), Stream::eStreamClassStillJPEG);
            }
            // The slide's time sits in one of two places. Playing the archive, slide 2 starts 2
            // stills into the stream and at 0 on the chain; kept as a picture, it starts at 0 in
            // its stream and 2 stills into the chain.
            EXPECT_EQ(segment.GetESRelativeStart(), keep ? 0 : i * show.still_);
            EXPECT_EQ(segment.GetPGCRelativeStartTime(), keep ? i * show.still_ : 0);
            // The original reference is emptied once it is used or no longer needed; the slide
            // left untouched is exempt from this check.
            EXPECT_TRUE(slide.GetOriginalStream().GetSFRef().empty() || untouched);
            // A kept picture still needs its rotation, while a slide that plays the archive loses
            // it. The date is cleared in both cases.
            EXPECT_EQ(slide.GetCurrentSlide().GetRotation(), keep ? 90u : 0u);
            EXPECT_EQ(slide.GetCurrentSlide().GetModDate(), 0u);
            // The slide's transcoded reference moves to the archive in both cases, even for slide
            // 1, whose segment still names the old session.
            EXPECT_EQ(slide.GetTranscodedStream().GetSFRef(), show.archive_.Name());
            EXPECT_EQ(slide.GetTranscodedStream().GetStreamID(), 1u);
            EXPECT_EQ(slide.GetESRelativeStart(), i * show.still_);
        }
        const SegmentEditor sound = show.pgc_.GetFirstAudioTrack().GetSegment(0u);
        EXPECT_EQ(sound.GetSegmentStreamRef().GetSFRef(), show.archive_.Name());
        EXPECT_EQ(sound.GetSegmentStreamRef().GetStreamID(), 2u);
        // The sound began at 0.5 on the chain. That offset has moved into the stream, and the
        // segment itself now begins at 0, just as for slides that play the archive.
        EXPECT_EQ(sound.GetESRelativeStart(), 0.5);
        EXPECT_EQ(sound.GetPGCRelativeStartTime(), 0.0);
        EXPECT_TRUE(show.pgc_.GetFirstVideoTrack().GetTrackUsesRelativeTiming());
    }
}

// Without a name for the key, the slides point at the session of the first one's transcoded stream, which
// the archive does not add to.
TEST(ArchivedSlideshow, AKeyWithoutANameLeavesTheSlidesTheirTranscodedSession) {
    const Slideshow show;
    // Starting from 5 shows a reset as well as an increment.
    std::uint32_t count = 5;
    Archiver::archive_slideshow_pgc(show.root_, show.pgc_, "", {{kKey, show.archive_.Name()}}, count);
    EXPECT_EQ(count, 5u);
    // All three entry points remain, so the second call below still finds the chain as it was
    // built.
    EXPECT_EQ(show.pgc_.GetEntryPointArray().Size(), 3u);

    Archiver::archive_slideshow_pgc(show.root_, show.pgc_, kKey, {{kKey, ""}}, count);
    EXPECT_EQ(show.Slide(2).GetSegmentStreamRef().GetSFRef(), "transcoded");
    // The session name stays, but the stream changes from 7 to 1, so the slide was rewritten all
    // the same.
    EXPECT_EQ(show.Slide(2).GetSegmentStreamRef().GetStreamID(), 1u);
    EXPECT_FALSE(show.archive_.HasStreamID(1));
}

/// Two archived slideshows and one that is not, over pictures in two folders of the host.
struct ArchivedPictures {
    ArchivedPictures() {
        root_.SetAuthoringScriptSpec(FileSpec(folder_ / "film.zr"));
        // Two files share a name in different folders, which forces a renaming. Each holds its own
        // path as its contents.
        for (const char* picture : {"a/beach.jpg", "b/beach.jpg", "c/other.jpg"})
            test::WriteFile(folder_ / picture, picture);
    }

    /// A slideshow named `name` of one slide, whose session describes `pictures`.
    SFEditor AddShow(const std::u16string& name, bool archived, const std::vector<std::string>& pictures) {
        const SFEditor entry = root_.AddSF();
        // Stream IDs start at 1 and the list at 0, hence the `id - 1` below.
        for (std::uint32_t id = 1; id <= pictures.size(); ++id) {
            const Stream::StreamFileEditor stream = entry.AddStream(id);
            stream.GetSystemStreamParts().Append();
            stream.GetFileRef().SetFile(FileSpec(folder_ / pictures[id - 1]), FileSpec());
        }
        const PGCEditor pgc = root_.AddNewPGC();
        pgc.SetPlayerDomain(PlayerDomain::Title);
        pgc.GetPGCOverview().SetUserName_W(name);
        pgc.GetSlideshow().SetIsSlideshow(true);
        pgc.GetSlideshow().SetArchiveSlides(archived);
        // The segment's reference is the only link from the chain to the session that describes
        // its pictures.
        pgc.AddTrack(ETrackType::Video).InsertSegment(0.0).GetSegmentStreamRef().SetSFRef(entry.Name());
        return entry;
    }

    // The index counts from 0, so index 0 is the stream with ID 1.
    std::string Archived(const SFEditor& entry, std::uint32_t index) const {
        return entry.GetSFStream(index).GetFileRef().GetPath();
    }

    test::CapturedDiagnostics silence_;
    test::TempDir folder_;
    AVTree undo_store_;
    AVTree tree_;
    const ZREditor root_ = MakeRoot(tree_, undo_store_);
    // The image script has a tree of its own, apart from the project's, and is declared after it
    // because it is built on it.
    AVTreeHolder script_tree_;
    const Image::ImageScript script_{EditorEmbryo{script_tree_.get(), script_tree_.get(), {}}};
};

// Unlike the step above, this one is called on a formatter object, so one is built here with a
// null argument.
struct SlideArchiver : Image::DVDFormatter {
    SlideArchiver() : DVDFormatter(nullptr) {}
    using Formatter::archive_slides;
};

// Each archived slideshow gets a folder of its name in "SlideShow", with each picture placed once: a second
// picture of the same name is numbered, and a picture that another slideshow placed already is pointed at
// where it lies. A slideshow whose pictures are not archived keeps its own.
TEST(ArchivedSlides, EachPictureIsPlacedOnceInTheFolderOfTheFirstShowOfIt) {
    ArchivedPictures pictures;
    const SFEditor holiday = pictures.AddShow(u"Holiday", true, {"a/beach.jpg", "b/beach.jpg"});
    const SFEditor party = pictures.AddShow(u"Party", true, {"a/beach.jpg"});
    const SFEditor kept = pictures.AddShow(u"Kept", false, {"c/other.jpg"});
    const Image::FileDescriptor slot = pictures.script_.GetImageSource().GetImageFolders().GetProjectSlot();
    const Image::DirEntryArray top = slot.GetDirEntry().GetDirEntryArray();
    // The folder exists already; the single entry expected in `top` below shows that no second one
    // is added.
    top.Append().SetFileName("SlideShow");  // of an earlier build

    SlideArchiver formatter;
    Image::Formatter::ArchiveNameMap names;
    formatter.archive_slides(pictures.root_, slot, names);

    EXPECT_EQ(pictures.Archived(holiday, 0), "../SlideShow/Holiday/beach.jpg");
    // The first beach.jpg took the name, so the one from the other folder gets a prefix and a
    // number.
    EXPECT_EQ(pictures.Archived(holiday, 1), "../SlideShow/Holiday/_beach001.jpg");
    // Party uses the same host file as Holiday, so its reference leads into Holiday's folder.
    EXPECT_EQ(pictures.Archived(party, 0), "../SlideShow/Holiday/beach.jpg");
    EXPECT_NE(pictures.Archived(kept, 0).find("other.jpg"), std::string::npos);
    EXPECT_FALSE(pictures.Archived(kept, 0).starts_with("../SlideShow"));
    EXPECT_EQ(holiday.GetSFType(), SFType::ArchivedSlideshow);
    // The session changes its type even though none of its pictures was placed in a folder of its
    // own.
    EXPECT_EQ(party.GetSFType(), SFType::ArchivedSlideshow);
    EXPECT_NE(kept.GetSFType(), SFType::ArchivedSlideshow);

    ASSERT_EQ(top.Size(), 1u);
    const Image::DirEntry shows = top.Get(0);
    // Holiday and Party have folders; Kept has none.
    ASSERT_EQ(shows.GetDirEntryArray().Size(), 2u);
    const Image::DirEntry first = shows.GetDirEntryArray().Get(0);
    EXPECT_EQ(first.GetFileName(), "Holiday");
    ASSERT_EQ(first.GetDirEntryArray().Size(), 2u);
    // The entry in the image leads to the picture's own file on the host.
    EXPECT_EQ(first.GetDirEntryArray().Get(0).GetFullPathName(),
              FileSpec(pictures.folder_ / "a/beach.jpg").FullPath());
    EXPECT_EQ(first.GetDirEntryArray().Get(1).GetFileName(), "_beach001.jpg");
    // Party's folder is made even though it stays empty.
    EXPECT_EQ(shows.GetDirEntryArray().Get(1).GetDirEntryArray().Size(), 0u);
    // One name for each distinct picture placed, a/beach.jpg and b/beach.jpg; using one again adds
    // none.
    EXPECT_EQ(names.size(), 2u);
}

}  // namespace
