#pragma once

#include <cstdint>

#include "core/editors/editor_algorithms.h"
#include "model/project/pgc/pgc_editor.h"

/// The pre-, post- and cell commands of a program chain share one table of this size.
inline constexpr std::uint32_t kMaxCommandsInPGC = 128;

/// How much of that table the program chain fills. A cell runs only its first command.
inline std::uint32_t CountPGCCommands(const PGCEditor& pgc) {
    return pgc.GetPreCommandArray().Size() + pgc.GetPostCommandArray().Size() +
           CountIf(pgc.GetEntryPointArray(), &EntryPointEditor::CellHasCommand);
}
