#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "dvd/navigation/generation/dispatch.h"

class ZREditor;

/// Makes the menu keys of the remote control act per title.
///
/// A key always starts the entry program chain of its menu, whatever was playing. For each key that the
/// project gives commands, that becomes a program chain which dispatches on the number of the current title.
/// So do the Menu and Chapter keys, in each title set where a title has commands of its own for the key;
/// where the title set has a menu of the key already, the generated one enters in its place and leads the
/// other titles there.
class RemoteKeyDispatcher {
public:
    // The three are called in this order, once.

    /// Gives each title an empty case for each key.
    void CollectTitles(const ZREditor& root);
    /// With the commands of the title's entry program chain, or else the project's.
    void FillCases(const ZREditor& root);
    void Generate(const ZREditor& root);

private:
    /// The cases of the keys whose menus lie in a title set: all but the title key.
    class TitleSetCases {
    public:
        CaseList& GetListForKey(MenuIDs key);

    private:
        static constexpr std::size_t kKeyCount = 5;

        std::array<CaseList, kKeyCount> lists_;
    };

    CaseList& GetList(const std::string& vts_name, MenuIDs key);
    const CommandArray& GetCase(const std::string& vts_name, std::uint32_t title, MenuIDs key);
    /// `shown` names the menu that the key showed before, where the titles without commands of their own
    /// still go; empty for none.
    void GenerateMenu(const ZREditor& root, const std::string& vts_name, MenuIDs key,
                      const std::string& shown);

    std::vector<MenuIDs> keys_;
    /// Those of `keys_` that only titles give commands.
    std::vector<MenuIDs> titles_own_keys_;
    CaseList title_key_cases_;
    std::map<std::string, TitleSetCases> title_sets_;
};
