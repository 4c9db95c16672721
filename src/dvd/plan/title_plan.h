#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/plan_messages.h"

class PGCEditor;
class VTSEditor;
class ZREditor;

/// Numbers the titles of a volume by the ordering numbers of their entry program chains.
class TitlePlan {
public:
    /// The names of a title set and of a title in it.
    struct TitleKey {
        std::string title_set;
        std::string title;

        auto operator<=>(const TitleKey&) const = default;
    };

    struct Title {
        TitleKey key;
        std::uint32_t orderingNumber = 0;
        std::uint32_t titleNumber = 0;  ///< From 1; 0 until it is assigned.

        /// Throws `errTitleNumberNotAssigned`.
        std::uint32_t GetTitleNumber() const;
    };

    template <const DidedMessage& kMessage>
    struct TitleError : MessageError<kMessage> {
        explicit TitleError(TitleKey title) : key(std::move(title)) {}

        TitleKey key;
    };
    using errTitleNotFound = TitleError<msg::kTitleNotFound>;
    using errTitleNumberNotAssigned = TitleError<msg::kTitleNumberNotAssigned>;

    TitlePlan() = default;
    TitlePlan(const TitlePlan&) = delete;
    TitlePlan& operator=(const TitlePlan&) = delete;

    /// Ignores a program chain that plays in no title.
    void AddPGC(const PGCEditor& pgc);
    /// An entry program chain puts its title in line for a number. Among equal ordering numbers the one that
    /// is registered last comes first.
    const Title& Register(const TitleKey& key, bool is_entry, std::uint32_t ordering_number);
    /// Numbers the titles in line, going on from the last number given.
    void AssignTitleNumbers();

    std::uint32_t CountTitles(const std::string& title_set) const;
    /// `n` counts from 1, in the order of first registration. Throws `errTitleNotFound`.
    const Title& GetTitle(const std::string& title_set, std::uint32_t n) const;

private:
    std::deque<Title> titles_;
    std::vector<Title*> waiting_;
    std::uint32_t numbered_count_ = 0;
};

/// Whether `a` may stand before `b`: by the numbers of their first titles, and those without titles last.
bool TitleSetPrecedes(const TitlePlan& plan, const VTSEditor& a, const VTSEditor& b);

/// The parental IDs of a title's entry program chain and of the others in its parental group; 0 for a title
/// without an entry.
std::uint16_t GetTitleParentalMask(const ZREditor& project, const std::string& title);
