/*
 * Compiles single navigation commands and compares the 64-bit words, or the error texts, with
 * tables. A table row describes its command as an Author, a function that fills in the components,
 * and rows are put together from small Authors with `+`. Write() applies one to a new command of
 * the title, and WordOf() compiles that command alone. The last tests cover the commands that
 * extract a bit field, and the builder that packs a word.
 */
#include <functional>

#include "dvd/navigation/commands/bit_fields.h"
#include "dvd/navigation/navigation_fixture.h"
#include "model/project/navigation/gprm_bit_field_editor.h"
#include "schema/deduva/cmd.h"

namespace {

using C = const ComponentsEditor&;
using Author = std::function<void(C)>;
using enum eJumpOperation;
using enum eSetSystemOperation;

// The right side runs last and so wins where both set the same field. The Goto row relies on this:
// IfEqual() sets the comparison to Equal, and the Author after it makes that GreaterOrEqual.
Author operator+(Author first, Author second) {
    return [=](C c) {
        first(c);
        second(c);
    };
}

// The type of `operation` picks the overload of SetOperation(), so one function serves jumps,
// links, sets and the rest.
Author Do(auto operation, std::string main = {}, std::string sub = {}) {
    return [=](C c) {
        c.SetOperation(operation);
        c.SetMainDestination(main);
        c.SetSubDestination(sub);
    };
}

// `Parameter` is deduced from the setter alone, because remove_cvref_t hides it in the second
// argument; a plain 600 thus converts to whatever the setter takes. The value is captured by copy,
// so a setter that takes a reference does not get one to something already gone.
template <class Base, class Parameter>
Author With(void (Base::*setter)(Parameter) const, std::remove_cvref_t<Parameter> value) {
    return [=](C c) { (c.*setter)(value); };
}

// Pastes the field's name onto `Set`, so WITH(GPRM, 2) calls SetGPRM(2). An overloaded setter
// would not work here, as its type could not be deduced.
#define WITH(field, value) With(&ComponentsEditor::Set##field, value)

// Both numbers name registers here. Adding kDirectCompare makes the second one a plain value.
Author IfEqual(std::uint32_t gprm, std::uint32_t other) {
    return WITH(ComparisonType, eComparisonType::Equal) + WITH(CompArgOne, gprm) + WITH(CompArgTwo, other);
}

Author AddTo(std::uint32_t gprm, std::uint32_t source, eCommandType type = eCommandType::Set) {
    // The command type is set after Do(), so that it has the last word.
    return Do(eSetOperation::Add) + WITH(CommandType, type) + WITH(SetArgOne, gprm) + WITH(SetArgTwo, source);
}

const Author kDirectSet = WITH(DirectSet, true);
const Author kDirectCompare = WITH(DirectCompare, true);
const Author kThenResume = WITH(LinkType, eLinkType::LinkSIns) + WITH(LinkSIns, eLinkSIns::RSM);
const Author kThenTail = WITH(LinkType, eLinkType::LinkSIns) + WITH(LinkSIns, eLinkSIns::LinkTailPGC);
const Author kByNumber = WITH(DomainID, eDomainID::VideoManagerPGC);

class CommandCompilerTest : public NavigationTest {
protected:
    CommandEditor Write(const Author& author) const {
        // The commands pile up in the title's list over a test, but this does not matter, as
        // WordOf() compiles only the one it is given.
        const CommandEditor command = title_.GetPreCommandArray().Append();
        author(command.GetComponents());
        return command;
    }
    std::uint64_t WordOf(const CommandEditor& command) const {
        return CommandCompiler(plan_, command, title_).CompileCommand();
    }

