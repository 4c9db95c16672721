/*
 * Tests the way from subpicture parameters to the bytes of a subpicture unit. MetaAssembler writes
 * the entries of a track as a script, AssembleDisplayControl turns such a script into a table of
 * command sequences, AssembleControlTable goes from parameters to table, and JoinSPU puts pixels
 * and table together. The expected bytes are written out in hex, so the tests also pin down the
 * layout.
 */
#include <gmock/gmock.h>

#include "core/errors/stream_messages.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/estreams/subpicture/meta_assembler.h"
#include "sessions/estreams/subpicture/script_assembler.h"
#include "sessions/estreams/subpicture/spu_assembly.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using namespace testing;
using Stream::DisplayStatus;
using test::Bytes;
using test::FromHex;

constexpr const char* kColorChange = "CHG_COLCON (<2, 9, 100> [{10, 1, 2, 3, 4, 5, 6, 7, 8}], <0, 0, 0>)";

std::string Sequence(const std::string& commands) { return "CMD_START 0 " + commands + " CMD_END"; }

std::string Repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

TEST(ScriptAssembler, WritesEachCommand) {
    // Colors and contrasts keep their low four bits, and the first two change places: (15, 0, -1,
    // 16) gives 0F F0. Area values keep ten bits, so 1024 becomes 0. A dash stands for zero.
    const std::pair<std::string, std::string> cases[] = {
        {"FSTA_DSP STA_DSP STP_DSP", "00 01 02"},
        {"SET_COLOR (1, 2, 3, 4) SET_CONTR(15,0,-1,16)", "03 21 34  04 0F F0"},
        {"SET_DAREA (1024, 719, 2, 479)", "05 0002CF 0021DF"},
        {"SET_DSPXA (4, 2000) # a\n // b\n /* c\n */ SET_DSPXA (-, 8)", "06 0004 07D0  06 0000 0008"},
        {kColorChange, "07 0010 00021064 000A12345678 0FFFFFFF"},
    };
    for (const auto& [commands, bytes] : cases)
        EXPECT_EQ(AssembleDisplayControl(Sequence(commands), 1000), FromHex("0000 03E8" + bytes + "FF"))
            << commands;

    // The second word of a sequence is the offset of the next one, counted from the given 1000.
    // The first takes 6 bytes and so points to 1006, 0x03EE; the last points to itself. A comment
    // left open at the end does no harm.
    EXPECT_EQ(AssembleDisplayControl(Sequence("STA_DSP") + " CMD_START 258 STP_DSP CMD_END /* open", 1000),
              FromHex("0000 03EE 01 FF  0102 03EE 02 FF"));
}

