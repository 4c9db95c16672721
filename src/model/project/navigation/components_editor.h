#pragma once

#include <cstdint>

#include "schema/deduva/components.h"

// The operations within each type of command, by their DVD-Video codes. Those of a link are `eLinkType`.

enum class eGoToOperation : std::uint32_t { Goto = 1, Break, SetTmpPML };

enum class eJumpOperation : std::uint32_t {
    Exit = 1,
    JumpTT = 2,
    JumpVTS_TT = 3,
    JumpVTS_PTT = 5,
    JumpSS = 6,
    CallSS = 8,
    /// To any entry point of any program chain. No player knows it: the build replaces it by real jumps.
    JumpAnywhere = 0x7FFFFFFF,
};

/// Of `eCommandType::Set`, and of the three types that combine a set with a comparison and a link.
enum class eSetOperation : std::uint32_t {
    Move = 1,
    Swap,
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    Random,
    And,
    Or,
    ExclusiveOr,
};

enum class eSetSystemOperation : std::uint32_t { SetSTN = 1, SetNVTMR, SetGPRMMD, SetAMXMD, SetHL_BTNN = 6 };

/// The authored form of a navigation command. Nothing is checked here; the command compiler does that.
class ComponentsEditor : public Deduva::ComponentsEditorBase {
public:
    using ComponentsEditorBase::ComponentsEditorBase;

    /// The specific command, as one of the enumerations above. The command type decides which.
    template <class Operation>
    Operation GetOperation() const {
        return static_cast<Operation>(GetSpecificCommand());
    }

    // Each writes the command type along with the specific command.
    void SetOperation(eGoToOperation operation) const { Write(eCommandType::GoTo, operation); }
    void SetOperation(eLinkType operation) const { Write(eCommandType::Link, operation); }
    void SetOperation(eJumpOperation operation) const { Write(eCommandType::Jump, operation); }
    void SetOperation(eSetOperation operation) const { Write(eCommandType::Set, operation); }
    void SetOperation(eSetSystemOperation operation) const { Write(eCommandType::SetSystem, operation); }

private:
    void Write(eCommandType type, auto operation) const {
        SetCommandType(type);
        SetSpecificCommand(static_cast<std::uint32_t>(operation));
    }
};
