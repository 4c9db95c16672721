#include "sessions/estreams/subpicture/script_assembler.h"

#include <span>
#include <utility>

#include "core/errors/trace.h"
#include "sessions/estreams/subpicture/display_commands.h"
#include "sessions/estreams/subpicture/script_lexer.h"

namespace {

using spu::Opcode;
using Token = MetaAssemblerLexer::Token;

struct CommandSyntax {
    std::string_view keyword;
    Opcode opcode;
    std::size_t number_count;
};

constexpr CommandSyntax kPlainCommands[] = {
    {"FSTA_DSP", Opcode::FSTA_DSP, 0},   {"STA_DSP", Opcode::STA_DSP, 0},
    {"STP_DSP", Opcode::STP_DSP, 0},     {"SET_COLOR", Opcode::SET_COLOR, 4},
    {"SET_CONTR", Opcode::SET_CONTR, 4}, {"SET_DAREA", Opcode::SET_DAREA, 4},
    {"SET_DSPXA", Opcode::SET_DSPXA, 2},
};

struct ScriptError {
    const char* text;
    std::size_t line;
};

class MetaAssemblerParser {
public:
    explicit MetaAssemblerParser(std::string_view script) : lexer_(script), next_(lexer_.Next()) {}

    std::vector<std::uint8_t> ParseScript(std::uint16_t table_offset) {
        spu::CommandList commands(table_offset);
        do {
            ParseSequence(commands);
        } while (next_.kind != Token::Kind::End);

        auto table = std::move(commands).Finish();
        if (!table) Fail("the commands do not fit a subpicture unit");
        return std::move(*table);
    }

private:
    void ParseSequence(spu::CommandList& commands) {
        Expect("CMD_START");
        const auto delay = static_cast<std::uint16_t>(ParseNumber());
        do {
            commands.Append(ParseCommand());
        } while (!Accept("CMD_END"));
        commands.EndSequence(delay);
    }

    spu::Command ParseCommand() {
        for (const CommandSyntax& syntax : kPlainCommands) {
            if (!Accept(syntax.keyword)) continue;
            spu::Command command = {syntax.opcode};
            if (syntax.number_count > 0) {
                Expect("(");
                ParseNumbers(std::span(command.parameters).first(syntax.number_count), ")");
            }
            return command;
        }
        Expect("CHG_COLCON");
        Expect("(");
        return {Opcode::CHG_COLCON, {}, ParseList(&MetaAssemblerParser::ParseLineControl, ")")};
    }

    spu::PixelControlData ParseLineControl() {
        std::array<std::uint32_t, 3> numbers{};
        Expect("<");
        ParseNumbers(numbers, ">");
        spu::PixelControlData band = {numbers.front(), numbers.back(), {}};
        if (Accept("[")) band.pixel_controls = ParseList(&MetaAssemblerParser::ParsePixelControl, "]");
        if (band.pixel_controls.size() > band.kMostPixelControls) Fail("too many pixel controls");
        return band;
    }

    spu::PixelControl ParsePixelControl() {
        Expect("{");
        spu::PixelControl change = {ParseNumber()};
        Expect(",");
        ParseNumbers(change.values, "}");
        return change;
    }

    template <class Item>
    std::vector<Item> ParseList(Item (MetaAssemblerParser::*parse_item)(), std::string_view closer) {
        std::vector<Item> items;
        do {
            items.push_back((this->*parse_item)());
        } while (Accept(","));
        Expect(closer);
        return items;
    }

    void ParseNumbers(std::span<std::uint32_t> numbers, std::string_view closer) {
        for (std::uint32_t& number : numbers) {
            number = ParseNumber();
            Expect(&number == &numbers.back() ? closer : ",");
        }
    }

    std::uint32_t ParseNumber() {
        if (next_.kind != Token::Kind::Number) Fail();
        return std::exchange(next_, lexer_.Next()).number;
    }

    bool Accept(std::string_view text) {
        if (next_.text != text) return false;
        next_ = lexer_.Next();
        return true;
    }

    void Expect(std::string_view text) {
        if (!Accept(text)) Fail();
    }

    [[noreturn]] void Fail(const char* text = "syntax error") const {
        throw ScriptError{text, lexer_.Line()};
    }

    MetaAssemblerLexer lexer_;
    Token next_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> AssembleDisplayControl(std::string_view script,
                                                                std::uint16_t table_offset) {
    try {
        return MetaAssemblerParser(script).ParseScript(table_offset);
    } catch (const ScriptError& error) {
        DebugPrintf("%s, near line %zu\n", error.text, error.line);
        return std::nullopt;
    }
}
