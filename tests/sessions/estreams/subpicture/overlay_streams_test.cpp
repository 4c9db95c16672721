/*
 * Tests subpicture, subtitle and highlight streams by encoding or attaching data and comparing
 * what is read back, byte for byte or pixel for pixel. The encoding cases take a stream from the
 * shared `overlays` session, set a pixmap or text as its source, encode it, and then check the
 * unit, the stored file and the parameters. The session and its media have names in the fixture's
 * folder, so a case can overwrite, damage or delete them between steps. ffmpeg serves as a second
 * decoder, so that an error shared by the encoder and its own decoder still shows.
 */
#include <filesystem>

#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "core/errors/stream_messages.h"
#include "core/util/byte_order.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "sessions/estreams/fixtures.h"
#include "sessions/segment_stream.h"
#include "sessions/session_fixture.h"
#include "support/file_size_limit.h"
#include "support/overlays.h"

namespace {

using namespace Stream;
using namespace test;

constexpr DispArea kWholeFrame = {.top = 2, .left = 0, .bottom = 479, .right = 719};

// Walks the lines in picture order through `RowOfLine`, so two pictures whose rows are stored in
// opposite order still compare equal. It copies one byte for a pixel, so the picture must be 8
// bits deep; bytes beyond the width are left out.
Bytes PixelsOf(const PIPixmap& picture) {
    Bytes pixels;
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* const line = picture.GetConstScanLine(picture.RowOfLine(y));
        pixels.insert(pixels.end(), line, line + picture.GetWidth());
    }
    return pixels;
}

class OverlayStreams : public SessionFixture {
protected:
    // The stream's ID is part of the file name, so streams of one session do not overwrite each
    // other's media.
    DVDStream StreamOver(eStreamClassType type, const Bytes& file) const {
        DVDStream stream = overlays.NewStream(type);
        stream.Base().SetFile(Write("media" + std::to_string(stream.ID()), file));
        return stream;
    }

    /// The pixels that ffmpeg shows in `kWholeFrame` for a unit that is the one packet of a program stream.
    Bytes DecodedByFfmpeg(const Bytes& unit) const {
        Bytes file = FromHex("000001BA 4400040004010189C3F8  000001BD 0000 8180 05 2100010001 20");
        // The packet length counts what follows the field at byte 18: 9 bytes of header and then
        // the unit. The field has 16 bits, so a unit may have at most 65,526 bytes here.
        StoreBigEndian(&file[18], static_cast<std::uint16_t>(9 + unit.size()));
        file.insert(file.end(), unit.begin(), unit.end());
        // The first frame is blank, and the second has each pixel's index as its red.
        const std::string red =
            OutputOf("ffmpeg -v error -palette 000000,010000,020000,030000 -canvas_size 720x480 -f mpeg -i " +
                     Quoted(Write("unit.mpg", file).FullPath()) +
                     " -filter_complex '[0:s]crop=720:478:0:2,extractplanes=r'"
                     " -fps_mode passthrough -f rawvideo -");
        constexpr std::size_t kFrameSize = 720 * 478;
        return Slice({red.begin(), red.end()}, kFrameSize, kFrameSize);
    }

    OverlaySession overlays{*project, Path("overlays.ses")};
};

// A blank line of 720 pixels is coded as runs of 255, 255 and 210, two bytes for each run. The 478
// lines thus take 478 * 6 = 2868 bytes; with 4 bytes before them and 24 bytes of commands after
// them the unit has 2896, or 0x0B50.
TEST_F(OverlayStreams, AUniformPictureHasSixBytesToALine) {
    const DVDStream stream = overlays.NewStream(eStreamClassSPU);
    Describe(stream, {.pal = false, .area = kWholeFrame});
    WinPIPixmap picture(720, 478, 8);
    stream.SetSourceToPixmap(picture, 0, 0, 0, 0);
    stream.EncodeSPU(Spec("menu.spu"));

    const Bytes unit = ReadFile(Path("menu.spu"));
    EXPECT_EQ(stream.ParamEditorAs<SPUParamsEditor>().GetPXD_Size(), 2868u);
    EXPECT_EQ(Slice(unit, 0, 4), FromHex("0B50 0B38"));
    // The commands start at 0x0B38 = 2872 = 4 + 2868. The two field offsets are 0x0004 and 0x059E
    // = 1438, since the 239 even lines take 239 * 6 = 1434 bytes after the first 4.
    EXPECT_EQ(Slice(unit, 2872, 24), FromHex("0000 0B38 01 033210 04FFFF 050002CF0021DF 06 0004 059E FF"));
    EXPECT_EQ(ReadThrough(DVDSession(overlays.Entry()).GetStream(stream.ID())), unit);
    EXPECT_EQ(stream.GetAU()->size, 2896u);
    EXPECT_TRUE(stream.LocatePE(0.0));
    EXPECT_FALSE(stream.LocateAU(0.001));
}

