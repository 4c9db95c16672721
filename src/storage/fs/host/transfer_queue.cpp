#include "storage/fs/host/transfer_queue.h"

TransferQueue::~TransferQueue() {
    WaitUntilEmpty();
    StopAndJoin();
}

void TransferQueue::Add(Transfer transfer) {
    const std::scoped_lock lock(mutex_);
    transfers_.push_back(std::move(transfer));
    changed_.notify_all();
}

void TransferQueue::WaitUntilEmpty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return transfers_.empty(); });
}

void TransferQueue::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return !transfers_.empty() || StopRequested(); });
        if (transfers_.empty()) return;

        const Transfer transfer = std::move(transfers_.front());
        lock.unlock();
        transfer();
        lock.lock();
        transfers_.pop_front();
        changed_.notify_all();
    }
}

void TransferQueue::Wake() {
    const std::scoped_lock lock(mutex_);
    changed_.notify_all();
}
