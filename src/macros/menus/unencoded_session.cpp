#include "macros/menus/unencoded_session.h"

#include "core/errors/qk_x.h"

void Deduva::CreateUnencodedSession(const PGCEditor&, const MenuCore::MenuEditor&, eAspectRatioType) {
    ThrowUnimplemented("CreateUnencodedSession");
}
