// Writes the Unicode tables that the preset search, the preset text reader and the editor's
// captions need (the full lower- and upper-case mappings, the Cased and Case_Ignorable properties
// that the lower-case final-sigma rule looks at, and the White_Space property) as a C++ source,
// from the Unicode character database files in the given folder. Runs at build time.
//
// usage: unicode_tables_gen UNICODE_DATA_DIR OUTPUT.cpp

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(trim(part));
    }
    if (!s.empty() && s.back() == sep) {
        parts.emplace_back();
    }
    return parts;
}

std::vector<unsigned long> code_points(const std::string& field) {
    std::vector<unsigned long> cps;
    std::istringstream in(field);
    std::string hex;
    while (in >> hex) {
        cps.push_back(std::stoul(hex, nullptr, 16));
    }
    return cps;
}

std::string strip_comment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool open(std::ifstream& in, const std::string& path) {
    in.open(path);
    if (!in) {
        std::cerr << "unicode_tables_gen: cannot read " << path << "\n";
        return false;
    }
    return true;
}

using Ranges = std::vector<std::pair<unsigned long, unsigned long>>;

// The code point ranges of one binary property, sorted.
bool read_ranges(const std::string& path, const std::string& property, Ranges& out) {
    std::ifstream in;
    if (!open(in, path)) {
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        const auto fields = split(strip_comment(line), ';');
        if (fields.size() < 2 || fields[1] != property) {
            continue;
        }
        const auto dots = fields[0].find("..");
        const auto first = std::stoul(fields[0].substr(0, dots), nullptr, 16);
        const auto last = dots == std::string::npos ? first : std::stoul(fields[0].substr(dots + 2), nullptr, 16);
        out.emplace_back(first, last);
    }
    std::sort(out.begin(), out.end());
    return true;
}

void write_ranges(std::ostream& out, const char* name, const Ranges& ranges) {
    out << "constexpr CodeRange " << name << "[] = {\n";
    char buf[64];
    for (const auto& [first, last] : ranges) {
        std::snprintf(buf, sizeof buf, "    {0x%05lX, 0x%05lX},\n", first, last);
        out << buf;
    }
    out << "};\n\n";
}

using Mappings = std::map<unsigned long, std::vector<unsigned long>>;

bool write_mappings(std::ostream& out, const char* name, const Mappings& mappings) {
    out << "constexpr CaseMapping " << name << "[] = {\n";
    char buf[96];
    for (const auto& [from, to] : mappings) {
        if (to.empty() || to.size() > 3) {
            std::cerr << "unicode_tables_gen: mapping of " << from << " not one to three code points\n";
            return false;
        }
        std::snprintf(buf, sizeof buf, "    {0x%05lX, {0x%05lX, 0x%05lX, 0x%05lX}},\n", from, to[0],
                      to.size() > 1 ? to[1] : 0UL, to.size() > 2 ? to[2] : 0UL);
        out << buf;
    }
    out << "};\n\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: unicode_tables_gen UNICODE_DATA_DIR OUTPUT.cpp\n";
        return 2;
    }
    const std::string dir = argv[1];

    // Code point -> lower- and upper-case code points. Simple mappings first; the unconditional
    // full mappings override them (language- and context-dependent entries are left out).
    Mappings lower;
    Mappings upper;
    std::ifstream data;
    if (!open(data, dir + "/UnicodeData.txt")) {
        return 1;
    }
    for (std::string line; std::getline(data, line);) {
        const auto fields = split(line, ';');
        if (fields.size() < 14) {
            continue;
        }
        if (!fields[12].empty()) {
            upper[std::stoul(fields[0], nullptr, 16)] = code_points(fields[12]);
        }
        if (!fields[13].empty()) {
            lower[std::stoul(fields[0], nullptr, 16)] = code_points(fields[13]);
        }
    }
    std::ifstream special;
    if (!open(special, dir + "/SpecialCasing.txt")) {
        return 1;
    }
    for (std::string line; std::getline(special, line);) {
        const auto fields = split(strip_comment(line), ';');
        // code; lower; title; upper; [condition;]. The only language-independent condition,
        // Final_Sigma, is applied by the lower-casing code itself.
        if (fields.size() < 4) {
            continue;
        }
        if (fields.size() > 4 && !fields[4].empty()) {
            continue;
        }
        const auto from = std::stoul(fields[0], nullptr, 16);
        const auto apply = [from](Mappings& table, const std::vector<unsigned long>& to) {
            if (to.size() == 1 && to[0] == from) {
                table.erase(from);
            } else {
                table[from] = to;
            }
        };
        apply(lower, code_points(fields[1]));
        apply(upper, code_points(fields[3]));
    }

    Ranges white;
    Ranges cased;
    Ranges case_ignorable;
    if (!read_ranges(dir + "/PropList.txt", "White_Space", white) ||
        !read_ranges(dir + "/DerivedCoreProperties.txt", "Cased", cased) ||
        !read_ranges(dir + "/DerivedCoreProperties.txt", "Case_Ignorable", case_ignorable)) {
        return 1;
    }
    if (lower.empty() || upper.empty() || white.empty() || cased.empty() || case_ignorable.empty()) {
        std::cerr << "unicode_tables_gen: no data found in " << dir << "\n";
        return 1;
    }

    std::ofstream out(argv[2]);
    out << "// Generated by dorvik/tools/unicode_tables_gen.cpp from the Unicode character database.\n"
           "// Do not edit.\n\n"
           "#include \"dorvik/src/presets/unicode_tables.h\"\n\n"
           "namespace dorvik::presets::unicode {\n\nnamespace {\n\n";
    if (!write_mappings(out, "kLower", lower) || !write_mappings(out, "kUpper", upper)) {
        return 1;
    }
    write_ranges(out, "kWhite", white);
    write_ranges(out, "kCased", cased);
    write_ranges(out, "kCaseIgnorable", case_ignorable);
    out << "}  // namespace\n\n"
           "std::span<const CaseMapping> lower_mappings() { return kLower; }\n"
           "std::span<const CaseMapping> upper_mappings() { return kUpper; }\n"
           "std::span<const CodeRange> white_space_ranges() { return kWhite; }\n"
           "std::span<const CodeRange> cased_ranges() { return kCased; }\n"
           "std::span<const CodeRange> case_ignorable_ranges() { return kCaseIgnorable; }\n\n"
           "}  // namespace dorvik::presets::unicode\n";
    if (!out) {
        std::cerr << "unicode_tables_gen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
