// Plays a disc through libvlc, without picture or sound, as far as VLC goes by itself.
//
//     vlc_play DISC [SECONDS]
//     vlc_play --version
//
// DISC is a DVD folder or image, or a location that names its own scheme ("vcd:///tmp/disc.cue#1").
// It prints the media time that it played, as the length of the sound that VLC gave out ("played 20.0"), and
// the language of each
// audio track that VLC lists ("audio en de"). It exits 0 when VLC reached the end of the disc, 1 when the
// limit of SECONDS (60) of waiting passed first, 2 when VLC failed. With --version it prints the version of
// libvlc ("3.0.24 Vetinari").

#include <vlc/vlc.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

enum class Outcome { Playing, Ended, Failed };

// VLC converts all sound to this for us.
constexpr unsigned kRate = 48'000;
constexpr unsigned kChannels = 2;

/// What the player hands out and tells, from VLC's threads.
class Watch {
public:
    void OnSound(unsigned frames) {
        const std::lock_guard lock(mutex_);
        frames_ += frames;
    }
    void OnAudio(int id, const char* language) {
        const std::lock_guard lock(mutex_);
        languages_[id] = language != nullptr && *language != '\0' ? language : "-";
    }
    void Finish(Outcome outcome) {
        {
            const std::lock_guard lock(mutex_);
            outcome_ = outcome;
        }
        finished_.notify_all();
    }

    Outcome Wait(int seconds) {
        std::unique_lock lock(mutex_);
        finished_.wait_for(lock, std::chrono::seconds(seconds), [&] { return outcome_ != Outcome::Playing; });
        return outcome_;
    }
    void Print() {
        const std::lock_guard lock(mutex_);
        std::printf("played %.2f\naudio", static_cast<double>(frames_) / kRate);
        for (const auto& [id, language] : languages_) std::printf(" %s", language.c_str());
        std::printf("\n");
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    Outcome outcome_ = Outcome::Playing;
    std::uint64_t frames_ = 0;  ///< Of sound at `kRate`: the media time that played.
    std::map<int, std::string> languages_;
};

struct Session {
    Watch watch;
    libvlc_media_player_t* player = nullptr;
};

void ListAudio(Session& session) {
    libvlc_media_t* media = libvlc_media_player_get_media(session.player);
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned index = 0; index < count; ++index) {
        if (tracks[index]->i_type == libvlc_track_audio)
            session.watch.OnAudio(tracks[index]->i_id, tracks[index]->psz_language);
    }
    libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(media);
}

// Called as the clock of the media reaches the samples.
void OnPlay(void* data, const void*, unsigned frames, std::int64_t) {
    static_cast<Session*>(data)->watch.OnSound(frames);
}

void OnEvent(const libvlc_event_t* event, void* data) {
    Session& session = *static_cast<Session*>(data);
    switch (event->type) {
        case libvlc_MediaPlayerESAdded: ListAudio(session); break;
        case libvlc_MediaPlayerEndReached: session.watch.Finish(Outcome::Ended); break;
        case libvlc_MediaPlayerEncounteredError: session.watch.Finish(Outcome::Failed); break;
        default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vlc_play DISC [SECONDS]\n");
        return 2;
    }
    if (std::string_view(argv[1]) == "--version") {
        std::printf("%s\n", libvlc_get_version());
        return 0;
    }
    const int limit = argc > 2 ? std::atoi(argv[2]) : 60;
    const char* const options[] = {"--quiet", "--no-video", "--no-media-library"};
    libvlc_instance_t* vlc = libvlc_new(std::size(options), options);
    if (vlc == nullptr) {
        std::fprintf(stderr, "vlc_play: libvlc cannot start\n");
        return 2;
    }
    const std::string disc = argv[1];
    const std::string location = disc.find("://") != std::string::npos ? disc : "dvd://" + disc;
    libvlc_media_t* media = libvlc_media_new_location(vlc, location.c_str());
    Session session;
    session.player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);

    libvlc_event_manager_t* events = libvlc_media_player_event_manager(session.player);
    libvlc_audio_set_callbacks(session.player, OnPlay, nullptr, nullptr, nullptr, nullptr, &session);
    libvlc_audio_set_format(session.player, "S16N", kRate, kChannels);
    for (const libvlc_event_e type :
         {libvlc_MediaPlayerESAdded, libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError}) {
        libvlc_event_attach(events, type, OnEvent, &session);
    }

    Outcome outcome = Outcome::Failed;
    if (libvlc_media_player_play(session.player) == 0) outcome = session.watch.Wait(limit);
    ListAudio(session);  // The languages of some come after their tracks.
    libvlc_media_player_stop(session.player);
    session.watch.Print();
    libvlc_media_player_release(session.player);
    libvlc_release(vlc);

    switch (outcome) {
        case Outcome::Ended: return 0;
        case Outcome::Playing: return 1;
        case Outcome::Failed: return 2;
    }
    return 2;
}
