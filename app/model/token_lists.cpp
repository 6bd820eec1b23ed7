/*
 * Builds the name and operator lists from comma-separated constants and the user function table.
 * BuildTokenLists fills the names through RebuildFunctionNames and then adds the operators, so the
 * names can be refreshed alone without touching OperatorTokens.
 */
#include "app/model/token_lists.h"

#include <cmath>

#include "runtime/vb_runtime.h"

namespace app {

namespace {

// Empty parts are kept, and a separator at the end yields a last empty part.
std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::u16string_view::npos ? at : at - start));
        if (at == std::u16string_view::npos)
            return parts;
        start = at + 1;
    }
}

int Count(const 计算::FunctionTable &table) {
    if (table.empty())
        return 0;
    double v = runtime::RoundHalfEven(runtime::Val(table[0]));
    // Written as a negation so that NaN also counts as zero.
    if (!(v > 0))
        return 0;
    return v > 200 ? 200 : static_cast<int>(v);
}

} // namespace

void RebuildFunctionNames(TokenLists &lists, const 计算::FunctionTable &customFunctions) {
    std::u16string names(kBuiltinFunctionNames);
    const int count = Count(customFunctions);
    for (int i = 1; i <= count; ++i) {
        // The comma is added even when the table is shorter than its count, which leaves an empty
        // name for the absent element.
        names += u',';
        if (static_cast<std::size_t>(i) < customFunctions.size())
            names += runtime::Left(customFunctions[static_cast<std::size_t>(i)], 3);
    }
    names = runtime::UpperCase(names);
    // The closing comma goes only into the joined text; splitting a text that ended in one would
    // add an empty name.
    lists.FunctionNameList = names + u",";
    lists.FunctionNames = Split(names, u',');
}

TokenLists BuildTokenLists(const 计算::FunctionTable &customFunctions) {
    TokenLists lists;
    RebuildFunctionNames(lists, customFunctions);
    lists.OperatorTokens = Split(kOperatorTokenText, u',');
    return lists;
}

} // namespace app