    // Must stay above `name_`, which is initialized from it.
    const PGCEditor title_ = AddTitle(vts_a_, 1);
    const std::string name_ = title_.Name();
};

TEST_F(CommandCompilerTest, GivesTheWordsOfTheCommandSet) {
    std::string fifth;
    // Together with `title_` this makes five titles in the first set, so the title of the other
    // set is number 6 on the disc, as its JumpTT row expects.
    for (std::uint32_t number = 2; number <= 5; ++number) fifth = AddTitle(vts_a_, number).Name();
    const std::string other_set = AddTitle(vts_b_, 1).Name();
    const std::string entry_menu = AddManagerMenu(Entry::Yes).Name();
    const std::string second_menu = AddManagerMenu(Entry::No).Name();
    const std::string third = Chapter(title_, 3);

    // Fields can be read off the words. JumpVTS_PTT to chapter 3 of title 1 has 0003 and 0001 in
    // its middle groups. LinkPTTN with button 2 ends in 0803, which is 2 << 10 plus chapter 3.
    // SetSTN gives 81 for audio 1, C2 for subpicture 2 with display on, and 83 for angle 3, where
    // 0x80 means that the stream is to be set. A system register has 0x80 added too, so number 4
    // becomes 84. An unknown link or command type gives the word 0 and no error.
    const std::pair<std::uint64_t, Author> kCases[] = {
        {0x3002'0000'0001'0000, Do(JumpTT, name_)},
        {0x3002'0000'0006'0000, Do(JumpTT, other_set)},
        {0x3002'0000'0001'0000, Do(JumpTT, entry_menu)},
        {0x3003'0000'0005'0000, Do(JumpVTS_TT, fifth)},
        {0x3005'0003'0001'0000, Do(JumpVTS_PTT, name_, third)},
        {0x3006'0000'0000'0000, Do(JumpSS)},
        {0x3006'0000'0042'0000, Do(JumpSS) + WITH(DomainID, eDomainID::VideoManagerMenu)},
        {0x3006'0001'0283'0000,
         Do(JumpSS, vts_a_) + WITH(DomainID, eDomainID::TitleSetMenu) + WITH(MenuID, MenuIDs::Root)},
        {0x3008'0002'01C0'0000, Do(CallSS, second_menu) + kByNumber},
        {0x3008'0000'0342'0000, Do(CallSS, {}, third) + WITH(DomainID, eDomainID::VideoManagerMenu)},
        {0x3021'0000'0000'0388, Do(Exit) + IfEqual(3, 8) + WITH(IsCompArgSPRM, true) + kDirectCompare},

        {0x2004'0000'0000'0005, Do(eLinkType::LinkPGCN, fifth)},
        {0x2005'0000'0000'0803, Do(eLinkType::LinkPTTN, third) + WITH(HighlightButton, 2)},
        {0x2006'0000'0000'0003, Do(eLinkType::LinkPGN, third)},
        {0x20A7'0001'0100'0003, Do(eLinkType::LinkCN, third) + IfEqual(1, 256) + kDirectCompare},
        {0, Do(eLinkType{2}) + IfEqual(1, 2)},
        {0, WITH(CommandType, eCommandType{9})},

        {0x00C1'000F'0002'0003, Do(eGoToOperation::Goto) + WITH(CommandNum, 3) + IfEqual(15, 2) +
                                    WITH(ComparisonType, eComparisonType::GreaterOrEqual) + kDirectCompare},
        {0x0003'0000'0000'0507, Do(eGoToOperation::SetTmpPML) + WITH(CommandNum, 7) + WITH(ParentalLevel, 5)},

        {0x6100'000F'0084'0000,
         Do(eSetOperation::Move) + WITH(SetArgOne, 15) + WITH(SetArgTwo, 4) + WITH(IsSetArgSPRM, true)},
        {0x7301'0001'0200'0010, AddTo(1, 512) + kDirectSet + kThenResume},
        {0x63A0'0301'0002'0400, AddTo(1, 2) + IfEqual(3, 1024) + kDirectCompare},
        {0x93A3'0002'0004'0010, AddTo(1, 2, eCommandType::SetCompareLink) + kDirectSet + IfEqual(3, 4) +
                                    kDirectCompare + kThenResume},
        {0xB321'0002'0304'0010,
         AddTo(1, 2, eCommandType::CompareAndSetLinkSIns) + kDirectSet + IfEqual(3, 4) + kThenResume},
        {0xC3A1'0203'0400'0010,
         AddTo(1, 2, eCommandType::CompareSetAndLinkSIns) + IfEqual(3, 1024) + kDirectCompare + kThenResume},
        {0xA301'0200'0000'0000, AddTo(1, 2, eCommandType::CompareAndSetLinkSIns) + kThenResume},
        {0xC301'0200'0000'0010, AddTo(1, 2, eCommandType::CompareSetAndLinkSIns) + kThenResume},
        {0xD301'0001'0000'000D, AddTo(1, 1, eCommandType::CompareSetAndLinkSIns) + kDirectSet + kThenTail},
        {0xD321'0001'0203'000D,
         AddTo(1, 1, eCommandType::CompareSetAndLinkSIns) + kDirectSet + IfEqual(2, 3) + kThenTail},
        {0xC301'8800'0000'000D,
         AddTo(1, 8, eCommandType::CompareSetAndLinkSIns) + WITH(IsSetArgSPRM, true) + kThenTail},
        {0xA3A1'0202'0005'000D,
         AddTo(1, 2, eCommandType::CompareAndSetLinkSIns) + IfEqual(2, 5) + kDirectCompare + kThenTail},

        {0x5100'0081'C283'0000, Do(SetSTN) + kDirectSet + WITH(AFlag, true) + WITH(ASTN, 1) +
                                    WITH(SPFlag, true) + WITH(SPSTN, 2) + WITH(SP_DISP_FLAG, true) +
                                    WITH(AGLFlag, true) + WITH(AGLN, 3)},
        {0x4100'0000'8200'0000, Do(SetSTN) + WITH(SPFlag, true) + WITH(SPSTN, 2) + WITH(SP_DISP_FLAG, true)},
        {0x5200'0258'0005'0000, Do(SetNVTMR, {}, fifth) + kDirectSet + WITH(NV_TMR, 600)},
        {0x5200'0000'0000'0000, Do(SetNVTMR) + kDirectSet},
        {0x4300'0009'0082'0000,
         Do(SetGPRMMD) + WITH(GPRM, 2) + WITH(ModeTimer, true) + WITH(InitialValue, 9)},
        {0x5400'0000'0410'0000,
         Do(SetAMXMD) + kDirectSet + WITH(ACH2_mix_ACH0, true) + WITH(ACH4_mix_ACH1, true)},
        {0x5600'0000'0800'0000, Do(SetHL_BTNN) + kDirectSet + WITH(HL_BTNN, 2)},
        {0x5600'0000'0C00'0000, Do(SetHL_BTNN) + kDirectSet + WITH(HighlightButton, 3)},
        {0x4600'0000'0007'0000, Do(SetHL_BTNN) + WITH(GPRM, 7)},
    };
    for (const auto& [word, author] : kCases) {
        const CommandEditor command = Write(author);
        EXPECT_EQ(WordOf(command), word) << std::hex << word;
        // Compiling also stores the word in the command itself and marks it as compiled.
        EXPECT_TRUE(command.GetIsCompiled() && command.GetCommand() == word);
    }
}

TEST_F(CommandCompilerTest, RefusesWhatNoPlayerCouldRun) {
    // This title exists, but in the other title set. The rows that use it show that a destination
    // which is out of reach is reported like one that does not exist.
    const PGCEditor elsewhere = AddTitle(vts_b_, 1);
    const std::string far = elsewhere.Name();
    const std::string later = AddTitle(vts_a_, 1, Entry::No).Name();
    // A value to set and a value to compare with at once. SetCompareLink has room for both, as the
    // row 0x93A3'0002'0004'0010 above shows, but the two kinds tried here do not.
    const Author two_values = kDirectSet + IfEqual(1, 2) + kDirectCompare;

    // An operation that its family lacks is told by the program chain that holds it.
    const auto none_of_its_kind = [&](const std::string& family, std::uint32_t operation) {
        return family + ": a command of program chain " + name_ + " has the operation " +
               std::to_string(operation) + ", which is none of its kind";
    };
    // And, for the user, by what the command does and the field at fault.
    const std::string unreached = "goes to \"gone\", which it cannot reach (field ";
    const std::string far_unreached = "goes to \"" + far + "\", which it cannot reach (field ";
    struct Case {
        // `text` is what what() gives after its fixed prefix, and `words` is what UserText() gives
        // after the name of the program chain.
        std::string text;
        Author author;
        std::string words;
    };
    const Case kCases[] = {
        {none_of_its_kind("goTo ", 4), Do(eGoToOperation{4}),
         "has the operation 4, which is none of its kind (field specificCommand)"},
        {none_of_its_kind("jump ", 0x7FFFFFFF), Do(JumpAnywhere, name_),
         "has the operation 2147483647, which is none of its kind (field specificCommand)"},
        {none_of_its_kind("setSystem ", 5), Do(eSetSystemOperation{5}),
         "has the operation 5, which is none of its kind (field specificCommand)"},
        {"CCompareAndSetLinkSIns ", AddTo(1, 2, eCommandType::CompareAndSetLinkSIns) + two_values,
         "compares with a value where its kind has room for none (field directCompare)"},
        {"CCompareSetAndLinkSIns ", AddTo(1, 2, eCommandType::CompareSetAndLinkSIns) + two_values,
         "compares with a value where its kind has room for none (field directCompare)"},
        {"Attempt to combine link and compare in command when not allowed.",
         AddTo(1, 2) + IfEqual(1, 2) + kThenResume,
         "both compares and links, which a command of its kind cannot do (field linkType)"},
        {"Failed to find cell/program gone", Do(eLinkType::LinkCN, "gone"), unreached + "mainDestination)"},
        {"Failed to find destination gone", Do(eLinkType::LinkPTTN, "gone"), unreached + "mainDestination)"},
        {"Failed to find destination gone", Do(JumpVTS_PTT, later, "gone"), unreached + "subDestination)"},
        {"Failed to find destination gone", Do(CallSS, "gone") + kByNumber, unreached + "mainDestination)"},
        {"Failed to find destination " + far, Do(JumpSS, far) + kByNumber,
         far_unreached + "mainDestination)"},
        {"Failed to find destination " + far, Do(eLinkType::LinkPGCN, far),
         far_unreached + "mainDestination)"},
        {"Failed to find destination " + far, Do(JumpVTS_TT, far), far_unreached + "mainDestination)"},
        {"Failed to find destination " + far, Do(SetNVTMR, {}, far), far_unreached + "subDestination)"},
    };
    for (const Case& row : kCases) {
        const CommandEditor command = Write(row.author);
        try {
            WordOf(command);
            // Does not leave the test, so the remaining rows are still tried.
            ADD_FAILURE() << row.text;
        } catch (const CommandCompileError& error) {
            EXPECT_EQ(std::string(error.what()), "Command Builder error : " + row.text);
            EXPECT_EQ(error.UserText(), "a command of program chain " + name_ + " " + row.words) << row.text;
        }
        // A command that was refused must not pass for compiled.
        EXPECT_FALSE(command.GetIsCompiled()) << row.text;
    }
}

TEST_F(CommandCompilerTest, ExtractsNamedBitFields) {
    const GPRMBitFieldEditor field = root_.GetCmdEditor().GetGPRMBitFields().Append("level");
    // The largest value, 5, needs three bits, so at offset 4 the mask is 7 << 4 = 0x70 and the
    // divisor 1 << 4 = 0x10.
    field.SetGPRM(7);
    field.SetBitOffset(4);
    field.SetMaxValue(5);

    // HL_BTNN needs no definition. Each field takes three commands: copy the register to GPRM 3,
    // mask it, and divide to shift it down. If GPRM 7 holds 0x53, masking with 0x70 leaves 0x50,
    // and dividing by 0x10 gives the level 5.
    EmitBitFieldExtract(title_.GetPreCommandArray(), "HL_BTNN", 3);
    EmitBitFieldExtract(title_.GetPreCommandArray(), "level", 3);
    EXPECT_EQ(Pre(title_), (Words{0x6100'0003'0088'0000, 0x7900'0003'FC00'0000, 0x7600'0003'0400'0000,
                                  0x6100'0003'0007'0000, 0x7900'0003'0070'0000, 0x7600'0003'0010'0000}));

    // Emitting an unknown name raises nothing yet. The error comes when the list is compiled.
    EmitBitFieldExtract(title_.GetPostCommandArray(), "nothing", 3);
    EXPECT_EQ(FailureOf([&] { Post(title_); }), "Undefined GPRM bit field : nothing");
}

TEST(CommandBuilderTest, HasRoomForOneInstructionAndOneLink) {
    CCommandBuilder builder;
    // A set and a link can share a word, but an exit after the set, or a second link, is turned
    // down and leaves no trace in the result. The program chain number is cut to 15 bits, so
    // 0xFFFF comes out as 7FFF. Build() also empties the builder, which is why the second call
    // gives 0.
    EXPECT_TRUE(builder.AddSet(eSetOperation::Move, true));
    EXPECT_FALSE(builder.AddExit());
    EXPECT_TRUE(builder.AddLinkPGCN(0xFFFF));
    EXPECT_FALSE(builder.AddLinkPGCN(1));
    EXPECT_EQ(builder.Build(), 0x7104'0000'0000'7FFF);
    EXPECT_EQ(builder.Build(), 0);

    const CBaseCommand ones(~std::uint64_t{0});
    // A range that ends before it starts holds no bits. The full range is the other extreme: a
    // mask made by shifting 1 by 64 would be undefined there.
    EXPECT_EQ(ones.GetBits(60, 59), 0);
    EXPECT_EQ(ones.GetBits(0, 63), ones.GetWord());
}

}  // namespace
