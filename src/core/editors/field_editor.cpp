/*
 * Holds the compiled `MakeFieldEditor` for eight value types. The header declares the same eight
 * as extern, so files that include it link to these; a type declared there but left out here would
 * fail to link.
 */
#include "core/editors/field_editor.h"

template ref_ptr<FieldEditor<bool>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::int32_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::uint32_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::int64_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::uint64_t>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<double>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::string>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
template ref_ptr<FieldEditor<std::u16string>> MakeFieldEditor(const EditorBase&, const FieldDescriptor&);
