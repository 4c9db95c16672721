#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "dvd/navigation/commands/instruction.h"
#include "model/project/navigation/components_editor.h"

/// What a SetSTN changes. The numbers are those of streams or, in the indirect form, of general parameters.
struct StreamSelection {
    struct Choice {
        bool is_set = false;
        std::uint32_t number = 0;
    };

    Choice audio{};
    Choice subpicture{};
    Choice angle{};
    bool show_subpicture = false;  ///< In the direct form only.
};

/// Which of the karaoke channels are mixed into one of the two front channels.
struct KaraokeMix {
    bool channel2 = false;
    bool channel3 = false;
    bool channel4 = false;
};

/// Joins an instruction, and perhaps a link after it, into one command word.
///
/// Each `Add` answers the new instruction, on which operands and a comparison may be set until `Build`. It
/// answers null when the word has no room: only a link may come second, and nothing third.
class CCommandBuilder {
public:
    CInstruction* AddGoTo(std::uint32_t line);
    CInstruction* AddBreak();
    CInstruction* AddSetTmpPML(std::uint32_t line, std::uint32_t level);

    // `button` is highlighted on arrival; 0 leaves the highlight alone.
    CInstruction* AddLinkSIns(eLinkSIns sub_instruction, std::uint32_t button);
    CInstruction* AddLinkPGCN(std::uint32_t pgcn);
    CInstruction* AddLinkPTTN(std::uint32_t pttn, std::uint32_t button);
    CInstruction* AddLinkPGN(std::uint32_t pgn, std::uint32_t button);
    CInstruction* AddLinkCN(std::uint32_t cn, std::uint32_t button);

    CInstruction* AddExit();
    CInstruction* AddJumpTT(std::uint32_t ttn);
    CInstruction* AddJumpVTS_TT(std::uint32_t vts_ttn);
    CInstruction* AddJumpVTS_PTT(std::uint32_t vts_ttn, std::uint32_t pttn);
    CInstruction* AddJumpSS(MenuIDs menu, eDomainID domain, std::uint32_t pgcn = 0);
    CInstruction* AddJumpSSToVTSM(MenuIDs menu, std::uint32_t vtsn, std::uint32_t vts_ttn);
    CInstruction* AddCallSS(MenuIDs menu, eDomainID domain, std::uint32_t pgcn, std::uint32_t resume_cell);

    // With `direct` a source is a value, and without it a register.

    CInstruction* AddSet(eSetOperation operation, bool direct);
    CInstruction* AddSetCompareLink(eSetOperation operation, bool direct);
    CInstruction* AddCompareAndSetLinkSIns(eSetOperation operation, bool direct);
    CInstruction* AddCompareSetAndLinkSIns(eSetOperation operation, bool direct);

    CInstruction* AddSetSTN(const StreamSelection& streams, bool direct);
    CInstruction* AddSetNVTMR(std::uint32_t pgcn, std::uint32_t seconds, bool direct);
    CInstruction* AddSetGPRMMD(std::uint32_t gprm, bool counter_mode, std::uint32_t value, bool direct);
    CInstruction* AddSetAMXMD(KaraokeMix into_channel0, KaraokeMix into_channel1);
    CInstruction* AddSetAMXMD(std::uint32_t gprm);
    CInstruction* AddSetHL_BTNN(std::uint32_t button, bool direct);

    /// The word, which is 0 without an instruction. The builder is then empty again.
    std::uint64_t Build();

private:
    struct FieldValue {
        template <class Value>
        FieldValue(CommandField where, Value what) : field(where), value(static_cast<std::uint32_t>(what)) {}

        CommandField field;
        std::uint32_t value;
    };
    using Fields = std::initializer_list<FieldValue>;

    CInstruction* AttachInstruction(eCommandType family, Fields fields, bool direct_set = false);
    CInstruction* AttachLinkInstruction(eLinkType link, std::uint32_t number, std::uint32_t button);

    std::optional<CInstruction> main_;
    std::optional<CInstruction> link_;
};
