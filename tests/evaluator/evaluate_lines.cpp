// evaluate-lines: evaluates calculator lines from standard input, one per line (UTF-8), and
// writes each result text as one UTF-8 line, with "\" written as "\\", CR as "\r" and LF as
// "\n". The user functions are the ten of a first run, or the 201 elements read one per line
// from the file given with --functions FILE.
//
//   printf '1+2*3\nSSA(3,4)\n' | evaluate-lines
//   evaluate-lines --functions my-functions.txt < lines.txt

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "evaluator/default_functions.h"
#include "evaluator/evaluator.h"
#include "runtime/codepage.h"

namespace {

std::string Escaped(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

bool ReadFunctions(const char *path, 计算::FunctionTable &table) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    table.assign(201, std::u16string());
    std::string line;
    for (std::size_t i = 0; i < table.size() && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        table[i] = runtime::FromUtf8(line);
    }
    return true;
}

int Usage() {
    std::fputs("usage: evaluate-lines [--functions FILE] < lines\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    计算::FunctionTable functions = 计算::DefaultFunctionTable();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--functions" && i + 1 < argc) {
            if (!ReadFunctions(argv[++i], functions)) {
                std::fprintf(stderr, "evaluate-lines: cannot read %s\n", argv[i]);
                return 2;
            }
        } else {
            return Usage();
        }
    }

    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::u16string result = 计算::EvaluateExpression(runtime::FromUtf8(line), functions);
        std::cout << Escaped(runtime::ToUtf8(result)) << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
