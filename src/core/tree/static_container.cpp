#include "core/tree/static_container.h"

#include <algorithm>

#include "core/util/string_utils.h"

using AVTreeNode::Data;

// The schema grows with the slots, so that after a failed copy the destructor frees just those that were
// filled.
template <typename Source>
void StaticContainer::Fill(StaticSchema schema, Source value_at) {
    if (schema.empty()) return;
    slots_ = std::make_unique<Data[]>(schema.size());
    for (std::size_t i = 0; i < schema.size(); ++i) {
        slots_[i] = CopyData(value_at(i), schema[i]->type);
        schema_ = schema.first(i + 1);
    }
}

StaticContainer::StaticContainer(StaticSchema schema) : StaticContainer() {
    Fill(schema, [&](std::size_t i) { return schema[i]->default_value.GetData(); });
}

StaticContainer::StaticContainer(const StaticContainer& other) : StaticContainer() {
    Fill(other.schema_, [&](std::size_t i) { return other[i]; });
}

StaticContainer::~StaticContainer() {
    for (std::size_t i = 0; i < schema_.size(); ++i) FreeData(slots_[i], schema_[i]->type);
}

std::optional<std::size_t> StaticContainer::IndexOf(std::string_view name) const {
    const auto key = [](const SlotDescriptor* slot) -> std::string_view { return slot->name.str(); };
    const auto found = std::ranges::lower_bound(schema_, name, StringUtils::LessNoCase(), key);
    if (found == schema_.end() || !StringUtils::EqualNoCase(key(*found), name)) return std::nullopt;
    return found - schema_.begin();
}

void StaticContainer::Store(std::size_t index, Data data) {
    std::swap(slots_[index], data);
    FreeData(data, schema_[index]->type);
}

void StaticContainer::Reset(std::size_t index) {
    const SlotDescriptor& slot = *schema_[index];
    Store(index, CopyData(slot.default_value.GetData(), slot.type));
}
