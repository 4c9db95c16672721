#pragma once

#include "core/errors/session_messages.h"
#include "core/errors/subtitle_messages.h"
#include "sessions/estreams/reading/media_file.h"
#include "sessions/estreams/stream_data.h"

class DVDBaseSession;

/// The open file that all objects of a subtitle stream read from, until one of them closes it.
struct SubTitleStreamData : DVDBaseStreamData {
    ref_ptr<file_rt_stream> reader;
};

[[noreturn]] inline void ThrowNotAllowedWithMissingStream() {
    throw InexplicableValueError("not allowed with missing stream", msg::kMissingSubtitleCode);
}

/// The subtitle form of a kind of `SingleUnitStream`. As a session holds subtitles by the thousand, a single
/// one does not save it; whoever adds them does.
template <class Kind>
class SubTitleStream : public Kind {
public:
    SubTitleStream(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id)
        : Kind(std::move(session), stream_id, StreamDataMakerOf<SubTitleStreamData>()) {}

    void SaveSession() const override {}

    void OpenMedia() override {
        if (Shared().reader) return;
        if (!this->FileIsAvailable()) QK_X::Throw(msg::kStreamNotEncoded, "subtitle stream not yet encoded.");
        this->OpenNavigation();
        Shared().StartTimer();
        Shared().reader = OpenMediaFile(this->GetMediaFileSpec(), "file stream open error");
        Shared().StopTimer();
    }

    void CloseMedia() override {
        RefuseWhenMissing();
        Shared().reader.reset();
    }

    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override {
        RefuseWhenMissing();
        OpenMedia();
        this->ReadFileAt(*Shared().reader, this->UnitPosition() + position, buffer);
    }

protected:
    virtual void RefuseWhenMissing() const = 0;
    SubTitleStreamData& Shared() const { return this->template DataAs<SubTitleStreamData>(); }
};
