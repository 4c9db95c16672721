/*
 * Stores a sequence as counted runs, which a cursor walks one element at a time in both
 * directions.
 */
#pragma once

#include <cstdint>
#include <vector>

/// A sequence in which equal neighbours share one entry.
template <typename T>
class RunLengthList {
    struct Run {
        std::uint32_t count;
        T value;
    };

public:
    /// Valid until the list changes.
    class Cursor {
    public:
        explicit Cursor(const Run* run) : run_(run) {}

        const T& operator*() const { return run_->value; }

        void Next() {
            if (++index_ < run_->count) return;
            ++run_;
            index_ = 0;
        }

        void Prev() {
            // End() is index 0 of the place after the last run, so a step back enters the run
            // before at its last element: a count of 3 gives index 2. A cursor at Begin() must not
            // step back.
            if (index_ == 0) index_ = (--run_)->count;
            --index_;
        }

    private:
        const Run* run_;
        std::uint32_t index_ = 0;
    };

    Cursor Begin() const { return Cursor(runs_.data()); }
    Cursor End() const { return Cursor(runs_.data() + runs_.size()); }

    void Push(const T& value) {
        // The new run starts at 0 because the increment below counts its first element too.
        if (runs_.empty() || runs_.back().value != value) runs_.push_back({0, value});
        ++runs_.back().count;
    }

    T PopBack() {
        const T value = runs_.back().value;
        if (--runs_.back().count == 0) runs_.pop_back();
        return value;
    }

private:
    std::vector<Run> runs_;
};
