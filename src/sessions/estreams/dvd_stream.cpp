/*
 * Copies handles by cloning their streams, and forwards reads with an extra check for rewritten
 * media when the data run out.
 */
#include "sessions/estreams/dvd_stream.h"

#include "core/errors/session_messages.h"
#include "core/errors/storage_status.h"
#include "model/streams/session/stream_info_editor.h"

DVDStream::DVDStream(const DVDStream& other) {
    if (other.IsEmpty()) return;
    stream_ = other.stream_->Clone();
    if (!stream_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

DVDStream& DVDStream::operator=(const DVDStream& other) {
    // Clones into a temporary first, so a failed clone leaves this handle unchanged.
    if (this != &other) *this = DVDStream(other);
    return *this;
}

Stream::StreamInfoEditor DVDStream::GetStreamInfo() const {
    return stream_ ? stream_->GetStreamInfo() : Stream::StreamInfoEditor();
}

DVDBaseStream& DVDStream::Base() const {
    if (!stream_) QK_X::Throw(msg::kStreamWrapperNotInitialized);
    return *stream_;
}

void DVDStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) const {
    try {
        Base().Read(buffer, position);
    } catch (const QK_X& error) {
        // Replaces the end-of-data error only when the media prove rewritten; otherwise that error
        // goes on.
        if (error.GetValue() == StorageErr::kEndOfData) Base().ThrowIfMediaRewritten();
        throw;
    }
}