TEST_F(OverlayStreams, FfmpegAndTheStreamItselfDecodeEachUnitPixelForPixel) {
    const DVDStream stream = overlays.NewStream(eStreamClassSPU);
    Describe(stream, {.pal = false, .area = kWholeFrame, .stop_time = 2});
    std::uint64_t file_size = 0;
    for (const std::uint32_t seed : {0, 5}) {
        WinPIPixmap picture = PatternedPicture(720, 478, seed);
        stream.SetSourceToPixmap(picture, 0, 0, 0, 0);
        stream.EncodeSPU({});
        // The exchange yields the file size from before this encode and keeps the new one for the
        // next round. The first unit must start at 0 and the second where the first ended, which
        // shows that encoding again appends to the file.
        EXPECT_EQ(stream.GetAU()->position, std::exchange(file_size, stream.GetFile().FileSize()));

        // The negative height gives the decoded pixmap the opposite row order to the source, so
        // the comparison also covers the orientation.
        WinPIPixmap decoded(720, -478, 8);
        stream.GetSourcePixmap(decoded);
        EXPECT_TRUE(PixelsOf(decoded) == PixelsOf(picture));
        EXPECT_TRUE(DecodedByFfmpeg(ReadThrough(stream)) == PixelsOf(picture));
    }
}

TEST_F(OverlayStreams, TheParametersDescribeTheCodedArea) {
    const DVDStream stream = overlays.NewStream(eStreamClassSPU);
    // Top and bottom are both 2 and the columns run from 0 to 9, so the coded area is 10 pixels by
    // 1 line, matching the 1 and 10 passed with the pixmap.
    Describe(stream, {.area = {.top = 2, .left = 0, .bottom = 2, .right = 9}});
    WinPIPixmap picture(40, 40, 8);
    stream.SetSourceToPixmap(picture, 5, 5, 1, 10);
    stream.EncodeSPU({});

    const auto params = stream.ParamEditorAs<SPUParamsEditor>();
    EXPECT_EQ(std::pair(params.GetPXD_Width(), params.GetPXD_Height()), std::pair(10u, 1u));
    // A single line leaves the bottom field without lines, and its offset is then expected to
    // equal that of the top field.
    EXPECT_EQ(params.GetPXD_BottomFieldOffset(), params.GetPXD_TopFieldOffset());
}

TEST_F(OverlayStreams, ACloneEncodesTheStoredPixelsAgain) {
    const DVDStream stream = overlays.AddSubpicture();
    const Bytes stored = ReadThrough(stream);
    WinPIPixmap other = PatternedPicture(600, 60, 3);
    stream.SetSourceToPixmap(other, 0, 0, 0, 0);
    // The copy does not take over the pixmap set on `stream`: it decodes the stored unit and
    // encodes that. Were the pixmap shared, the result would be the 600 x 60 pattern.
    DVDStream(stream).EncodeSPU({});
    EXPECT_EQ(ReadThrough(stream), stored);

    // With the stored unit overwritten by 0xFF bytes, a copy has no pixels to encode from, and the
    // encode must fail.
    WriteFile(stream.GetFilePath(), Bytes(2 * stored.size(), 0xFF));
    EXPECT_QK_X(DVDStream(stream).EncodeSPU({}), msg::kEncodeFailed);
}

TEST_F(OverlayStreams, AFailedEncodeKeepsTheStoredUnit) {
    for (const DVDStream& stream : {overlays.AddSubpicture(), overlays.AddSubtitle("kept")}) {
        const Bytes unit = ReadThrough(stream);
        const auto params = stream.ParamEditorAs<SPUParamsEditor>();
        const std::uint32_t pixel_bytes = params.GetPXD_Size();
        WinPIPixmap picture = PatternedPicture(720, 478);

        stream.SetSourceToPixmap(picture, -2, 0, 0, 0);
        EXPECT_QK_X(stream.EncodeSPU({}), msg::kEncodeFailed);
        // A legal position is restored first, so that the next failures come from the callback,
        // the target and the full disk and not from the top of -2.
        stream.SetSourceToPixmap(picture, 0, 0, 0, 0);
        EXPECT_QK_X(stream.EncodeSPU({}, [](auto...) { return true; }), msg::kUserCancel);
        EXPECT_QK_X(stream.EncodeSPU(FileSpec(folder.Path())), msg::kBadFileCode);
        {
            // The limit leaves 100 bytes beyond the old unit, so the write breaks off partway. The
            // block ends the limit before the unit is read back.
            const FileSizeLimit full_disk(unit.size() + 100);
            EXPECT_QK_X(stream.EncodeSPU({}), msg::kEncodeFailed);
        }
        EXPECT_EQ(ReadThrough(stream), unit);
        EXPECT_EQ(params.GetPXD_Size(), pixel_bytes);
    }
}

