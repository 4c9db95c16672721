/*
 * Checks how a version-5 session file is read as a present one, and the mapping of old stream and
 * file codes which that conversion needs. The fixture puts a text in place of a real session file
 * and loads it through DVDSession, so the tests go through the same path as a project does.
 * Conversion happens in memory on loading, and the file changes only on saving. The tests at the
 * end work on the old editors alone and need no files.
 */
#include <string>

#include "core/errors/session_messages.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/legacy/old_stream_editors.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "schema/old_streams/session_file.h"
#include "schema/stream/header_container.h"
#include "sessions/session_fixture.h"
#include "support/files.h"
#include "support/trees.h"

namespace {

using namespace Stream;

/// A version-5 session: a stream description owns the file it is read from.
constexpr char kOldSession[] = R"({
    CurrentVersion = 5; LastUniqueID = 9;
    StreamInfoArray = [
        StreamInfo = { StreamType = 1; UniqueID = 1; Name = "video"; DecoderIDOffset = 1;
            StreamFile = { Size = 1000; Duration = 2.5; PeakBitRate = 9800000; ThumbFile = { version = 2; Path = "thumb.bmp"; };
                SystemStreamParts = [ SystemStreamPart = { File = { version = 2; Path = "../movie.avi"; }; From = 4; To = 900; } ];
                MPEGMap = { StreamID = 224; EntryPoints = [ e = { EntryType = 1; }, e = { EntryType = 3; } ]; };
                MPEGVideoParams = { Seq_Header = { FileOffset = 10; NumEntries = 2; };
                    VideoSrcParams = { BasicParams = { FileType = 196610; Duration = 2.0; BitRate = 8000000; SrcModificationDate = 77; };
                                       VideoParams = { FrameRate = 25.0; FrameRect = { right = 720; bottom = 576; };
                                                       SrcMPEGVideoParams = { TVSystem = 1; ProgSeq = true; UserData = "u"; }; }; }; }; }; },
        StreamInfo = { StreamType = 3; UniqueID = 2;
            StreamFile = { SystemStreamParts = [ SystemStreamPart = { From = 0; To = 900; } ];
                AudioParams = { AudioSrcParams = { BasicParams = { FileType = 196610; BitRate = 448000; };
                                                   AudioParams = { SampleRate = 48000; NumChannels = 2; SampleSize = 16; }; }; }; }; },
        StreamInfo = { StreamType = 2; IsEncoded = false; UniqueID = 3;
            StreamFile = { SystemStreamParts = [ SystemStreamPart = { } ]; }; },
        StreamInfo = { StreamType = 19; UniqueID = 4;
            StreamFile = { AudioParams = { AudioSrcParams = { AudioParams = { SampleRate = 44100; }; }; }; }; },
        StreamInfo = { StreamType = 1; UniqueID = 5;
            StreamFile = { MPVSegFile = { version = 2; Path = "../seg.m2v"; }; }; }
    ];
})";

// Load replaces the session file's text and reads it through a new DVDSession. The session is kept
// as a member, so a test can go on using the returned editor and can save through session_.
class OldSessionTest : public SessionFixture {
protected:
    /// The session file, rewritten with `text`, as the session layer reads it.
    SessionFileEditor Load(const std::string& text) {
        // The first call imports a movie and saves a real session, so that the entry has a session
        // file at this path. Later calls in the same test, as in the loop over refused versions,
        // find the file there and only replace its text.
        if (!SessionSpec().Exists()) {
            ImportMovie();
            DVDSession(entry).SaveAs(SessionSpec());
        }
        test::WriteFile(SessionSpec().FullPath(), text);
        // Made after the text is written, so that what is read is the text given and not the
        // session that was saved first.
        session_ = std::make_unique<DVDSession>(entry);
        return session_->GetSessionFile();
    }

    std::unique_ptr<DVDSession> session_;
};

