/*
 * Runs lists of 64-bit DVD navigation commands and checks the registers they leave, the action
 * they hand back or the error they throw. The general and system registers are shared singletons,
 * so RunList resets and reloads them before each run, and they hold the result until the next one.
 * A test has to read a register after its own RunList and before another.
 */
#include <gmock/gmock.h>

#include "preview/navigation/nav_action.h"
#include "preview/navigation/registers.h"
#include "support/errors.h"

namespace {

// Start values that the cases depend on: 40000 doubled passes 16 bits, 0x00F0 is 240, which
// divides evenly by 16 and leaves 2 over 7, and 0x0105 has a bit set above its low four.
struct Registers {
    std::uint32_t gprm1 = 40000;
    std::uint32_t gprm2 = 7;
    std::uint32_t gprm3 = 0x00F0;
    std::uint32_t gprm4 = 0x0105;
};

void SetRegisters() {
    CSystemParameters::Instance().Reset();
    CGeneralParameters& gprm = CGeneralParameters::Instance();
    gprm.Reset();
    const Registers r;
    gprm.Set(1, static_cast<std::uint16_t>(r.gprm1));
    gprm.Set(2, static_cast<std::uint16_t>(r.gprm2));
    gprm.Set(3, static_cast<std::uint16_t>(r.gprm3));
    gprm.Set(4, static_cast<std::uint16_t>(r.gprm4));
}

CNavAction RunList(std::vector<std::uint64_t> words) {
    SetRegisters();
    CNavAction action;
    action.RunCommands(words);
    return action;
}

struct RegisterCase {
    const char* name;
    std::uint64_t word;
    bool system;
    std::uint32_t index;
    std::uint16_t expected;
};

TEST(NavigationCommands, ComputeAsTheCommandSetSays) {
    const test::CapturedDiagnostics silence;
    // Words that carry a constant hold it in bits 16-31: 0x9C40 is 40000, and 40000 + 40000 stops
    // at 65535 instead of wrapping to 14464. SPRM8 keeps the button in its top six bits, so button
    // 3 reads 3 * 1024 = 3072.
    const RegisterCase cases[] = {
        {"add saturates", 0x73000001'9C400000, false, 1, 65535},
        {"sub stops at 0", 0x74000002'00090000, false, 2, 0},
        {"mul of a register by itself", 0x65000002'00020000, false, 2, 49},
        {"xor of a register with itself", 0x6B000003'00030000, false, 3, 0},
        {"swp takes the source", 0x62000001'00020000, false, 1, 7},
        {"swp gives the source the destination", 0x62000001'00020000, false, 2, 40000},
        {"div", 0x76000003'00100000, false, 3, 15},
        {"mod", 0x77000003'00070000, false, 3, 2},
        {"SetSTN audio from a register keeps four bits", 0x41000084'00000000, true, 1, 5},
        {"SetAMXMD keeps the mixing bits", 0x54000000'1FFF0000, true, 11, 0x1C1C},
        {"SetHL_BTNN", 0x56000000'0C000000, true, 8, 3072},
    };
    for (const RegisterCase& c : cases) {
        const CNavAction action = RunList({c.word});
        const std::uint16_t value = c.system ? CSystemParameters::Instance().Get(c.index)
                                             : CGeneralParameters::Instance().Get(c.index);
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(action.kind, CNavAction::kNone) << c.name;
        EXPECT_EQ(action.completion, 0) << c.name;
    }
}

TEST(NavigationCommands, ACompareAndLinkProducesTheAction) {
    // The first word moves 3 into GPRM5 and the second links only if GPRM5 equals 3; with 4 moved
    // in, the link is not made.
    const CNavAction action = RunList({0x71000005'00030000, 0x20A10005'00030006});
    EXPECT_EQ(action.kind, CNavAction::kLinkSubInstruction);
    EXPECT_EQ(action.sub_instruction, CNavAction::kLinkNextPG);
    EXPECT_EQ(CGeneralParameters::Instance().Get(5), 3);

    const CNavAction not_taken = RunList({0x71000005'00040000, 0x20A10005'00030006});
    EXPECT_EQ(not_taken.kind, CNavAction::kNone);
}

TEST(NavigationCommands, JumpsFillTheirTargets) {
    const CNavAction jump_tt = RunList({0x30020000'00030000});
    EXPECT_EQ(jump_tt.kind, CNavAction::kJumpTT);
    EXPECT_EQ(jump_tt.ttn, 3);

    // JumpSS to the video manager's menus with menu 3 named: it is their title menu all the same.
    const CNavAction jump_ss = RunList({0x30060000'00430000});
    EXPECT_EQ(jump_ss.kind, CNavAction::kJumpSS);
    EXPECT_EQ(jump_ss.target, CNavAction::kVMGMenu);
    EXPECT_EQ(jump_ss.menu_id, 2);

    // 0x0283 splits into cn 2 and the byte 0x83, whose top two bits choose the title set's menus
    // and whose low four name menu 3.
    const CNavAction call = RunList({0x30080000'02830000});
    EXPECT_EQ(call.kind, CNavAction::kCallSS);
    EXPECT_EQ(call.target, CNavAction::kVTSMenu);
    EXPECT_EQ(call.menu_id, 3);
    EXPECT_EQ(call.cn, 2);
}

TEST(NavigationCommands, FaultsAreNamed) {
    const test::CapturedDiagnostics silence;
    // Several words pass a limit: register 0x11 is 17 where the last is 15, 0x64 is program 100
    // where 99 is the most, and 0x94 shifted right by two is button 37 of at most 36. The last
    // word is a goto to its own line, 1.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0x76000003'00000000, "Divide by 0 in Set command"},
        {0x30080000'00000000, "Bad CN in CallSS"},
        {0x61000001'00110000, "Illegal GPRM Index"},
        {0x20040000'00000000, "Bad PGCN in LinkPGCN"},
        {0x20060000'00000064, "Bad PGN in LinkPGCN"},
        {0x20010000'00009406, "Bad hilight button number"},
        {0x00010000'00000001, "Navigation commands loop without end"},
    };
    for (const auto& [word, text] : cases) {
        try {
            RunList({word});
            ADD_FAILURE() << text;
        } catch (const DVDCommand_error& error) {
            EXPECT_STREQ(error.what(), text);
            EXPECT_EQ(error.GetFamily(), ErrorFamily::QK);
            EXPECT_EQ(error.GetValue(), 2);
        }
    }
}

TEST(NavigationCommands, AGotoPastTheEndEndsTheList) {
    const CNavAction action = RunList({0x00010000'00000080, 0x71000005'00030000, 0x71000006'00030000});
    EXPECT_EQ(action.kind, CNavAction::kNone);
    EXPECT_EQ(action.completion, 0);
    EXPECT_EQ(CGeneralParameters::Instance().Get(5), 0);
}

}  // namespace
