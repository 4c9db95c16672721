#pragma once

#include "core/tree/av_tree.h"

/// A cursor over an array of records. A subclass prepares each record that is added, say with a schema.
class CAVTreeArrayAccessor {
public:
    virtual ~CAVTreeArrayAccessor() = default;

    AVTreeArray& Array() const { return *array_; }
    /// Null in an empty array.
    AVTreeBase* Current() const { return current_; }
    /// Follows the current element when others come and go; the size of the array if there is none.
    std::size_t CurrentIndex() const;

    void Seek(std::size_t index);
    /// The element that is then at the index becomes current, or else the last one.
    void DeleteAt(std::size_t index);
    void DeleteCurrent() { DeleteAt(CurrentIndex()); }

    // The new record becomes current.
    AVTree& Append(StringRef name = {}) { return Insert(array_->Size(), std::move(name)); }
    AVTree& Insert(std::size_t index, StringRef name);

protected:
    CAVTreeArrayAccessor(AVTreeArray& array, std::size_t index) : array_(&array) { Seek(index); }

    virtual void OnAdded(AVTree& record) = 0;

private:
    AVTreeArray* array_;
    AVTreeBase* current_ = nullptr;
};