TEST_F(OldSessionTest, AVersion5SessionBecomesStreamFilesAndKeepsACopy) {
    // The fifth stream names this file and gives no parts, so the file has to exist for its
    // length, 1234 bytes, to become the end of the stream's range.
    Write("seg.m2v", test::Bytes(1234, 7));
    const SessionFileEditor session = Load(kOldSession);
    // The file stays as it was until the converted session is written over it, which copies it first.
    EXPECT_EQ(test::ReadTextFile(SessionSpec().FullPath()), kOldSession);
    EXPECT_FALSE(FileSpec(SessionSpec().FullPath() + ".v5").Exists());
    // The .v5 copy is absent after loading and appears only with this save, so a session that is
    // merely opened leaves nothing new on disk.
    session_->MarkDirty();
    session_->Save();
    EXPECT_EQ(test::ReadTextFile(SessionSpec().FullPath() + ".v5"), kOldSession);
    EXPECT_EQ(session.GetCurrentVersion(), SessionFileEditor::kCurrentVersion);
    EXPECT_EQ(session.GetLastUniqueID(), 9u);
    ASSERT_EQ(session.GetStreamFileCount(), 5u);

    const StreamFileEditor video = session.GetStreamFile(0);
    const StreamInfoEditor info = video.GetStreamInfoEditor();
    // StreamType 1 alone would give plain MPEG video, as for the fifth stream. Here the source's
    // FileType, 196610 or 0x30002, says that the stream lies inside a system file, which gives the
    // map class instead.
    EXPECT_EQ(info.GetStreamClassType(), eStreamClassMPEGMap);
    EXPECT_EQ(info.GetFileType(), eStreamFileType::MPEGSystem);
    EXPECT_EQ(info.GetName(), "video");
    EXPECT_EQ(info.GetUniqueID(), 1u);
    EXPECT_EQ(info.GetDuration(), 2.0);  // the source's, over the stream file's
    EXPECT_EQ(info.GetBitRate(), 8000000u);
    // Only the stream file gives a peak rate, so its value stays, while duration and bit rate come
    // from the source parameters.
    EXPECT_EQ(info.GetPeakBitRate(), 9800000u);
    EXPECT_EQ(info.GetAssetModDate(), 77u);
    EXPECT_EQ(info.GetFrameRate(), 25.0);
    // The old text leaves this field out, so the old default of 1 has to be carried into the new
    // session and not a zero.
    EXPECT_EQ(info.GettopFieldFirst(), 1u);
    EXPECT_TRUE(info.GetProgSeq());
    EXPECT_EQ(info.GetUserData(), "u");
    EXPECT_TRUE(info.GetMissingSeqHdr());
    // The sequence header moves from the old video parameters to the navigation containers, with
    // its file offset unchanged.
    EXPECT_EQ(video.GetMPVNavContainers().GetSeq_Header().GetFileOffset(), 10u);
    EXPECT_EQ(video.GetMPEGMap().GetStreamID(), 224u);
    EXPECT_EQ(video.GetThumbFile().GetPath(), "thumb.bmp");
    ASSERT_EQ(video.GetSystemStreamPartCount(), 1u);
    EXPECT_EQ(video.GetSystemStreamParts()[0].GetFrom(), 4u);
    EXPECT_EQ(video.GetSystemStreamParts()[0].GetTo(), 900u);

    const StreamInfoEditor audio = session.GetStreamFile(1).GetStreamInfoEditor();
    EXPECT_EQ(audio.GetStreamClassType(), eStreamClassAudioAC3Map);
    EXPECT_EQ(audio.GetSampleRate(), 48000u);
    EXPECT_EQ(audio.GetNumChannels(), 2u);
    EXPECT_EQ(audio.GetBitRate(), 448000u);
    EXPECT_FALSE(audio.GetMissingSeqHdr());

    // This stream has IsEncoded set to false, and it becomes plain audio.
    EXPECT_EQ(session.GetStreamFile(2).GetStreamInfoEditor().GetStreamClassType(), eStreamClassAudio);
    const StreamInfoEditor other = session.GetStreamFile(3).GetStreamInfoEditor();
    // StreamType 19 has no class of its own. The stream is kept as unknown and still carries its
    // sample rate, so an unfamiliar type does not cost the session a stream.
    EXPECT_EQ(other.GetStreamClassType(), eStreamClassUnknown);
    EXPECT_EQ(other.GetSampleRate(), 44100u);

    // Without parts, the stream is read whole from the one file that it names.
    const StreamFileEditor segment = session.GetStreamFile(4);
    EXPECT_EQ(segment.GetStreamInfoEditor().GetStreamClassType(), eStreamClassMPEGVideo);
    ASSERT_EQ(segment.GetSystemStreamPartCount(), 1u);
    EXPECT_EQ(segment.GetSystemStreamParts()[0].GetFrom(), 0u);
    EXPECT_EQ(segment.GetSystemStreamParts()[0].GetTo(), 1234u);
}

