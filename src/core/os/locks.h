#pragma once

#include <cstdint>
#include <mutex>

/// A lock that the thread which holds it may take again.
using DidedCriticalSection = std::recursive_mutex;

/// Holds a critical section for its own lifetime; given null, it does nothing.
class DidedAutoCriticalSection {
public:
    explicit DidedAutoCriticalSection(DidedCriticalSection* section) {
        if (section) lock_ = std::unique_lock(*section);
    }

private:
    std::unique_lock<DidedCriticalSection> lock_;
};

/// A recursive lock for paired calls that no one scope encloses.
class DidedMutex {
public:
    void Lock();

    /// False when the calling thread does not hold it.
    bool Unlock();

private:
    std::recursive_mutex mutex_;
    int depth_ = 0;
};

/// Holds a lock that is no more than a word of the guarded data: 0 when free, 1 when taken. Not recursive.
class WinSpinLock {
public:
    WinSpinLock() = default;
    explicit WinSpinLock(std::int32_t* word) : word_(word) { Lock(word); }
    WinSpinLock(const WinSpinLock&) = delete;
    WinSpinLock& operator=(const WinSpinLock&) = delete;
    ~WinSpinLock() { Unlock(); }

    /// Gives the lock up early.
    void Unlock();

    // Both return the value that they replaced.
    static std::int32_t Lock(std::int32_t* word);
    static std::int32_t Release(std::int32_t* word);

private:
    std::int32_t* word_ = nullptr;
};
