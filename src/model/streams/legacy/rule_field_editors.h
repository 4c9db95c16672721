#pragma once

#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/editors/rule_field_editor.h"

namespace OldStreams {

/// A rule field editor on each of some numeric fields of one node, in the order of their keys. The old
/// encoder settings keep one of these, in the order in which an upgrade carries their fields over.
class RuleFieldEditors {
public:
    using Editor = std::variant<RuleFieldEditor<std::uint32_t>, RuleFieldEditor<double>>;

    /// QK error 1 when a key names no 32-bit or double field of the owner's kind.
    RuleFieldEditors(const EditorBase& owner, std::span<const std::string_view> keys);

    std::size_t Size() const { return editors_.size(); }
    const Editor& operator[](std::size_t member) const { return editors_[member]; }

    /// The editor of a field, of the field's own type; QK error 1 for another.
    template <class T>
    const RuleFieldEditor<T>& Get(std::string_view key) const {
        const auto* const editor = std::get_if<RuleFieldEditor<T>>(&editors_[IndexOf(key)]);
        if (!editor) ThrowNotAMember();
        return *editor;
    }

private:
    std::size_t IndexOf(std::string_view key) const;
    [[noreturn]] static void ThrowNotAMember();

    std::vector<Editor> editors_;
};

}  // namespace OldStreams
