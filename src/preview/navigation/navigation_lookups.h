#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors/qk_x.h"

/// A vector whose checked access counts from 1, as the tables of DVD-Video do.
template <typename T>
class b_vector : public std::vector<T> {
public:
    using std::vector<T>::vector;

    T& at(std::size_t i) { return std::vector<T>::operator[](Checked(i)); }
    const T& at(std::size_t i) const { return std::vector<T>::operator[](Checked(i)); }

private:
    std::size_t Checked(std::size_t i) const {
        if (i == 0 || i > this->size()) throw std::out_of_range("b_vector::at index out of range");
        return i - 1;
    }
};

/// A navigation lookup or a play request that the disc cannot satisfy.
class nav_look_up_error : public QK_X {
public:
    explicit nav_look_up_error(std::string_view text) : QK_X(text) {}
};

/// What a lookup of the navigation data answers.
enum LookupResult : std::int32_t {
    kFoundPGC = 0,
    kNoPGCAvailable = 1000,
    kNoLanguageMatch = 1001,
    kNoCountryMatch = 1002,
    kNoSuchParentalBlock = 1003,
    kNoSuchTitle = 1004,
    kNoSuchPartOfTitle = 1005,
    kParentalLevelTooLow = 1006,
    kNoSuchMenuID = 1007,
};

/// The text that the navigation machine gives a result; `parental_level` completes that of 1006.
std::string LookupResultText(std::int32_t result, std::uint16_t parental_level);

/// A country code of the parental tables, two letters in one word, as text.
inline std::string CountryText(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

/// Whether a program chain whose parental identifiers are `pgc_mask` plays where `required` is asked for.
inline bool ParentalMaskMatches(std::uint16_t required, std::uint16_t pgc_mask) {
    return required == 0 || (required & pgc_mask) == required;
}

/// The menus of DVD-Video, as the menu identifiers of program chains name them.
enum MenuID : std::uint8_t {
    kTitleMenuID = 2,
    kRootMenuID = 3,
    kSubpictureMenuID = 4,
    kAudioMenuID = 5,
    kAngleMenuID = 6,
    kChapterMenuID = 7,
};
