#include "dvd/navigation/commands/command_builder.h"

#include "dvd/navigation/commands/command_fields.h"

using namespace command_field;

namespace {

std::uint32_t MixBits(KaraokeMix mix) { return mix.channel2 | mix.channel3 << 1 | mix.channel4 << 2; }

}  // namespace

CInstruction* CCommandBuilder::AttachInstruction(eCommandType family, Fields fields, bool direct_set) {
    std::optional<CInstruction>& place = main_ && family == eCommandType::Link ? link_ : main_;
    if (place) return nullptr;
    CInstruction& instruction = place.emplace(family, direct_set);
    for (const auto& [field, value] : fields) instruction.SetBits(field, value);
    return &instruction;
}

CInstruction* CCommandBuilder::AttachLinkInstruction(eLinkType link, std::uint32_t number,
                                                     std::uint32_t button) {
    const CommandField number_field = link == eLinkType::LinkPGCN ? kLinkPGCN : kLinkNumber;
    return AttachInstruction(eCommandType::Link,
                             {{kBranchOperation, link}, {number_field, number}, {kLinkButton, button}});
}

std::uint64_t CCommandBuilder::Build() {
    std::uint64_t word = main_ ? main_->Encode() : 0;
    if (link_) word |= link_->GetLinkBits(main_->GetLinkMode());
    main_.reset();
    link_.reset();
    return word;
}

CInstruction* CCommandBuilder::AddGoTo(std::uint32_t line) {
    return AttachInstruction(eCommandType::GoTo, {{kBranchOperation, eGoToOperation::Goto}, {kLine, line}});
}

CInstruction* CCommandBuilder::AddBreak() {
    return AttachInstruction(eCommandType::GoTo, {{kBranchOperation, eGoToOperation::Break}});
}

CInstruction* CCommandBuilder::AddSetTmpPML(std::uint32_t line, std::uint32_t level) {
    return AttachInstruction(
        eCommandType::GoTo,
        {{kBranchOperation, eGoToOperation::SetTmpPML}, {kLine, line}, {kParentalLevel, level}});
}

CInstruction* CCommandBuilder::AddLinkSIns(eLinkSIns sub_instruction, std::uint32_t button) {
    return AttachLinkInstruction(eLinkType::LinkSIns, static_cast<std::uint32_t>(sub_instruction), button);
}

CInstruction* CCommandBuilder::AddLinkPGCN(std::uint32_t pgcn) {
    return AttachLinkInstruction(eLinkType::LinkPGCN, pgcn, 0);
}

CInstruction* CCommandBuilder::AddLinkPTTN(std::uint32_t pttn, std::uint32_t button) {
    return AttachLinkInstruction(eLinkType::LinkPTTN, pttn, button);
}

CInstruction* CCommandBuilder::AddLinkPGN(std::uint32_t pgn, std::uint32_t button) {
    return AttachLinkInstruction(eLinkType::LinkPGN, pgn, button);
}

CInstruction* CCommandBuilder::AddLinkCN(std::uint32_t cn, std::uint32_t button) {
    return AttachLinkInstruction(eLinkType::LinkCN, cn, button);
}

CInstruction* CCommandBuilder::AddExit() {
    return AttachInstruction(eCommandType::Jump, {{kBranchOperation, eJumpOperation::Exit}});
}

CInstruction* CCommandBuilder::AddJumpTT(std::uint32_t ttn) {
    return AttachInstruction(eCommandType::Jump,
                             {{kBranchOperation, eJumpOperation::JumpTT}, {kJumpTitle, ttn}});
}

CInstruction* CCommandBuilder::AddJumpVTS_TT(std::uint32_t vts_ttn) {
    return AttachInstruction(eCommandType::Jump,
                             {{kBranchOperation, eJumpOperation::JumpVTS_TT}, {kJumpTitle, vts_ttn}});
}

CInstruction* CCommandBuilder::AddJumpVTS_PTT(std::uint32_t vts_ttn, std::uint32_t pttn) {
    return AttachInstruction(
        eCommandType::Jump,
        {{kBranchOperation, eJumpOperation::JumpVTS_PTT}, {kJumpTitle, vts_ttn}, {kJumpPTTN, pttn}});
}

CInstruction* CCommandBuilder::AddJumpSS(MenuIDs menu, eDomainID domain, std::uint32_t pgcn) {
    return AttachInstruction(eCommandType::Jump, {{kBranchOperation, eJumpOperation::JumpSS},
                                                  {kJumpMenu, menu},
                                                  {kJumpDomain, domain},
                                                  {kJumpPGCN, pgcn}});
}

