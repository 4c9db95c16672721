#include "dvd/navigation/commands/command_compiler.h"

#include "dvd/navigation/commands/bit_fields.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/volume_plan.h"

namespace {

constexpr char kErrorPrefix[] = "Command Builder error : ";

// The fields of a command, as the project's text names them.
constexpr char kOperationField[] = "specificCommand";
constexpr char kDirectCompareField[] = "directCompare";
constexpr char kLinkField[] = "linkType";
constexpr char kMainDestinationField[] = "mainDestination";
constexpr char kSubDestinationField[] = "subDestination";

// A title set's menu is entered on behalf of one of its titles.
constexpr std::uint32_t kFirstTitle = 1;

// What is said of a command that has no form in its family; null where that makes it do nothing.
const char* FailureText(eCommandType type) {
    switch (type) {
        case eCommandType::GoTo: return "goTo ";
        case eCommandType::Jump: return "jump ";
        case eCommandType::Set: return "set ";
        case eCommandType::SetSystem: return "setSystem ";
        case eCommandType::SetCompareLink: return "CSetCompareLink ";
        case eCommandType::CompareAndSetLinkSIns: return "CCompareAndSetLinkSIns ";
        case eCommandType::CompareSetAndLinkSIns: return "CCompareSetAndLinkSIns ";
        default: return nullptr;
    }
}

bool ComparesBeforeSetting(eCommandType type) {
    return type == eCommandType::CompareAndSetLinkSIns || type == eCommandType::CompareSetAndLinkSIns;
}

bool CanCompareAndLink(eCommandType type) {
    return type == eCommandType::SetCompareLink || ComparesBeforeSetting(type);
}

std::uint16_t Operand(std::uint32_t argument, bool direct, bool is_system) {
    return direct ? static_cast<std::uint16_t>(argument) : RegisterCode(is_system, argument);
}

StreamSelection StreamsOf(const ComponentsEditor& set) {
    return {.audio = {set.GetAFlag(), set.GetASTN()},
            .subpicture = {set.GetSPFlag(), set.GetSPSTN()},
            .angle = {set.GetAGLFlag(), set.GetAGLN()},
            .show_subpicture = set.GetSP_DISP_FLAG()};
}

std::uint32_t ButtonOf(const ComponentsEditor& set) {
    const std::uint32_t button = set.GetDirectSet() ? set.GetHL_BTNN() : set.GetGPRM();
    return button != 0 ? button : set.GetHighlightButton();
}

}  // namespace

std::string CommandCompiler::UserText(const CCmndInfoException& error) const {
    std::string field = error.Field();
    if (!error.Destination().empty()) {
        if (error.Destination() == components_.GetMainDestination()) field = kMainDestinationField;
        if (error.Destination() == components_.GetSubDestination()) field = kSubDestinationField;
    }
    const std::string fault = error.Fault().empty() ? error.what() : error.Fault();
    return "a command of " + pgc_.Describe() + " " + fault + (field.empty() ? "" : " (field " + field + ")");
}

CommandCompiler::CommandCompiler(const CVolumePlan& plan, const CommandEditor& command, const PGCEditor& pgc)
    : plan_(plan),
      command_(command),
      components_(command.GetComponents()),
      type_(components_.GetCommandType()),
      pgc_(pgc),
      numbers_(plan, pgc) {
    ResolveBitFieldArguments(components_, pgc.GetZREditor());
}

std::uint64_t CommandCompiler::CompileCommand() {
    builder_ = {};
    try {
        Assemble();
    } catch (const CCmndInfoException& error) {
        throw CommandCompileError(std::string(kErrorPrefix) + error.what(), UserText(error));
    }
    const std::uint64_t word = builder_.Build();
    command_.SetIsCompiled(true);
    command_.SetCommand(word);
    return word;
}