TEST(ScriptAssembler, SaysWhereAFaultIsAndRemembersNothing) {
    const std::string change = "{0,0,0,0,0,0,0,0,0}";
    // The count of pixel controls has four bits in the table, so 16 are too many. The 65,000
    // one-byte commands pass the 65,535 of a 16-bit offset once the start at 1000 is added.
    const std::pair<std::string, const char*> cases[] = {
        {"CMD_START 5 STP_DSP NOP CMD_END", "syntax error, near line 1"},
        {"# only\n/* comments\n*/", "syntax error, near line 3"},
        {Sequence(""), "syntax error, near line 1"},
        {Sequence("STA_DSP") + "\nCMD_START 1\nSET_COLOR (1, 2, 3)\n\n", "syntax error, near line 3"},
        {Sequence("STA_DSP" + Repeated("x", 5000)), "syntax error, near line 1"},
        {Sequence("CHG_COLCON (<1,1,2> [" + Repeated(change + ",", 15) + change + "])"),
         "too many pixel controls"},
        {Sequence(Repeated("STA_DSP ", 65'000)), "do not fit"},
    };
    for (const auto& [script, complaint] : cases) {
        const test::CapturedDiagnostics diagnostics;
        EXPECT_EQ(AssembleDisplayControl(script, 1000), std::nullopt);
        EXPECT_THAT(diagnostics.Text(), HasSubstr(complaint));
        // A good script must assemble right after each failure, so neither an error nor a line
        // count may carry over.
        EXPECT_EQ(AssembleDisplayControl(Sequence("STA_DSP"), 1000), FromHex("0000 03E8 01 FF"));
    }
}

TEST(ScriptAssembler, SurvivesDamagedScripts) {
    const test::CapturedDiagnostics quiet;
    const std::string script = Sequence(std::string("/*x*/ SET_DSPXA (-99999999999999, 8) ") + kColorChange);
    for (std::size_t at = 0; at < script.size(); ++at) {
        // Any shorter piece lacks its full CMD_END and must be refused.
        EXPECT_FALSE(AssembleDisplayControl(script.substr(0, at), 4));
        for (const char damage : {'\0', '\xFF', '/', '-', ',', '9'}) {
            const auto table = AssembleDisplayControl(std::string(script).replace(at, 1, 1, damage), 4);
            // Some damage still leaves a valid script, such as a digit turned into a 9. The result
            // is then a table with its end code in place, never a partial one.
            EXPECT_TRUE(!table || table->back() == 0xFF);
        }
    }
}

class ScriptWriter : public Test {
protected:
    // Describes `pixels_`: 3 pixels wide and 4 lines high, with the bottom field starting at byte
    // 3.
    ScriptWriter() {
        params_->SetPXD_Width(3);
        params_->SetPXD_Height(4);
        params_->SetPXD_BottomFieldOffset(3);
    }

    Stream::DataEditor AddEntry(double time) {
        const Stream::DataEditor entry = params_->GetSPUTrack().AddData();
        entry.SetTime(time);
        return entry;
    }

    test::CapturedDiagnostics quiet_;
    test::EditedTree<Stream::SPUParamsEditor> params_;
    const Bytes pixels_ = FromHex("5670 D0  D0 5670");
};

// The entries go in out of order. The one at 0.5 s sets nothing and yields no sequence, and the
// two at 1 s keep the order in which they were added.
TEST_F(ScriptWriter, WritesASequenceForEachEntryInTheOrderOfTime) {
    AddEntry(1000).SetDisplayStatus(DisplayStatus::Stop);
    AddEntry(0.5);
    const Stream::DataEditor start = AddEntry(1);
    start.SetDisplayStatus(DisplayStatus::ForcedStart);
    start.SetColor({1, 2, 3, 4});
    start.SetContrast({5, 6, 7, 8});
    start.SetDispArea({.top = 2, .left = 10, .bottom = 5, .right = 12});
    start.SetTopLine(1);
    AddEntry(1).SetTopLine(9);

    // Delays count units of 1024 ticks at 90 kHz, rounded down: one second is 87.9 units and gives
    // 87. A thousand seconds would need 87,890 and are held at 65535.
    for (const bool is_525_line : {false, true}) {
        const MetaAssembler writer(*params_, is_525_line, pixels_);
        EXPECT_EQ(writer.GetScript(),
                  "// SetDisplayOn\nCMD_START 87\nFSTA_DSP\n"
                  "// SetColor\nSET_COLOR (3, 4, 2, 1)\n"
                  "// SetContrast\nSET_CONTR (7, 8, 6, 5)\n"
                  "// SetDisplayArea\nSET_DAREA (10, 12, 2, 5)\n"
                  "// SetImageOffset\nSET_DSPXA (6, 8)\nCMD_END\n"
                  "// SetImageOffset\nCMD_START 87\nSET_DSPXA (10, 10)\nCMD_END\n"
                  "// SetDisplayOff\nCMD_START 65535\nSTP_DSP\nCMD_END\n");
        EXPECT_EQ(writer.GetTableSize(), AssembleControlTable(*params_, pixels_).size());
    }
}

TEST_F(ScriptWriter, DelaysCountTheFramesOfEachTelevisionSystem) {
    const std::tuple<bool, double, const char*> cases[] = {
        {false, 1.0, "87"},
        {true, 1.0, "87"},
        // 20,979 frames at 30000/1001 Hz, but 20,978 at the rate of subpicture timing.
        {true, 699.983, "61520"},
    };
    const Stream::DataEditor entry = AddEntry(0);
    entry.SetDisplayStatus(DisplayStatus::Start);
    // In the last case 20,978 frames of 3003 ticks make 62,996,934 ticks, or 61,520 units of 1024.
    // One frame more would give 61,523.
    for (const auto& [is_525_line, time, delay] : cases) {
        entry.SetTime(time);
        EXPECT_THAT(MetaAssembler(*params_, is_525_line, pixels_).GetScript(),
                    HasSubstr(std::string("CMD_START ") + delay + "\n"))
            << time;
    }
}

TEST_F(ScriptWriter, RefusesAnAreaThatThePixelsCannotFill) {
    const Stream::DataEditor entry = AddEntry(0);
    const std::pair<Stream::DispArea, const char*> cases[] = {
        {{0, 0, 4, 2}, "shorter"}, {{3, 0, 4, 3}, "narrower"}, {{3, 0, 4, 2}, "odd line"}};
    for (const auto& [area, text] : cases) {
        entry.SetDispArea(area);
        EXPECT_THAT([&] { MetaAssembler(*params_, true, pixels_); }, ThrowsMessage<QK_X>(HasSubstr(text)));
    }
}

TEST_F(ScriptWriter, AUnitIsPaddedAndItsSizesNeverWrap) {
    const Bytes unit = JoinSPU(Bytes(1000), Bytes(41));
    // The unit starts with its size and the offset of the table: 4 + 1000 + 41 = 1045, padded to
    // 1046 or 0x0416, and 1004 or 0x03EC.
    EXPECT_EQ(Bytes(unit.begin(), unit.begin() + 4), FromHex("0416 03EC"));
    EXPECT_THAT(unit, SizeIs(1046));
    EXPECT_EQ(unit.back(), 0xFF);
    // Four header bytes bring this to 65,535, which still fits 16 bits, but padding to an even
    // size makes it 65,536.
    EXPECT_QK_X(JoinSPU(Bytes(64'000), Bytes(1531)), msg::kEncodeFailed);

    // A track without entries has no sequence to write and is refused.
    EXPECT_QK_X(AssembleControlTable(*params_, pixels_), msg::kEncodeFailed);
    // An entry with just a top line takes 10 bytes: 4 for delay and offset, 5 for the command, 1
    // for the end. That makes 26,610, and the one added last goes over the limit.
    for (int n = 0; n < 2661; ++n) AddEntry(0).SetTopLine(0);
    EXPECT_THAT(AssembleControlTable(*params_, pixels_), SizeIs(26'610));
    // The same table is refused behind 40,000 bytes of pixels, as the two together pass 65,535.
    EXPECT_QK_X(AssembleControlTable(*params_, Bytes(40'000)), msg::kEncodeFailed);
    AddEntry(0).SetTopLine(0);
    EXPECT_QK_X(AssembleControlTable(*params_, pixels_), msg::kEncodeFailed);
}

}  // namespace