CInstruction* CCommandBuilder::AddJumpSSToVTSM(MenuIDs menu, std::uint32_t vtsn, std::uint32_t vts_ttn) {
    return AttachInstruction(eCommandType::Jump, {{kBranchOperation, eJumpOperation::JumpSS},
                                                  {kJumpMenu, menu},
                                                  {kJumpDomain, eDomainID::TitleSetMenu},
                                                  {kJumpTitleSet, vtsn},
                                                  {kJumpMenuTitle, vts_ttn}});
}

CInstruction* CCommandBuilder::AddCallSS(MenuIDs menu, eDomainID domain, std::uint32_t pgcn,
                                         std::uint32_t resume_cell) {
    return AttachInstruction(eCommandType::Jump, {{kBranchOperation, eJumpOperation::CallSS},
                                                  {kJumpMenu, menu},
                                                  {kJumpDomain, domain},
                                                  {kJumpPGCN, pgcn},
                                                  {kResumeCell, resume_cell}});
}

CInstruction* CCommandBuilder::AddSet(eSetOperation operation, bool direct) {
    return AttachInstruction(eCommandType::Set, {{kSetOperation, operation}}, direct);
}

CInstruction* CCommandBuilder::AddSetCompareLink(eSetOperation operation, bool direct) {
    return AttachInstruction(eCommandType::SetCompareLink, {{kSetOperation, operation}}, direct);
}

CInstruction* CCommandBuilder::AddCompareAndSetLinkSIns(eSetOperation operation, bool direct) {
    return AttachInstruction(eCommandType::CompareAndSetLinkSIns, {{kSetOperation, operation}}, direct);
}

CInstruction* CCommandBuilder::AddCompareSetAndLinkSIns(eSetOperation operation, bool direct) {
    return AttachInstruction(eCommandType::CompareSetAndLinkSIns, {{kSetOperation, operation}}, direct);
}

CInstruction* CCommandBuilder::AddSetSTN(const StreamSelection& streams, bool direct) {
    return AttachInstruction(eCommandType::SetSystem,
                             {{kSetOperation, eSetSystemOperation::SetSTN},
                              {kAudioFlag, streams.audio.is_set},
                              {kAudio, streams.audio.number},
                              {kSubpictureFlag, streams.subpicture.is_set},
                              {kSubpictureDisplay, direct && streams.show_subpicture},
                              {kSubpicture, streams.subpicture.number},
                              {kAngleFlag, streams.angle.is_set},
                              {kAngle, streams.angle.number}},
                             direct);
}

CInstruction* CCommandBuilder::AddSetNVTMR(std::uint32_t pgcn, std::uint32_t seconds, bool direct) {
    return AttachInstruction(
        eCommandType::SetSystem,
        {{kSetOperation, eSetSystemOperation::SetNVTMR}, {kTimerPGCN, pgcn}, {kSystemValue, seconds}},
        direct);
}

CInstruction* CCommandBuilder::AddSetGPRMMD(std::uint32_t gprm, bool counter_mode, std::uint32_t value,
                                            bool direct) {
    return AttachInstruction(eCommandType::SetSystem,
                             {{kSetOperation, eSetSystemOperation::SetGPRMMD},
                              {kSystemGPRM, gprm},
                              {kCounterMode, counter_mode},
                              {kSystemValue, value}},
                             direct);
}

CInstruction* CCommandBuilder::AddSetAMXMD(KaraokeMix into_channel0, KaraokeMix into_channel1) {
    return AttachInstruction(eCommandType::SetSystem,
                             {{kSetOperation, eSetSystemOperation::SetAMXMD},
                              {kMixIntoChannel0, MixBits(into_channel0)},
                              {kMixIntoChannel1, MixBits(into_channel1)}},
                             /*direct_set=*/true);
}

CInstruction* CCommandBuilder::AddSetAMXMD(std::uint32_t gprm) {
    return AttachInstruction(eCommandType::SetSystem,
                             {{kSetOperation, eSetSystemOperation::SetAMXMD}, {kSystemGPRM, gprm}});
}

CInstruction* CCommandBuilder::AddSetHL_BTNN(std::uint32_t button, bool direct) {
    return AttachInstruction(
        eCommandType::SetSystem,
        {{kSetOperation, eSetSystemOperation::SetHL_BTNN}, {direct ? kButton : kSystemGPRM, button}}, direct);
}
