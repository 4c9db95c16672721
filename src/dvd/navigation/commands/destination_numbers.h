#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/project/dvdstructures/language_units.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

class CVolumePlan;

/// Why a command cannot be compiled. It leaves the compiler as a `CommandCompileError`, with a prefix.
class CCmndInfoException : public std::runtime_error {
public:
    /// `fault` says it to a user, as "goes to a title, and the project has none", and `field` names the
    /// command's field at fault.
    explicit CCmndInfoException(const std::string& what, std::string fault = {}, std::string field = {})
        : std::runtime_error(what), fault_(std::move(fault)), field_(std::move(field)) {}

    /// A destination that cannot be reached.
    static CCmndInfoException Unreachable(const std::string& what, const std::string& destination) {
        CCmndInfoException error(what, "goes to \"" + destination + "\", which it cannot reach");
        error.destination_ = destination;
        return error;
    }

    const std::string& Fault() const { return fault_; }
    const std::string& Field() const { return field_; }
    /// Empty unless it is a destination that cannot be reached.
    const std::string& Destination() const { return destination_; }

private:
    std::string fault_;
    std::string field_;
    std::string destination_;
};

/// A command of the project that cannot be compiled. `what()` is the compiler's own account.
class CommandCompileError : public std::runtime_error {
public:
    CommandCompileError(const std::string& what, std::string user_text)
        : std::runtime_error(what), user_text_(std::move(user_text)) {}

    /// "a command of program chain Apgc ("Movie 1") goes to "Xpgc", which the project does not hold (field
    /// mainDestination)".
    const std::string& UserText() const { return user_text_; }

private:
    std::string user_text_;
};

/// Turns the names in the commands of one program chain into the numbers that a player knows, all from 1.
/// A destination that such a command cannot reach is a `CCmndInfoException`.
class DestinationNumbers {
public:
    DestinationNumbers(const CVolumePlan& plan, const PGCEditor& source)
        : plan_(plan), source_(source), root_(source.GetZREditor()) {}

    /// That of the unit which lists the program chain; 0 unless it is a menu.
    LanguageCode GetMenuLanguage() const;

    /// Among all titles. The first stands in for a program chain that plays in none.
    std::uint32_t Title(const std::string& pgc) const;
    /// Among the menus of the manager, in the language that lists `pgc`.
    std::uint32_t ManagerPGC(const std::string& pgc) const;

    // Within the source's own title set or menu language.
    std::uint32_t VTSTitle(const std::string& pgc) const;
    std::uint32_t Chapter(const std::string& pgc, const std::string& entry_point) const;
    std::uint32_t PGC(const std::string& pgc) const;

    // Within the source itself; 0 for an empty name.
    std::uint32_t Program(const std::string& entry_point) const;
    std::uint32_t Cell(const std::string& entry_point) const;

    /// The cell at which a CallSS has the title resume: the first, unless the entry point is the source's.
    std::uint32_t ResumeCell(const std::string& entry_point) const;

private:
    PGCEditor GetDestination(const std::string& pgc) const;
    LanguageCode GetLanguageOf(const PGCEditor& menu) const;
    std::uint32_t FirstCellOf(const EntryPointEditor& entry) const;

    const CVolumePlan& plan_;
    PGCEditor source_;
    ZREditor root_;
};
