#include "dvd/navigation/generation/command_list.h"

#include "schema/deduva/button_action.h"

// A button action is the least kind of node that holds commands.
CommandList::CommandList()
    : tree_(std::make_unique<AVTreeHolder>()),
      commands_(ButtonActionEditor(EditorEmbryo::ForRoot(tree_->get())).GetCommandArray()) {}
