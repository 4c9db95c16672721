#include "storage/fs/base/dump_writer.h"

#include "core/errors/trace.h"
#include "core/util/string_printf.h"

DumpWriter::DumpWriter(int indent, const char* class_name) : indent_(indent) {
    DebugPrintf("%*s%s\n", indent_, "", class_name);
}

void DumpWriter::Text(const std::string& label, const std::string& text) const {
    Line(StringPrintf("%-20s", (label + ":").c_str()) + text);
}

void DumpWriter::Hex(const std::string& label, std::int64_t word) const {
    Text(label, StringPrintf("0x%08x", static_cast<std::uint32_t>(word)));
}

void DumpWriter::Line(const std::string& text) const { DebugPrintf("%*s   %s\n", indent_, "", text.c_str()); }
