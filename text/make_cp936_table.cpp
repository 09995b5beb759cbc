// Build tool: writes the source that holds code page 936 as constant data (text/cp936_table.h
// declares it), read from the build machine's glibc iconv. Every build, native or for Windows,
// compiles the same table, so the conversions are the same everywhere and no process builds a
// table at run time.
#include "text/cp936_table.h"
#include "text/iconv_character.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using namespace kinovra::detail::cp936;

char16_t SingleUnit(std::string_view utf16)
{
    if (utf16.size() != 2)
        return kReplacement;
    return static_cast<char16_t>(
        static_cast<unsigned char>(utf16[0]) | static_cast<unsigned char>(utf16[1]) << 8);
}

// The header's arrays, to be filled.
struct Table
{
    std::remove_const_t<decltype(kSingleBytes)> singleBytes{};
    std::remove_const_t<decltype(kPairs)> pairs{};
    std::remove_const_t<decltype(kEncoded)> encoded{};
};

// Each character asked of iconv on its own (some 90,000 calls), so that every entry is iconv's
// answer for that character alone. Nothing when the build machine's iconv lacks either direction
// of CP936: a table of replacements would build but convert nothing.
std::unique_ptr<Table> AskIconv()
{
    const IconvHandle decoder = OpenIconv("UTF-16LE", "CP936");
    const IconvHandle encoder = OpenIconv("CP936", "UTF-16LE");
    if (!decoder || !encoder)
        return nullptr;
    auto table = std::make_unique<Table>();
    table->singleBytes.fill(kReplacement);
    table->pairs.fill(kReplacement);
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        table->singleBytes[byte] = static_cast<char16_t>(byte);
        table->encoded[byte] = static_cast<std::uint16_t>(byte);
    }

    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const char bytes[] = { static_cast<char>(byte) };
        table->singleBytes[byte] = SingleUnit(ConvertWhole(decoder.get(), { bytes, 1 }));
    }
    for (unsigned lead = kFirstLead; lead < 0xFF; ++lead) {
        for (unsigned trail = kFirstTrail; trail < 0xFF; ++trail) {
            const char bytes[] = { static_cast<char>(lead), static_cast<char>(trail) };
            table->pairs[(lead - kFirstLead) * kTrails + trail - kFirstTrail] =
                SingleUnit(ConvertWhole(decoder.get(), { bytes, 2 }));
        }
    }

    for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const char bytes[] = { static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8) };
        const std::string written = ConvertWhole(encoder.get(), { bytes, 2 });
        const auto byte = [&written](
                              std::size_t i) { return static_cast<unsigned char>(written[i]); };
        if (written.size() == 1)
            table->encoded[unit] = byte(0);
        else if (written.size() == 2)
            table->encoded[unit] = static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
    }
    return table;
}

// The definition of one of the header's arrays, constant-initialized.
template <typename Values>
void WriteArray(std::ostream& out, const char* type, const char* name, const Values& values)
{
    out << "constinit const std::array<" << type << ", " << values.size() << "> " << name << "{ {";
    char number[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(number, sizeof number, "0x%04X,", static_cast<unsigned>(values[i]));
        out << (i % 12 == 0 ? "\n    " : " ") << number;
    }
    out << "\n} };\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cp936_table OUTPUT\n");
        return 2;
    }
    const std::unique_ptr<Table> table = AskIconv();
    if (!table) {
        std::fprintf(stderr, "make_cp936_table: this machine's iconv does not convert CP936\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Written by make_cp936_table from glibc's iconv (CP936 and UTF-16LE); do not edit.\n"
           "#include \"text/cp936_table.h\"\n\n"
           "namespace kinovra::detail::cp936 {\n\n";
    WriteArray(out, "char16_t", "kSingleBytes", table->singleBytes);
    WriteArray(out, "char16_t", "kPairs", table->pairs);
    WriteArray(out, "std::uint16_t", "kEncoded", table->encoded);
    out << "} // namespace kinovra::detail::cp936\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_cp936_table: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
