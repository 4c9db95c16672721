#pragma once

#include <map>
#include <string>
#include <vector>

#include "dvd/navigation/generation/dispatch.h"
#include "model/project/root/zr_editor.h"

/// Replaces every Jump Anywhere of a project by commands that a player knows.
///
/// A jump that no single command can make goes by a trampoline, a menu of the video manager that every domain
/// can reach. That puts the number of a case into `kDispatchGPRM` and enters the root menu of the
/// destination's title set, where the case selects streams, button and end action and makes the last jump.
/// The post-commands of a destination with end actions dispatch on `kEndActionGPRM`.
///
/// Failures are `std::runtime_error`s.
class JumpAnywhereResolver {
public:
    explicit JumpAnywhereResolver(const ZREditor& root) : root_(root) {}

    void Run();
    /// After `Run`, when all the cases are known.
    void GenerateRootMenuBlocks();

private:
    void GenerateEndActions();
    void RegisterEndActions(const CommandArray& commands);
    std::uint32_t RegisterEndAction(const std::string& destination, const CommandArray& end_actions);

    void ResolveJumpAnywhereCommands(const PGCEditor& pgc);
    void ResolveJumpAnywhere(const CommandEditor& command, const PGCEditor& source);
    /// Answers its name. Equal jumps share one.
    std::string MakeTrampoline(const CommandEditor& command, const PGCEditor& destination);
    void EmitDetourByRootMenu(const CommandArray& commands, const ComponentsEditor& jump,
                              const PGCEditor& destination);
    void EmitArrival(const CommandArray& commands, PlayerDomain domain, const ComponentsEditor& jump,
                     const PGCEditor& destination) const;

    const ZREditor root_;
    std::map<std::string, CaseList> root_menu_cases_;   ///< By title set.
    std::map<std::string, CaseList> end_action_cases_;  ///< By destination.
    CommandList trampolined_jumps_;
    std::vector<std::string> trampolines_;  ///< One for each of those jumps.
};
