#include "mpegparse/audio/smpte_time_stamp.h"

#include <cstdlib>

#include "core/util/bcd.h"
#include "core/util/byte_order.h"
#include "mpegparse/audio/time_stream.h"

namespace {

enum Word { kOpening, kHours, kMinutes, kSeconds, kFrames, kSampleOffset, kKind, kClosing, kWordCount };
constexpr std::uint16_t kOpeningWord = 0x0110;
constexpr std::uint16_t kClosingWord = 0x0501;
constexpr unsigned kRateShift = 2;
constexpr unsigned kRateMask = 0x0F;

struct Rate {
    double exact;
    int nominal;
    int dropped_per_minute;  ///< With the drop flag, in nine minutes out of ten.
};

constexpr Rate kRates[] = {
    {23.98, 24, 0},          {24, 24, 0}, {25, 25, 0}, {30000.0 / 1001, 30, 2}, {30, 30, 2}, {50, 50, 0},
    {60000.0 / 1001, 60, 4}, {60, 60, 4},
};

bool IsKnown(TimeCodeRate rate) { return rate >= TimeCodeRate::Fps23_98 && rate <= TimeCodeRate::Fps60; }

Rate RateOf(TimeCodeKind kind) {
    Rate rate = kRates[static_cast<int>(kind.rate) - static_cast<int>(TimeCodeRate::Fps23_98)];
    if (!kind.drop_frame) rate.dropped_per_minute = 0;
    return rate;
}

}  // namespace

SMPTETimeStamp SMPTETimeStamp::Load(std::span<const std::uint8_t, kSize> bytes) {
    const auto word = [&](Word index, std::uint16_t mask) -> std::uint16_t {
        return LoadBigEndian<std::uint16_t>(&bytes[2 * index]) & mask;
    };
    const auto rate = static_cast<TimeCodeRate>(word(kKind, kRateMask << kRateShift) >> kRateShift);
    return {word(kHours, 0x3F),  word(kMinutes, 0x7F),        word(kSeconds, 0x7F),
            word(kFrames, 0x3F), word(kSampleOffset, 0xFFFF), {rate, word(kKind, 1) != 0}};
}

std::array<std::uint8_t, SMPTETimeStamp::kSize> SMPTETimeStamp::Store() const {
    const std::uint16_t kind_word = static_cast<unsigned>(kind.rate) << kRateShift | kind.drop_frame;
    const std::uint16_t words[kWordCount] = {kOpeningWord, hours,         minutes,   seconds,
                                             frames,       sample_offset, kind_word, kClosingWord};
    std::array<std::uint8_t, kSize> bytes{};
    for (std::size_t i = 0; i < kWordCount; ++i) StoreBigEndian(&bytes[2 * i], words[i]);
    return bytes;
}

std::optional<std::int32_t> TimeStampToFrames(const SMPTETimeStamp& stamp) {
    if (!IsKnown(stamp.kind.rate)) return std::nullopt;
    const auto decode = [&](std::uint16_t field) {
        return stamp.kind.rate == TimeCodeRate::Fps30 ? int{field} : static_cast<int>(FromBcd(field));
    };
    const int hours = decode(stamp.hours);
    const int minutes = decode(stamp.minutes);
    const int seconds = decode(stamp.seconds);
    const int frames = decode(stamp.frames);
    const Rate rate = RateOf(stamp.kind);
    if (hours > 23 || minutes > 59 || seconds > 59 || frames > rate.nominal) return std::nullopt;

    const int all_minutes = 60 * hours + minutes;
    return rate.nominal * (60 * all_minutes + seconds) + frames -
           rate.dropped_per_minute * (all_minutes - all_minutes / 10);
}

std::optional<double> TimeStampToSeconds(const SMPTETimeStamp& stamp, double sample_rate) {
    const auto frames = TimeStampToFrames(stamp);
    if (!frames) return std::nullopt;
    return *frames / RateOf(stamp.kind).exact - stamp.sample_offset / sample_rate;
}

SMPTETimeStamp FramesToTimeStamp(std::int32_t frames, TimeCodeKind kind) {
    const auto [exact, nominal, dropped] = RateOf(kind);
    const std::int64_t per_ten_minutes = 600 * nominal - 9 * dropped;
    const std::int64_t per_dropping_minute = 60 * nominal - dropped;
    const std::int64_t label =
        frames + dropped * (9 * (frames / per_ten_minutes) +
                            (frames % per_ten_minutes - dropped) / per_dropping_minute);

    const auto seconds = static_cast<int>(label / nominal);
    const auto bcd = [](int value) { return static_cast<std::uint16_t>(ToBcd(std::abs(value))); };
    return {.hours = bcd(seconds / 3600 % 24),
            .minutes = bcd(seconds / 60 % 60),
            .seconds = bcd(seconds % 60),
            .frames = bcd(static_cast<int>(label % nominal)),
            .kind = kind};
}

SMPTETimeStamp SecondsToTimeStamp(double seconds, TimeCodeKind kind, double sample_rate) {
    const double rate = RateOf(kind).exact;
    const std::int32_t frames = RoundToFrame(seconds * rate, FrameRounding::Up);
    SMPTETimeStamp stamp = FramesToTimeStamp(frames, kind);
    stamp.sample_offset = RoundToFrame((frames / rate - seconds) * sample_rate, FrameRounding::Down);
    return stamp;
}
