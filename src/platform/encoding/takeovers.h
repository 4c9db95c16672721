#pragma once

namespace platform::encoding {

/// Which codec codes a video stream, group of pictures by group: the one first opened, of coarseness 0, or
/// one that codes more coarsely, from 1 up to `kCoarsest`, which takes the stream over where the decoder's
/// buffer cannot take a group. Once a coarser codec has coded groups with room that the first could use,
/// the first takes the stream back from the next group on. Should the buffer not take that group from it,
/// the codec given up takes over again, and waits twice as many such groups before it gives way again.
class Takeovers {
public:
    /// `first_coarser` is the least coarseness that codes more coarsely than the codec first opened.
    explicit Takeovers(int first_coarser = 1) : first_coarser_(first_coarser), next_(first_coarser) {}

    /// Nothing codes more coarsely than this, so what it codes goes out as it is.
    static constexpr int kCoarsest = 6;

    /// Of the codec that codes now.
    int Coarseness() const { return coarseness_; }
    /// Whether a codec is to take the stream over from the group just settled, and its coarseness.
    bool Due() const { return due_; }
    int Next() const { return next_; }

    /// The buffer took a group, which the codec coded with room or not; another follows it or the stream
    /// ends.
    void Took(bool roomy, bool group_follows);
    /// The buffer cannot take a group: a codec takes over from it, more coarsely unless it gives the stream
    /// back to the one it was just given up by.
    void Refused();
    /// The codec of `Next` has taken over.
    void TakenOver();

private:
    int first_coarser_;
    int coarseness_ = 0;
    bool due_ = false;
    int next_;
    // Of a codec that has taken the stream back, the coarseness of the one that it took it from, until the
    // buffer has taken its first group; the groups coded with room in a row, and how many it takes for the
    // codec first opened to take the stream back.
    int given_up_ = 0;
    int roomy_groups_ = 0;
    int roomy_groups_wanted_ = 1;
};

}  // namespace platform::encoding
