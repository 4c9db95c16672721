#include "core/tree/array_accessor.h"

#include <algorithm>

std::size_t CAVTreeArrayAccessor::CurrentIndex() const {
    return current_ ? array_->NodeToIndex(*current_) : array_->Size();
}

void CAVTreeArrayAccessor::Seek(std::size_t index) {
    current_ = array_->Empty() ? nullptr : array_->At(index).GetNode();
}

void CAVTreeArrayAccessor::DeleteAt(std::size_t index) {
    array_->Erase(index);
    Seek(array_->Empty() ? 0 : std::min(index, array_->Size() - 1));
}

AVTree& CAVTreeArrayAccessor::Insert(std::size_t index, StringRef name) {
    AVTree& record = array_->InsertTree(index, std::move(name));
    current_ = &record;
    OnAdded(record);
    return record;
}
