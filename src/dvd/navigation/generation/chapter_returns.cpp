/*
 * Redirects the Root and Chapter keys of each title that is an entry, where its chapter buttons
 * lie on more than the page that the key names. LeadTitleKeys finds the page behind each key and
 * the buttons for the title's chapters, ButtonsByChapter sorts those by chapter number, and
 * MakeChapterReturns builds a menu that searches them. The key's jump is then pointed at that
 * menu, which both keys of a title share.
 */
#include "dvd/navigation/generation/chapter_returns.h"

#include <algorithm>
#include <map>
#include <vector>

#include "dvd/navigation/commands/bit_fields.h"
#include "dvd/navigation/generation/dispatch.h"
#include "dvd/navigation/generation/menu_pgc_makers.h"
#include "macros/menus/arrival_buttons.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

constexpr char kChapterField[] = "PTTN";

// The menu that a key's commands lead to, where it is a page of a chapter menu.
PGCEditor ChapterPageOf(const ZREditor& root, const CommandEditor& jump) {
    // An invalid page makes the caller skip the key, so a key that does something other than a
    // Jump Anywhere keeps its commands.
    if (!jump.IsValid() || !jump.IsJumpAnywhereCommand()) return {};
    const PGCEditor page = FindDestinationPGC(root, ZevavMacroUtils::GetDestinationPGC(jump));
    return Deduva::IsChaptersMenuPGC(page) ? page : PGCEditor();
}

// Each chapter's first button, in the order of the chapters.
std::map<std::uint32_t, Deduva::ChapterButton> ButtonsByChapter(
    const ZREditor& root, const PGCEditor& title, const std::vector<Deduva::ChapterButton>& all) {
    // The order of the map matters: the cases are made from it, and the search over them needs
    // rising keys.
    std::map<std::uint32_t, Deduva::ChapterButton> chapters;
    constexpr std::uint32_t kFirstChapter = 1;
    for (const Deduva::ChapterButton& button : all) {
        const std::uint32_t chapter =
            button.entry_point.empty()
                ? kFirstChapter
                : root.GetPTTNumber(title.GetVTSRef(), title.Name(), button.entry_point);
        // A 0 means that the lookup found no chapter. A second button for the same chapter is
        // dropped, for try_emplace keeps the first.
        if (chapter != 0) chapters.try_emplace(chapter, button);
    }
    return chapters;
}

//   GPRM15 = SPRM7 (the chapter); a search over the chapters with buttons, each case:
//   GPRM15 = 0; Jump Anywhere to its page, on its button.
PGCEditor MakeChapterReturns(const ZREditor& root, const PGCEditor& page,
                             const std::map<std::uint32_t, Deduva::ChapterButton>& chapters) {
    const PGCEditor returns = MakeLastVTSMMenuPGC(root, page.GetVTSRef());
    CaseList cases;
    for (const auto& [chapter, button] : chapters) {
        const DispatchCase& each = cases.emplace_back(DispatchCase{chapter});
        const CommandEditor jump = each.commands->Append();
        SetJumpAnywhere(jump, {button.page, {}});
        jump.GetComponents().SetHL_BTNN(button.number);
    }
    const CommandArray commands = returns.GetPreCommandArray();
    // This has to come before the search, which reads the register that it fills. The search is
    // appended behind it, and its commands already count towards the limit of the program chain.
    EmitBitFieldExtract(commands, kChapterField, kDispatchGPRM);
    // It adds commands to the cases, so it must run before their lengths are used to place the
    // search's jumps.
    FinalizeCases(cases, kDispatchGPRM);
    GenerateDispatchBlock(commands, std::move(cases), returns, kDispatchGPRM);
    return returns;
}

void LeadTitleKeys(const ZREditor& root, const PGCEditor& title) {
    const RemoteCommandEditor keys = title.GetRemoteCommands();
    PGCEditor returns;
    for (const CommandArray& commands : {keys.GetRootCommandArray(), keys.GetChapterCommandArray()}) {
        const CommandEditor jump = GetFirstJumpCommand(commands);
        const PGCEditor page = ChapterPageOf(root, jump);
        if (!page.IsValid()) continue;
        const std::vector<Deduva::ChapterButton> buttons = Deduva::FindChapterButtons(page, title);
        const auto elsewhere = [&](const Deduva::ChapterButton& button) {
            return button.page != page.Name();
        };
        // With every button on the page that the key names, or with no buttons, the key stays as
        // it is.
        if (std::ranges::none_of(buttons, elsewhere)) continue;
        // Made only when a key first needs it. The second key then reuses the menu, even if it
        // named another page.
        if (!returns.IsValid()) {
            const auto chapters = ButtonsByChapter(root, title, buttons);
            // There can be buttons and still no chapters, when the lookup answers 0 for every
            // entry point.
            if (chapters.empty()) continue;
            returns = MakeChapterReturns(root, page, chapters);
        }
        // Only the destination of this jump is changed; other commands of the key stay.
        SetJumpAnywhere(jump, {returns.Name(), {}});
    }
}

}  // namespace

void LeadKeysToTheirChapters(const ZREditor& root) {
    // Collected first, because leading a title's keys can add menus to the project, and the array
    // should not grow while it is being walked.
    std::vector<PGCEditor> titles;
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMovie()))
        if (pgc.GetEntry()) titles.push_back(pgc);
    for (const PGCEditor& title : titles) LeadTitleKeys(root, title);
}
