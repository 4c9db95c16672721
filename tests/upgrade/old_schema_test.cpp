/*
 * Checks the editors that read old session files and old project entries: what absent fields read
 * as, how a child made on demand is stored, and what class a path through the schema leads to. The
 * trees are parsed from short texts or start out empty, and nothing is upgraded or written. The
 * conversion of old sessions relies on these answers, since old files often leave fields out.
 */
#include <gtest/gtest.h>

#include "core/editors/editor_kind.h"
#include "model/streams/legacy/old_stream_editors.h"
#include "model/streams/legacy/video_params_editor.h"
#include "schema/file_reference/file_reference.h"
#include "schema/old_streams/audio_params.h"
#include "schema/old_streams/audio_src_params.h"
#include "schema/old_streams/entry.h"
#include "schema/old_streams/gop_header.h"
#include "schema/old_streams/mpeg_map.h"
#include "schema/old_streams/ogt_params.h"
#include "schema/old_streams/session_file.h"
#include "schema/old_streams/spu_params.h"
#include "schema/old_streams/src_basic_params.h"
#include "schema/old_streams/src_mpeg_audio_params.h"
#include "schema/old_streams/stream_file.h"
#include "schema/old_streams/stream_info.h"
#include "schema/old_streams/tape_list.h"
#include "schema/old_streams/video_src_params.h"
#include "support/trees.h"
#include "upgrade/entries/old_sf_editors.h"

namespace {

using namespace OldStreams;

TEST(OldSessionSchemaTest, AbsentFieldsReadTheirOldDefaults) {
    AVTree tree = test::ParseTree(R"({
        StreamInfoArray = [ { StreamType = 1; }, { StreamFile = { MPEGMap = { EntryPoints = [ { CellID = 1; } ]; }; }; } ];
    })");
    const SessionFileEditor session(EditorEmbryo::ForRoot(&tree));
    session.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);  // as when read
    // The first description gives only its StreamType, so IsEncoded shows its default, true, while
    // the second description exists for the defaults inside an entry point.
    const StreamInfoEditor info = session.GetStreamInfoArray()[0];
    EXPECT_TRUE(info.GetIsEncoded());
    EXPECT_EQ(info.GetStreamType(), 1u);

    // The order matters here: FindStreamFile only looks and finds nothing, GetStreamFile then adds
    // the missing child, and the same search succeeds afterwards. Code that must not change the
    // tree needs the Find form.
    EXPECT_FALSE(info.FindStreamFile().IsValid());
    const StreamFileEditor file = info.GetStreamFile();  // made, empty
    EXPECT_TRUE(info.FindStreamFile().IsValid());
    EXPECT_EQ(file.GettopFieldFirst(), 1u);
    EXPECT_EQ(file.GetSize(), 0u);
    // An absent time reads as 0xFFFFFFFF and not as 0, so it cannot be mistaken for a time at the
    // very start.
    EXPECT_EQ(file.GetMPEGMap().GetEPTM(), 0xFFFFFFFFu);
    const MPEGMapEditor map = session.GetStreamInfoArray()[1].GetStreamFile().GetMPEGMap();
    EXPECT_EQ(map.GetEntryPoints()[0].GetPTS(), 0xFFFFFFFFu);
    EXPECT_EQ(session.GetTapeList().GetTCFormat(), 19u);

    const VideoParamsEditor video = file.GetMPEGVideoParams();
    EXPECT_EQ(video.GetGOP_Header().GetEndian(), 1u);
    EXPECT_EQ(video.GetVideoSrcParams().GetBasicParams().GetDuration(), 0.0);
    EXPECT_EQ(file.GetAudioParams().GetAudioSrcParams().GetAudioParams().GetSrcMPEGAudioParams().GetLayer(),
              1);

    const SPUParamsEditor subpicture = file.GetSPUParams();
    // The two subpicture kinds have different default widths, 720 and 704, so neither default can
    // stand in for the other.
    EXPECT_EQ(std::pair(subpicture.GetH_Size(), subpicture.GetV_Size()), std::pair(720u, 480u));
    EXPECT_EQ(subpicture.GetVideo_Format(), 2u);
    const OGTParamsEditor ogt = file.GetOGTParams();
    EXPECT_EQ(std::pair(ogt.GetH_Size(), ogt.GetV_Size()), std::pair(704u, 480u));
    EXPECT_TRUE(ogt.Getclear_page_falg());
}