void CommandCompiler::Assemble() {
    CInstruction* const instruction = AddInstruction();
    if (!instruction) {
        const char* const text = FailureText(type_);
        if (!text) return;
        // The family alone does not say which command of the project is at fault, nor why.
        const std::string operation = std::to_string(components_.GetSpecificCommand());
        throw CCmndInfoException(std::string(text) + ": a command of program chain " + pgc_.Name() +
                                     " has the operation " + operation + ", which is none of its kind",
                                 "has the operation " + operation + ", which is none of its kind",
                                 kOperationField);
    }
    if (Compares()) AddComparison(*instruction);
    if (TakesLink()) ResolveCommandDestination(components_.GetLinkType());
}

CInstruction* CommandCompiler::AddInstruction() {
    switch (type_) {
        case eCommandType::GoTo: return AddGoTo();
        case eCommandType::Link: return ResolveCommandDestination(components_.GetOperation<eLinkType>());
        case eCommandType::Jump: return AddJump();
        case eCommandType::SetSystem: return AddSetSystem();
        default: return AddSet();
    }
}

bool CommandCompiler::TakesLink() const {
    if (type_ == eCommandType::CompareAndSetLinkSIns) return Compares();
    return type_ == eCommandType::Set || type_ == eCommandType::SetSystem || CanCompareAndLink(type_);
}

void CommandCompiler::AddComparison(CInstruction& instruction) const {
    const bool has_room_for_value = type_ != eCommandType::Jump && type_ != eCommandType::SetSystem;
    const bool direct = has_room_for_value && components_.GetDirectCompare();
    // These words have room for one value, not for two.
    if (direct && instruction.IsDirect() && ComparesBeforeSetting(type_)) {
        throw CCmndInfoException(FailureText(type_), "compares with a value where its kind has room for none",
                                 kDirectCompareField);
    }
    instruction.SetCompare(components_.GetComparisonType(), direct);
    instruction.SetCompareOperands(
        static_cast<std::uint16_t>(components_.GetCompArgOne()),
        Operand(components_.GetCompArgTwo(), direct, components_.GetIsCompArgSPRM()));
}

CInstruction* CommandCompiler::AddGoTo() {
    const std::uint32_t line = components_.GetCommandNum();
    switch (components_.GetOperation<eGoToOperation>()) {
        case eGoToOperation::Goto: return builder_.AddGoTo(line);
        case eGoToOperation::Break: return builder_.AddBreak();
        case eGoToOperation::SetTmpPML: return builder_.AddSetTmpPML(line, components_.GetParentalLevel());
        default: return nullptr;
    }
}

CInstruction* CommandCompiler::ResolveCommandDestination(eLinkType kind) {
    if (components_.GetLinkType() != eLinkType::None && Compares() && !CanCompareAndLink(type_)) {
        throw CCmndInfoException("Attempt to combine link and compare in command when not allowed.",
                                 "both compares and links, which a command of its kind cannot do",
                                 kLinkField);
    }
    const std::string name = components_.GetMainDestination();
    const std::uint32_t button = components_.GetHighlightButton();
    switch (kind) {
        case eLinkType::LinkSIns: return builder_.AddLinkSIns(components_.GetLinkSIns(), button);
        case eLinkType::LinkPGCN: return builder_.AddLinkPGCN(numbers_.PGC(name));
        case eLinkType::LinkPTTN: return builder_.AddLinkPTTN(numbers_.Chapter(pgc_.Name(), name), button);
        case eLinkType::LinkPGN: return builder_.AddLinkPGN(numbers_.Program(name), button);
        case eLinkType::LinkCN: return builder_.AddLinkCN(numbers_.Cell(name), button);
        default: return nullptr;
    }
}

CInstruction* CommandCompiler::AddJump() {
    const std::string pgc = components_.GetMainDestination();
    const std::string entry_point = components_.GetSubDestination();
    switch (components_.GetOperation<eJumpOperation>()) {
        case eJumpOperation::Exit: return builder_.AddExit();
        case eJumpOperation::JumpTT: return builder_.AddJumpTT(numbers_.Title(pgc));
        case eJumpOperation::JumpVTS_TT: return builder_.AddJumpVTS_TT(numbers_.VTSTitle(pgc));
        case eJumpOperation::JumpVTS_PTT: {
            const std::uint32_t title = numbers_.VTSTitle(pgc);
            return builder_.AddJumpVTS_PTT(title, numbers_.Chapter(pgc, entry_point));
        }
        case eJumpOperation::JumpSS: return AddJumpSS();
        case eJumpOperation::CallSS:
            return builder_.AddCallSS(GetMenuID(), components_.GetDomainID(), GetManagerPGCNumber(),
                                      numbers_.ResumeCell(entry_point));
        default: return nullptr;
    }
}

