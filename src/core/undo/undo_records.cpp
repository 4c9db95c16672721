/*
 * Builds one schema for each kind of record on first use and hands out the same one from then on.
 * Slots are addressed by enumerator, so the entries of each list must stand in the order of the
 * enumeration in the header.
 */
#include "core/undo/undo_records.h"

namespace AVUndo::records {
namespace {

using AVTreeNode::Type;
using AVTreeNode::Value;

// Never freed, so that a store may outlive any other static object.
StaticSchema MakeSchema(std::initializer_list<SlotDescriptor> slots) {
    auto** const table = new const SlotDescriptor*[slots.size()];
    // The list's elements die with the caller's expression, so the table points to heap copies.
    for (std::size_t i = 0; i < slots.size(); ++i) table[i] = new SlotDescriptor(slots.begin()[i]);
    return {table, slots.size()};
}

}  // namespace

StaticSchema Store::Schema() {
    static const StaticSchema schema =
        MakeSchema({{"lastUndoSN", 0}, {"RedoStack", Value(Type::Tree)}, {"UndoStack", Value(Type::Tree)}});
    return schema;
}

StaticSchema Stack::Schema() {
    // Names are ordered without regard to case: by byte value, `UndoArray` would come before `an`.
    static const StaticSchema schema = MakeSchema(
        {{"ActionArray", Value(Type::Array)}, {"an", 0}, {"cn", 0}, {"UndoArray", Value(Type::Array)}});
    return schema;
}

StaticSchema Action::Schema() {
    static const StaticSchema schema =
        MakeSchema({{"End", 0}, {"ID", 0}, {"Repeated", false}, {"Start", 0}, {"Type", 0}});
    return schema;
}

StaticSchema Change::Schema() {
    static const StaticSchema schema = MakeSchema({
        {"cn", 0},
        {"data", Value(Type::Tree)},
        {"from", 0},
        {"name", ""},
        {"path", ""},
        {"steps", Value(Type::Array)},
        {"to", 0},
        {"type", 0},
    });
    return schema;
}

}  // namespace AVUndo::records