TEST(OldSessionSchemaTest, AChildTakesItsParentsStorageWithoutRecursion) {
    AVTree dynamic;
    const StreamFileEditor loose(EditorEmbryo::ForRoot(&dynamic));
    // The parent was never given static storage, so the child that it makes on demand is not
    // static either.
    EXPECT_FALSE(loose.GetMPEGVideoParams().Tree()->IsStatic());

    AVTree fixed;
    const StreamFileEditor file(EditorEmbryo::ForRoot(&fixed));
    // The storage is set without the recursive flag and before the child exists. The child still
    // becomes static when it is made, because it takes its storage from its parent at that moment.
    file.UseStaticStorage(AVTreeNode::kStrictStorage);
    const VideoParamsEditor video = file.GetMPEGVideoParams();
    EXPECT_TRUE(video.Tree()->IsStatic());
    // The child is laid out by the fields of its own class and not by those of the stream file
    // that holds it.
    EXPECT_EQ(video.Tree()->Schema().size(), VideoParamsEditorBase::Schema().Fields().size());
}

TEST(OldSessionSchemaTest, LookupsAnswerNoClassForAnOldNode) {
    const EditorKind& session = SessionFileEditorBase::Schema();
    // The empty path stands for the session itself; the others go down through an array and its
    // elements. Old nodes give a null kind at each of these depths, so callers must test for null
    // before using it.
    for (const char* path : {"", "StreamInfoArray", "StreamInfoArray/AStreamInfo/StreamFile/MPEGMap"})
        EXPECT_EQ(session.LookupFieldDescriptor(path).kind, nullptr) << path;
    // A current kind below an old one is still found.
    const EditorClass thumb =
        session.LookupFieldDescriptor("StreamInfoArray/AStreamInfo/StreamFile/ThumbFile");
    EXPECT_EQ(thumb.kind, &FileReference::FileReferenceEditorBase::Schema());

    AVTree tree = test::ParseTree(R"({ StreamInfoArray = [ { StreamFile = {}; } ]; })");
    const SessionFileEditor root(EditorEmbryo::ForRoot(&tree));
    // The parent of this stream file is an old node, for which there is no class to make an editor
    // from, so asking for it throws instead of returning a null editor.
    EXPECT_THROW(root.GetStreamInfoArray()[0].GetStreamFile().GetParentBase(), std::runtime_error);
}

TEST(OldEntrySchemaTest, AStreamDescriptionIsTypedByItsSourcesStreamType) {
    // In hexadecimal the three stream types are 0x10002, 0x20004 and 0x40001. The checks below
    // expect motion video, audio and still video for them in that order. ID_4 has no
    // SourceMediaInfo at all.
    AVTree tree = test::ParseTree(R"({
        SFType = 2;
        streamDescriptions = {
            ID_1 = { id = 7; SourceMediaInfo = { BasicParams = { StreamType = 65538; }; }; };
            ID_2 = { SourceMediaInfo = { BasicParams = { StreamType = 131076; }; }; };
            ID_3 = { SourceMediaInfo = { BasicParams = { StreamType = 262145; }; }; };
            ID_4 = { Name = "none"; };
        };
    })");
    const OldSF::OldSFEditor entry(EditorEmbryo::ForRoot(&tree));
    EXPECT_EQ(entry.EditorName(), "OldSF::SFEditorBase");
    EXPECT_NE(dynamic_cast<OldSF::OldSFEditor*>(entry.copy().get()), nullptr);  // hidden, yet copied whole
    EXPECT_EQ(entry.GetSFType(), 2);
    const auto streams = entry.GetStreamDescriptions();
    ASSERT_EQ(streams.Size(), 4u);
    EXPECT_EQ(streams[0].GetId(), 7);
    const auto families = [](const OldSF::SFStreamEditor& stream) {
        return std::tuple(stream.IsMotionVideo(), stream.IsStillVideo(), stream.IsAudio());
    };
    EXPECT_EQ(families(streams[0]), std::tuple(true, false, false));
    EXPECT_EQ(families(streams[1]), std::tuple(false, false, true));
    EXPECT_EQ(families(streams[2]), std::tuple(false, true, false));
    // Without a source type a stream belongs to none of the families, so code that chooses by
    // family needs a branch for this case.
    EXPECT_EQ(families(streams[3]), std::tuple(false, false, false));
    EXPECT_EQ(streams[3].GetSizeStart(), 0.0);
    EXPECT_EQ(streams[0].GetName(), "");
}

}  // namespace
