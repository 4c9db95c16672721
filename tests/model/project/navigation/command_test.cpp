/*
 * Checks the navigation commands of a program chain: which ones count as jumps, where a jump
 * leads, which command list belongs to a menu key and how a bit field maps onto a 16-bit register.
 * The tests set operations and fields through the editors of the fixture's pgc_ or root_ and read
 * back what is derived from them.
 */
#include "model/project/navigation/components_editor.h"
#include "model/project/navigation/gprm_bit_field_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_fixture.h"
#include "schema/deduva/cmd.h"

namespace {

using CommandTest = PGCFixture;

TEST_F(CommandTest, AJumpAnywhereIsAJumpAndALinkIsNot) {
    const CommandArray commands = pgc_.GetPostCommandArray();
    commands.Append().GetComponents().SetOperation(eLinkType::LinkPGCN);
    // With no jump in the list, JumpBegin stands at the end, so its index equals the size.
    EXPECT_EQ(commands.JumpBegin().Index(), commands.Size());

    commands.Append().GetComponents().SetOperation(eJumpOperation::JumpSS);
    const ComponentsEditor anywhere = commands.Append().GetComponents();
    anywhere.SetOperation(eJumpOperation::JumpAnywhere);
    // This Exit is nested in the end actions of the jump, so it does not add to the counts of the
    // outer list.
    anywhere.GetEndActionArray().Append().GetComponents().SetOperation(eJumpOperation::Exit);

    EXPECT_EQ(anywhere.GetSpecificCommand(), 2147483647u);
    EXPECT_EQ(commands.JumpCount(), 2u);
    EXPECT_EQ(commands.JumpAnywhereCount(), 1u);
    // Index 0 holds the link, 1 the JumpSS and 2 the JumpAnywhere. JumpAnywhere is included in the
    // jump count as well as in its own.
    EXPECT_EQ(commands.JumpBegin().Index(), 1u);
    EXPECT_EQ(commands.JumpAnywhereBegin().Index(), 2u);
}

// JumpTT and JumpAnywhere use both names. JumpSS uses one, the main name for the video manager and
// the sub name for a title set menu. The other rows name no chain at all.
TEST_F(CommandTest, AJumpNamesItsDestinationByItsKind) {
    const JumpDestination both{"main", "sub"};
    const struct {
        eJumpOperation operation;
        eDomainID domain;
        JumpDestination destination;
    } cases[] = {
        {eJumpOperation::JumpTT, eDomainID::TitleSetMenu, both},
        {eJumpOperation::JumpAnywhere, eDomainID::TitleSetMenu, both},
        {eJumpOperation::JumpSS, eDomainID::VideoManagerMenu, {"main"}},
        {eJumpOperation::JumpSS, eDomainID::VideoManagerPGC, {"main"}},
        {eJumpOperation::JumpSS, eDomainID::TitleSetMenu, {"sub"}},
        {eJumpOperation::JumpSS, eDomainID::FirstPlay, {}},
        {eJumpOperation::CallSS, eDomainID::VideoManagerMenu, {}},
        {eJumpOperation::JumpVTS_PTT, eDomainID::VideoManagerMenu, {}},
    };
    const CommandEditor command = pgc_.GetPostCommandArray().Append();
    const ComponentsEditor jump = command.GetComponents();
    // Both names are set again for each row, so an empty result is the lookup's choice and not a
    // lack of data.
    for (const auto& [operation, domain, destination] : cases) {
        jump.SetOperation(operation);
        jump.SetDomainID(domain);
        jump.SetMainDestination(both.pgc);
        jump.SetSubDestination(both.entry_point);
        EXPECT_EQ(ZevavMacroUtils::GetDestinationPGC(command), destination)
            << static_cast<std::uint32_t>(operation) << " " << static_cast<std::uint32_t>(domain);
    }
}

TEST_F(CommandTest, EachMenuKeyHasItsOwnCommands) {
    const RemoteCommandEditor remote = pgc_.GetRemoteCommands();
    const struct {
        std::uint32_t menu_id;
        const char* stored_as;
    } keys[] = {{2, "TitleCommand"}, {3, "RootCommand"},  {4, "SubtitleCommand"},
                {5, "AudioCommand"}, {6, "AngleCommand"}, {7, "ChapterCommand"}};
    for (const auto [menu_id, stored_as] : keys) {
        const MenuIDs key{menu_id};
        // Each key is still empty after commands were added for the keys before it, so the lists
        // do not overlap.
        EXPECT_FALSE(remote.HasCommand(key));
        EXPECT_THAT(remote.GetCommandArray(key).Append().Path(), testing::HasSubstr(stored_as));
        EXPECT_TRUE(remote.HasCommand(key));
    }
    // A menu key outside the table gives an invalid array, not an error.
    EXPECT_FALSE(remote.GetCommandArray(MenuIDs{8}).IsValid());
    EXPECT_FALSE(remote.HasCommand(MenuIDs::None));
}

// The width is the number of bits the largest value needs, and the mask is that many ones shifted
// by the offset, cut to 16 bits. For offset 4 and maximum 7 that is three bits, 0x70, with the low
// bit at 0x10.
TEST_F(CommandTest, BitFieldPropertiesFitARegister) {
    const struct {
        std::uint32_t offset, max_value;
        std::uint16_t width, mask, low_bit;
    } cases[] = {
        {4, 7, 3, 0x0070, 0x10},     {0, 0, 0, 0, 1},    {15, 1, 1, 0x8000, 0x8000},
        {8, ~0u, 32, 0xFF00, 0x100}, {4000, 7, 3, 0, 0},
    };
    const GPRMBitFieldEditor field = root_.GetCmdEditor().GetGPRMBitFields().Append("level");
    for (const auto [offset, max_value, width, mask, low_bit] : cases) {
        field.SetBitOffset(offset);
        field.SetMaxValue(max_value);
        EXPECT_EQ(field.GetProperty(eBitFieldProperty::Width), width);
        EXPECT_EQ(field.GetProperty(eBitFieldProperty::Mask), mask);
        EXPECT_EQ(field.GetProperty(eBitFieldProperty::InverseMask), mask ^ 0xFFFF);
        EXPECT_EQ(field.GetProperty(eBitFieldProperty::LowBit), low_bit);
    }
    // An unknown property reads as 0.
    EXPECT_EQ(field.GetProperty(eBitFieldProperty{8}), 0);
}

}  // namespace