TEST_F(OverlayStreams, ASubtitleKeepsItsTextBehindItsOneUnit) {
    const DVDStream stream = overlays.AddSubtitle("a longer text");
    stream.SetSourceTextData("abc");
    stream.EncodeSPU({});
    // Encoding a second time, through another handle, must replace the unit and keep the text; a
    // subtitle's file does not grow by a unit as a plain subpicture's does.
    overlays.Session().GetStream(stream.ID()).EncodeSPU({});

    Bytes file = ReadThrough(stream);
    // The text follows the unit as a 32-bit length, low byte first, and then its characters: 3 and
    // "abc". `ReadThrough` returns the unit without them.
    for (const std::uint8_t byte : FromHex("03000000 616263")) file.push_back(byte);
    EXPECT_EQ(ReadFile(stream.GetFilePath()), file);
    const TrackEditor track = Deduva::MakeNewPGC(*project).AddTrack(ETrackType::Subpicture);
    overlays.Place(stream, track, 0.5, 1.0);
    EXPECT_EQ(OpenSegmentStream(*project, track.GetFirstSegment()).GetStream().GetSourceTextData(), "abc");

    // The fourth byte from the end is the high byte of the length, which becomes 0xFF000003 and
    // reaches far beyond the file.
    file[file.size() - 4] = 0xFF;
    WriteFile(stream.GetFilePath(), file);
    EXPECT_QK_X(stream.GetSourceTextData(), StorageErr::kEndOfData);

    std::filesystem::remove(Path("overlays.ses"));
    EXPECT_QK_X(ReadBytes(stream, 0, 1), msg::kProxyStream);
    EXPECT_THROW(stream.GetSourceTextData(), InexplicableValueError);
}

TEST_F(OverlayStreams, ReadingCountsFromTheUnitAndIsNeverShort) {
    const Bytes file = RandomBytes(1020);
    for (const auto type :
         {eStreamClassSPU, eStreamClassMultiSPU, eStreamClassOGT, eStreamClassSubTitleOGT}) {
        const DVDStream stream = StreamOver(type, file);
        stream.GetStreamInfo().SetAUInfoOffset(1000);
        EXPECT_EQ(ReadBytes(stream, 4, 10), Slice(file, 1004, 10));
        stream.Close();
        // Position 11 is byte 1011 of the file, and 10 bytes from there end at 1021, one past its
        // 1020 bytes. The read must fail as a whole and not return 9 bytes. It comes after a
        // close, so the file has to be opened again too.
        EXPECT_TRUE(FailsNaming("media", StorageErr::kEndOfData, [&] { ReadBytes(stream, 11, 10); }));
    }
}

TEST_F(OverlayStreams, ReadingWithoutAFileFailsAndCreatesNone) {
    const std::pair<eStreamClassType, std::int32_t> cases[] = {
        {eStreamClassSPU, msg::kStreamNotEncoded.code},
        {eStreamClassMultiSPU, msg::kProxyStream.code},
        {eStreamClassOGT, msg::kStreamNotEncoded.code},
        {eStreamClassSubTitleOGT, -101},
        {eStreamClassHLI, msg::kStreamNotEncoded.code}};
    for (const auto& [type, code] : cases) {
        const DVDStream stream = overlays.NewStream(type);
        EXPECT_QK_X(ReadBytes(stream, 0, 1), code);
        // Opening the data file for a read must not create it, or a stream that was never encoded
        // would later appear to have media.
        EXPECT_FALSE(std::filesystem::exists(stream.Base().GetDataFilePath()));
    }
}

TEST_F(OverlayStreams, AHighlightHasItsButtonsOrAFileOfExactlyItsSize) {
    const std::uint32_t id = overlays.AddHighlight({{10, 10, 50, 200}, {60, 10, 100, 200}}).ID();
    const DVDStream reopened = DVDSession(overlays.Entry()).GetStream(id);
    EXPECT_EQ(reopened.ParamEditorAs<HLIParamsEditor>().GetFirstHLI().GetButtonCount(), 2u);

    const Bytes file = RandomBytes(694);
    const DVDStream stream = StreamOver(eStreamClassHLI, file);
    EXPECT_EQ(stream.GetAU()->size, 694u);
    stream.SetDataSize(700);
    EXPECT_EQ(stream.GetAU()->size, 700u);
    EXPECT_EQ(ReadThrough(stream, 100), file);
    // The declared size of 700 does not stretch the file: bytes 690 to 694 need 695 bytes, and the
    // file has 694.
    EXPECT_QK_X(ReadBytes(stream, 690, 5), StorageErr::kEndOfData);
    // One byte more than 694 and the file is not accepted as a highlight at all.
    EXPECT_QK_X(ReadBytes(StreamOver(eStreamClassHLI, Bytes(695)), 0, 1), msg::kStreamNotEncoded);
}

}  // namespace
