#include "core/tree/string_ref.h"

#include <memory>
#include <mutex>
#include <unordered_map>

struct StringRef::Table {
    // Never destroyed: static objects hold names, and go in no particular order.
    static Table& Get() {
        static auto* const table = new Table;
        return *table;
    }

    std::mutex mutex;
    std::unordered_map<std::string_view, std::unique_ptr<StringHolder>> holders;
};

StringRef::StringRef(std::string_view text) {
    if (text.empty()) return;

    Table& table = Table::Get();
    const std::lock_guard lock(table.mutex);
    auto entry = table.holders.find(text);
    if (entry == table.holders.end()) {
        std::unique_ptr<StringHolder> holder(new StringHolder{std::string(text)});
        const std::string_view key = holder->text;
        entry = table.holders.emplace(key, std::move(holder)).first;
    }
    holder_ = entry->second.get();
    ++holder_->count;
}

void StringRef::DecRefCount(StringHolder* holder) noexcept {
    for (std::uint32_t count = holder->count; count > 1;) {
        if (holder->count.compare_exchange_weak(count, count - 1)) return;
    }

    // The count reaches zero only under the lock, so no other thread can be interning the text meanwhile.
    Table& table = Table::Get();
    const std::lock_guard lock(table.mutex);
    if (--holder->count == 0) table.holders.erase(table.holders.find(holder->text));
}

const std::string& StringRef::EmptyText() {
    static const auto* const empty = new std::string;
    return *empty;
}
