/*
 * Resolves named bit fields of the player's registers into the numbers that commands carry. Names
 * are looked up among the fixed system fields first and then among the project's GPRM fields.
 * EmitBitFieldExtract writes commands that still refer to a field by name and property, and
 * ResolveBitFieldArguments puts numbers in place of such references.
 */
#include "dvd/navigation/commands/bit_fields.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "model/project/navigation/gprm_bit_field_editor.h"
#include "model/project/navigation/register_bit_field.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/cmd.h"

namespace {

struct NamedField {
    std::string_view name;
    RegisterBitField field;
};

// The system parameter, the lowest bit and the largest value.
constexpr NamedField kSystemFields[] = {
    {"M_LCD_lower", {0, 0, 255}},
    {"M_LCD_upper", {0, 8, 255}},
    {"ASTN", {1, 0, 7}},
    {"SPSTN", {2, 0, 63}},
    {"SP_disp_flag", {2, 6, 1}},
    {"AGLN", {3, 0, 9}},
    {"TTN", {4, 0, 99}},
    {"VTS_TTN", {5, 0, 99}},
    {"TT_PGCN", {6, 0, 32767}},
    {"PTTN", {7, 0, 99}},
    {"HL_BTNN", {8, 10, 36}},
    {"NV_TMR", {9, 0, 65535}},
    {"NV_TMR_PGCN", {10, 0, 32767}},
    {"ACH4_mixing_ACH0", {11, 12, 1}},
    {"ACH3_mixing_ACH0", {11, 11, 1}},
    {"ACH4_mixing_ACH1", {11, 4, 1}},
    {"ACH3_mixing_ACH1", {11, 3, 1}},
    {"CTY_CD_lower", {12, 0, 255}},
    {"CTY_CD_upper", {12, 8, 255}},
    {"PTL_LVL", {13, 0, 8}},
    {"P_CFG_aspect", {14, 10, 3}},
    {"P_CFG_mode", {14, 8, 3}},
    {"P_CFG_AC3", {15, 14, 1}},
    {"P_CFG_MPEG", {15, 12, 1}},
    {"P_CFG_DTS", {15, 11, 1}},
    {"P_CFG_SDDS", {15, 10, 1}},
    {"P_CFG_PCM_K", {15, 7, 1}},
    {"P_CFG_AC3_K", {15, 6, 1}},
    {"P_CFG_MPEG_K", {15, 4, 1}},
    {"P_CFG_DTS_K", {15, 3, 1}},
    {"P_CFG_SDDS_K", {15, 2, 1}},
    {"AST_LCD_lower", {16, 0, 255}},
    {"AST_LCD_upper", {16, 8, 255}},
    {"AST_LCD_ext", {17, 0, 255}},
    {"SPST_LCD_lower", {18, 0, 255}},
    {"SPST_LCD_upper", {18, 8, 255}},
    {"SPST_LCD_ext", {19, 0, 255}},
    {"P_RCD", {20, 0, 63}},
};

// Null means that the name is no system field. Otherwise the pointer leads into the constant table
// and stays valid.
const RegisterBitField* FindSystemField(std::string_view name) {
    const auto found = std::ranges::find(kSystemFields, name, &NamedField::name);
    return found != std::end(kSystemFields) ? &found->field : nullptr;
}

}  // namespace

bool IsSPRMBitField(const std::string& name) { return FindSystemField(name) != nullptr; }

std::uint16_t GetBitFieldProperty(const std::string& name, eBitFieldProperty property, const ZREditor& root) {
    // A system field hides a GPRM field of the same name.
    if (const RegisterBitField* field = FindSystemField(name)) return field->GetProperty(property);

    const auto fields = root.GetCmdEditor().GetGPRMBitFields();
    // An empty name is refused before the project is asked for it. Throwing here keeps a command
    // from being built with a made-up number.
    if (name.empty() || !fields.Has(name)) throw std::runtime_error("Undefined GPRM bit field : " + name);
    return fields.Get(name).GetProperty(property);
}

void ResolveBitFieldArguments(const ComponentsEditor& components, const ZREditor& root) {
    constexpr auto kNone = eBitFieldProperty::None;
    const eBitFieldProperty target = components.GetSetArgOneProperty();
    const eBitFieldProperty source = components.GetSetArgTwoProperty();
    // Commands other than sets, and sets that name no property, keep their arguments as they are.
    if (components.GetCommandType() != eCommandType::Set || (target == kNone && source == kNone)) return;

    const std::string name = components.GetBitFieldName();
    // One name serves both arguments, so the flag is settled once for the command, before the
    // numbers are filled in.
    components.SetIsSetArgSPRM(IsSPRMBitField(name));
    // An argument without a property keeps its own number, such as the target register in the
    // commands of EmitBitFieldExtract.
    if (target != kNone) components.SetSetArgOne(GetBitFieldProperty(name, target, root));
    if (source != kNone) components.SetSetArgTwo(GetBitFieldProperty(name, source, root));
}

// Leaves the value of a field in register `gprm`, whose former content is lost. The three sets
// share that target, so each works on the result of the one before.
void EmitBitFieldExtract(const CommandArray& commands, const std::string& name, std::uint32_t gprm) {
    const auto append = [&](eSetOperation operation, eBitFieldProperty source) {
        const ComponentsEditor set = commands.Append().GetComponents();
        set.SetOperation(operation);
        set.SetSetArgOne(gprm);
        set.SetBitFieldName(name);
        set.SetSetArgTwoProperty(source);
        // The first command copies from a register, while the mask and the divisor are values
        // within the command.
        set.SetDirectSet(source != eBitFieldProperty::GPRM);
    };
    append(eSetOperation::Move, eBitFieldProperty::GPRM);
    // The mask clears the neighbouring fields while the value still stands at its place in the
    // register, so it has to come before the division.
    append(eSetOperation::And, eBitFieldProperty::Mask);
    // The division does the work of a shift. HL_BTNN begins at bit 10, so button 5 is held as
    // 5120, and dividing by 1024 gives 5.
    append(eSetOperation::Divide, eBitFieldProperty::LowBit);
}