// Version 7 is reported as too new, while 4 and a missing version are both reported as invalid. A
// missing version is therefore not taken for 5.
TEST_F(OldSessionTest, OnlyVersion5IsConvertedAndARefusedFileStaysAsItWas) {
    for (const auto& [text, message] : {std::pair{"{ CurrentVersion = 7; }", msg::kSessionTooNew},
                                        std::pair{"{ CurrentVersion = 4; }", msg::kInvalidSessionVersion},
                                        std::pair{"{ LastUniqueID = 1; }", msg::kInvalidSessionVersion}}) {
        EXPECT_QK_X(Load(text), message) << text;
        // The refusal must come before anything is written, so the file is compared with the text
        // that was just put there.
        EXPECT_EQ(test::ReadTextFile(SessionSpec().FullPath()), text);
    }
}

}  // namespace

namespace {

TEST(OldStreamMappingsTest, OldCodesGiveThePresentFileTypesAndClasses) {
    struct Case {
        std::uint32_t stream_type, file_type;
        Stream::eStreamFileType expected_file;
        Stream::eStreamClassType expected_class;
    };
    using enum Stream::eStreamFileType;
    // The class depends on both codes. Stream type 0x10002 in a file of type 0x10002 is elementary
    // MPEG video, but in a file of type 0x30002 it becomes the map class. The last two rows show
    // that the results are independent: the file type can be known, as for AVI, while the class is
    // unknown.
    for (const Case& c : {Case{0x10002, 0x10002, Elementary, Stream::eStreamClassMPEGVideo},
                          Case{0x10002, 0x30002, MPEGSystem, Stream::eStreamClassMPEGMap},
                          Case{0x10001, 0x10001, QuickTime, Stream::eStreamClassQuickTimeVideo},
                          Case{0x20004, 0x20004, Elementary, Stream::eStreamClassAudioAC3},
                          Case{0x20004, 0x30002, MPEGSystem, Stream::eStreamClassAudioAC3Map},
                          Case{0x20005, 0x30003, MPEGTransport, Stream::eStreamClassAudioDTSMap},
                          Case{0x40003, 0x40002, LayeredImage, Stream::eStreamClassStillJPEG},
                          Case{0x40009, 0x40009, Elementary, Stream::eStreamClassStillPSD},
                          Case{0x30001, 0x30004, Unknown, Stream::eStreamClassUnknown},
                          Case{0x30000, 0x30000, AVI, Stream::eStreamClassUnknown}}) {
        // std::to_string writes decimal, so 0x10002 goes into the tree's text as 65538. The
        // hexadecimal form is used only in the messages of a failed check.
        AVTree tree = test::ParseTree("{ StreamType = " + std::to_string(c.stream_type) +
                                      "; FileType = " + std::to_string(c.file_type) + "; }");
        const OldStreams::SrcBasicParamsEditor basic(EditorEmbryo::ForRoot(&tree));
        EXPECT_EQ(basic.GetStreamFileType(), c.expected_file) << std::hex << c.file_type;
        EXPECT_EQ(basic.GetStreamClassType(), c.expected_class) << std::hex << c.stream_type;
    }
}

TEST(OldStreamMappingsTest, AStreamFileNamesItsSourcesAndKnowsItsStream) {
    AVTree tree = test::ParseTree(R"({ StreamInfoArray = [ StreamInfo = { StreamType = 9;
        StreamFile = { WAVFile = { version = 2; Path = "a.wav"; };
                       MPEGVideoParams = { ParamDataFile = { version = 2; Path = "p.dat"; }; }; }; } ]; })");
    const OldStreams::SessionFileEditor session(EditorEmbryo::ForRoot(&tree));
    const OldStreams::StreamFileEditor file =
        OldStreams::StreamInfoEditor(session.GetStreamInfoArray()[0]).GetStreamFile();
    // The first file hangs directly on the stream file and the second inside its MPEGVideoParams,
    // yet both are found by the bare field name.
    EXPECT_EQ(file.GetSourceFile(FileRef(), "WAVFile").GetPath(), "a.wav");
    EXPECT_EQ(file.GetSourceFile(FileRef(), "ParamDataFile").GetPath(), "p.dat");
    EXPECT_FALSE(file.GetSourceFile(FileRef(), "wavfile").IsValid());  // names are exact
    // This field is not set in the text, and the result is an empty reference rather than an
    // exception.
    EXPECT_TRUE(file.GetSourceFile(FileRef(), "SrcFile").Empty());
    EXPECT_EQ(file.GetStreamInfo().GetStreamType(), 9u);

    // This editor is made on the root of the tree, so there is no stream description above it.
    // GetStreamInfo reports that by throwing std::bad_cast and does not return an editor for the
    // wrong node.
    const OldStreams::StreamFileEditor orphan(EditorEmbryo::ForRoot(&tree));
    EXPECT_THROW(orphan.GetStreamInfo(), std::bad_cast);
}

}  // namespace