CInstruction* CommandCompiler::AddJumpSS() {
    switch (const eDomainID domain = components_.GetDomainID()) {
        case eDomainID::FirstPlay:
        case eDomainID::VideoManagerMenu:
        case eDomainID::VideoManagerPGC:
            return builder_.AddJumpSS(GetMenuID(), domain, GetManagerPGCNumber());
        default: {
            const std::string vts = components_.GetMainDestination();
            const std::uint32_t number = vts.empty() ? 0 : plan_.GetVIDEOTSLayout().GetVTS(vts).GetNumber();
            return builder_.AddJumpSSToVTSM(GetMenuID(), number, kFirstTitle);
        }
    }
}

// The title menu is the only one that the video manager has.
MenuIDs CommandCompiler::GetMenuID() const {
    return components_.GetDomainID() == eDomainID::VideoManagerMenu ? MenuIDs::Title
                                                                    : components_.GetMenuID();
}

std::uint32_t CommandCompiler::GetManagerPGCNumber() const {
    const bool by_number = components_.GetDomainID() == eDomainID::VideoManagerPGC;
    return by_number ? numbers_.ManagerPGC(components_.GetMainDestination()) : 0;
}

CInstruction* CommandCompiler::AddSet() {
    const auto operation = components_.GetOperation<eSetOperation>();
    const bool direct = components_.GetDirectSet();
    CInstruction* const set = [&]() -> CInstruction* {
        switch (type_) {
            case eCommandType::Set: return builder_.AddSet(operation, direct);
            case eCommandType::SetCompareLink: return builder_.AddSetCompareLink(operation, direct);
            case eCommandType::CompareAndSetLinkSIns:
                return builder_.AddCompareAndSetLinkSIns(operation, direct);
            case eCommandType::CompareSetAndLinkSIns:
                return builder_.AddCompareSetAndLinkSIns(operation, direct);
            default: return nullptr;
        }
    }();
    if (!set) return nullptr;

    const bool sets_what_it_compares = type_ == eCommandType::SetCompareLink;
    const std::uint32_t target =
        sets_what_it_compares ? components_.GetCompArgOne() : components_.GetSetArgOne();
    set->SetTarget(static_cast<std::uint16_t>(target));
    set->SetSource(Operand(components_.GetSetArgTwo(), direct, components_.GetIsSetArgSPRM()));
    return set;
}

CInstruction* CommandCompiler::AddSetSystem() {
    const ComponentsEditor& set = components_;
    const bool direct = set.GetDirectSet();
    switch (set.GetOperation<eSetSystemOperation>()) {
        case eSetSystemOperation::SetSTN: return builder_.AddSetSTN(StreamsOf(set), direct);
        case eSetSystemOperation::SetNVTMR: {
            // A command that stops the timer has nowhere to go.
            const std::string pgc = set.GetSubDestination();
            return builder_.AddSetNVTMR(pgc.empty() ? 0 : numbers_.PGC(pgc), set.GetNV_TMR(), direct);
        }
        case eSetSystemOperation::SetGPRMMD:
            return builder_.AddSetGPRMMD(set.GetGPRM(), set.GetModeTimer(), set.GetInitialValue(), direct);
        case eSetSystemOperation::SetAMXMD:
            if (!direct) return builder_.AddSetAMXMD(set.GetGPRM());
            return builder_.AddSetAMXMD(
                {set.GetACH2_mix_ACH0(), set.GetACH3_mix_ACH0(), set.GetACH4_mix_ACH0()},
                {set.GetACH2_mix_ACH1(), set.GetACH3_mix_ACH1(), set.GetACH4_mix_ACH1()});
        case eSetSystemOperation::SetHL_BTNN: return builder_.AddSetHL_BTNN(ButtonOf(set), direct);
        default: return nullptr;
    }
}
