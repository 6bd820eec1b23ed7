// The evaluator as the main window uses it: whole lines in, result texts out. Most cases are
// tables in tests/evaluator/cases/*.txt (expression, tab, expected), one test per file; a file
// NAME.txt is run with the user functions of NAME.functions when that file exists, else with the
// first-run ten.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "evaluator/default_functions.h"
#include "evaluator/evaluator.h"
#include "evaluator/position_tests.h"
#include "runtime/codepage.h"

namespace {

namespace fs = std::filesystem;
using 计算::EvaluateExpression;
using 计算::FunctionTable;

const fs::path kCaseFolder = fs::path(VEXILO_SOURCE_DIR) / "tests" / "evaluator" / "cases";
constexpr std::u16string_view kPrefixMark = u"…";

// The escapes of the case files and of the driver's output: \\ \t \r \n.
std::string Unescaped(const std::string &field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            switch (next) {
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                out += next;
                break;
            }
        } else {
            out += field[i];
        }
    }
    return out;
}

FunctionTable ReadFunctionTable(const fs::path &file) {
    FunctionTable table(201);
    std::ifstream in(file);
    std::string line;
    for (std::size_t i = 0; i < table.size() && std::getline(in, line); ++i)
        table[i] = runtime::FromUtf8(line);
    return table;
}

struct Case {
    int line = 0;
    std::u16string expression;
    std::u16string expected;
    bool malformed = false; // no tab on the line
};

// One case file: its cases, and the user functions of NAME.functions when that file exists.
struct CaseFile {
    std::string name;
    fs::path path;
    fs::path functions;
};

void PrintTo(const CaseFile &file, std::ostream *out) {
    *out << file.path.filename().string();
}

std::vector<CaseFile> CaseFiles() {
    std::vector<CaseFile> files;
    for (const auto &entry : fs::directory_iterator(kCaseFolder)) {
        if (entry.path().extension() != ".txt")
            continue;
        CaseFile file{entry.path().stem().string(), entry.path(), entry.path()};
        file.functions.replace_extension(".functions");
        if (!fs::exists(file.functions))
            file.functions.clear();
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(),
              [](const CaseFile &a, const CaseFile &b) { return a.name < b.name; });
    return files;
}

std::vector<Case> ReadCases(const fs::path &path) {
    std::vector<Case> cases;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        Case c;
        c.line = number;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            c.malformed = true;
        } else {
            c.expression = runtime::FromUtf8(Unescaped(line.substr(0, tab)));
            c.expected = runtime::FromUtf8(Unescaped(line.substr(tab + 1)));
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string Utf8(const std::u16string &text) {
    return runtime::ToUtf8(text);
}

// Every line of a case file; a failure names the file and line.
class CaseTable : public testing::TestWithParam<CaseFile> {};

TEST_P(CaseTable, EveryLineGivesTheExpectedText) {
    const CaseFile &file = GetParam();
    const FunctionTable functions =
        file.functions.empty() ? 计算::DefaultFunctionTable() : ReadFunctionTable(file.functions);
    const std::vector<Case> cases = ReadCases(file.path);
    EXPECT_FALSE(cases.empty()) << file.path;
    for (const Case &c : cases) {
        const std::string where = file.path.filename().string() + ":" + std::to_string(c.line);
        if (c.malformed) {
            ADD_FAILURE() << where << ": a case line needs a tab";
            continue;
        }
        const std::u16string result = EvaluateExpression(c.expression, functions);
        const bool prefixOnly =
            c.expected.size() >= kPrefixMark.size() &&
            std::u16string_view(c.expected).substr(c.expected.size() - kPrefixMark.size()) == kPrefixMark;
        if (prefixOnly) {
            const std::u16string prefix = c.expected.substr(0, c.expected.size() - kPrefixMark.size());
            EXPECT_EQ(Utf8(result.substr(0, prefix.size())), Utf8(prefix))
                << where << ": " << Utf8(c.expression) << " gave " << Utf8(result);
        } else {
            EXPECT_EQ(Utf8(result), Utf8(c.expected)) << where << ": " << Utf8(c.expression);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTable, testing::ValuesIn(CaseFiles()),
                         [](const testing::TestParamInfo<CaseFile> &row) { return row.param.name; });

bool StartsWithError(const std::u16string &text) {
    return text.rfind(u"错误：", 0) == 0;
}

// Lines longer than the working text's 16-bit positions end with a run-time failure, checked
// before any work; a line just within the limit is evaluated.
TEST(WorkingTextLength, LongestLineIsEvaluated) {
    const std::u16string nines(32767, u'9');
    EXPECT_EQ(EvaluateExpression(nines, 计算::DefaultFunctionTable()), nines);
}

TEST(WorkingTextLength, LongerLineFails) {
    const std::u16string nines(32768, u'9');
    EXPECT_TRUE(StartsWithError(EvaluateExpression(nines, 计算::DefaultFunctionTable())));
    const std::u16string spaces(100000, u' ');
    EXPECT_TRUE(StartsWithError(EvaluateExpression(spaces, 计算::DefaultFunctionTable())));
}

TEST(WorkingTextLength, GrowthBeyondTheLimitFails) {
    // Each PI becomes 33 characters: 2000 of them outgrow 32767.
    std::u16string line = u"PI";
    for (int i = 1; i < 2000; ++i)
        line += u"+PI";
    EXPECT_TRUE(StartsWithError(EvaluateExpression(line, 计算::DefaultFunctionTable())));
}

TEST(WorkingTextLength, ManyOperationsInOneLine) {
    std::u16string line = u"1";
    for (int i = 0; i < 3000; ++i)
        line += u"+1*1";
    EXPECT_EQ(EvaluateExpression(line, 计算::DefaultFunctionTable()), u"3001");
}

TEST(BracketNesting, DeepNestingEndsWithAnErrorText) {
    const std::u16string line = std::u16string(10000, u'(') + u"1" + std::u16string(10000, u')');
    EXPECT_TRUE(StartsWithError(EvaluateExpression(line, 计算::DefaultFunctionTable())));
    const std::u16string open(16000, u'(');
    EXPECT_EQ(EvaluateExpression(open, 计算::DefaultFunctionTable()), u"括号错误");
}

TEST(BracketNesting, UsualDepthsAreEvaluated) {
    const std::u16string line = std::u16string(200, u'(') + u"1+2" + std::u16string(200, u')') + u"*2";
    EXPECT_EQ(EvaluateExpression(line, 计算::DefaultFunctionTable()), u"6");
}

TEST(FunctionTableShape, ShortTablesAreRead) {
    // No element 0 at all: no user functions.
    EXPECT_EQ(EvaluateExpression(u"1+1", FunctionTable{}), u"2");
    // A count with no entries behind it runs past the table.
    EXPECT_TRUE(StartsWithError(EvaluateExpression(u"1+1", FunctionTable{u"1"})));
    EXPECT_EQ(EvaluateExpression(u"XYZ(2)+1", FunctionTable{u"1", u"Xyza*3|"}), u"7");
}

TEST(DefaultFunctions, TenFunctionsInATableOf201) {
    const FunctionTable table = 计算::DefaultFunctionTable();
    ASSERT_EQ(table.size(), 201u);
    EXPECT_EQ(table[0], u"10");
    EXPECT_EQ(table[1], u"Ssaa*b/2|计算三角形面积，Ssa(底,高)");
    EXPECT_EQ(table[10], u"Syxpi*a^2|计算圆形面积，Syx(半径)");
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_NE(table[i].find(u'|'), std::u16string::npos) << i;
    for (std::size_t i = 11; i < table.size(); ++i)
        EXPECT_TRUE(table[i].empty()) << i;
}

// Whatever a line holds, the evaluator returns a text and never throws.
TEST(Robustness, ArbitraryLinesGiveAText) {
    const std::u16string alphabet =
        u"0123456789.,' +-*/^()[]{}ESINCOLGPIHXFDABYTRMWJK错误减乘（）一点\t\r\n|_\\";
    std::mt19937 random(20131121);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    const FunctionTable table = 计算::DefaultFunctionTable();
    for (int i = 0; i < 3000; ++i) {
        std::u16string line;
        for (int n = length(random); n > 0; --n)
            line += alphabet[pick(random)];
        EXPECT_NO_THROW(EvaluateExpression(line, table)) << Utf8(line);
    }
}

TEST(Collectors, OperandsAroundAnOperator) {
    struct Row {
        std::u16string text;
        int position;
        std::u16string left, right;
    };
    const std::vector<Row> rows = {
        {u"-12.5*3", 6, u"-12.5", u"3"}, // a leading minus belongs to the left operand
        {u"1-2*-3", 4, u"2", u"-3"}, // a minus elsewhere ends it; after the operator it starts the right one
        {u"1,234 5*6'7+1", 8, u"1,234 5", u"6'7"},
        {u"1..2*3.4.5", 5, u"1..2", u"3.4.5"}, // no limit on points
        {u"A*B", 2, u"", u""},
        {u"2*3-4", 2, u"2", u"3"},
    };
    for (const Row &row : rows) {
        const 计算::Operands operands = 计算::CollectOperands(row.text, row.position);
        EXPECT_EQ(std::u16string(operands.left), row.left) << Utf8(row.text);
        EXPECT_EQ(std::u16string(operands.right), row.right) << Utf8(row.text);
    }
}

TEST(Collectors, ArgumentBehindAName) {
    EXPECT_EQ(计算::CollectArgument(u"SIN-30+1", 1), u"-30");
    EXPECT_EQ(计算::CollectArgument(u"SIN3-0", 1), u"3");
    EXPECT_EQ(计算::CollectArgument(u"SIN", 1), u"");
    EXPECT_EQ(计算::CollectArgument(u"2*PJS1, 2,3'4)", 3), u"1, 2,3'4");
    EXPECT_EQ(计算::CollectArgument(u"COSSIN30", 4), u"30");
    EXPECT_EQ(计算::CollectArgument(u"HEFFF", 1), u"");
}

TEST(Collectors, HexArgumentTakesLettersButNoBlank) {
    EXPECT_EQ(计算::CollectHexArgument(u"HEF1A F", 1), u"1A");
    EXPECT_EQ(计算::CollectHexArgument(u"HEF-FF", 1), u"-FF");
    EXPECT_EQ(计算::CollectHexArgument(u"HEFF-F", 1), u"F");
    EXPECT_EQ(计算::CollectHexArgument(u"HEFG", 1), u"");
    EXPECT_EQ(计算::CollectHexArgument(u"HEF1,2.3'4", 1), u"1,2.3'4");
}

// The driver program: lines in, escaped result lines out.
class Driver : public testing::Test {
  protected:
    void SetUp() override {
        program_ = fs::path(VEXILO_RUN_DIR).parent_path() / "tests" / "evaluate-lines";
        if (!fs::exists(program_))
            GTEST_SKIP() << "build the target evaluate-lines to test it: " << program_;
        folder_ = fs::temp_directory_path() / ("evaluate-lines-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    std::string Run(const std::string &input, const std::string &arguments = "") {
        const fs::path in = folder_ / "in.txt";
        const fs::path out = folder_ / "out.txt";
        std::ofstream(in, std::ios::binary) << input;
        const std::string command =
            "'" + program_.string() + "' " + arguments + " < '" + in.string() + "' > '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream result(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    }

    fs::path program_;
    fs::path folder_;
};

TEST_F(Driver, OneResultLinePerExpression) {
    EXPECT_EQ(Run("1+2*3\n\nSSA(3,4)\n三乘四\n"), "7\n\n6\n12\n");
}

TEST_F(Driver, EscapesLineBreaks) {
    EXPECT_EQ(Run("RSD(3,3,8,8)\n"), "共有1种解法，如下：\\r\\n8÷(3－8÷3)=24\n");
}

TEST_F(Driver, ReadsTheUserFunctionsFromAFile) {
    const fs::path functions = folder_ / "functions.txt";
    {
        std::ofstream file(functions, std::ios::binary);
        file << "1\nDbla*2|doubles\n";
        for (int i = 2; i < 201; ++i)
            file << "\n";
    }
    EXPECT_EQ(Run("DBL(21)\nSSA(3,4)\n", "--functions '" + functions.string() + "'"), "42\nSSA3,4\n");
}

} // namespace
