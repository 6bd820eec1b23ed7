#include "evaluator/twenty_four.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using runtime::FromUtf8;
using runtime::ToUtf8;
using 计算::SolveTwentyFour;

std::string Solve(const std::string &argument) {
    return ToUtf8(SolveTwentyFour(FromUtf8(argument)));
}

std::string Listing(const std::string &heading, const std::vector<std::string> &lines) {
    std::string text = heading;
    for (const std::string &line : lines)
        text += "\r\n" + line;
    return text;
}

std::string DataPath(const std::string &name) {
    return std::string(VEXILO_SOURCE_DIR) + "/tests/evaluator/data/" + name;
}

std::vector<std::string> ReadLines(const std::string &name) {
    std::ifstream in(DataPath(name));
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A data file holds the whole result, its lines joined by LF.
std::string ListingFromFile(const std::string &name) {
    const std::vector<std::string> lines = ReadLines(name);
    return Listing(lines.at(0), std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST(SolveTwentyFour, ListsSolutionsByTemplateThenArrangement) {
    EXPECT_EQ(Solve("2,13,1,1"),
              Listing("共有9种解法，如下：", {"(13－1)×2÷1=24", "(13－1)×2×1=24", "(13－1)×1×2=24",
                                              "(1＋1)×13－2=24", "(13－1÷1)×2=24", "(13－1×1)×2 =24",
                                              "(13×1－1)×2=24", "(1×13－1)×2=24", "(13÷1－1)×2=24"}));
}

TEST(SolveTwentyFour, CountsANearly24DoubleAs24) {
    // 8÷(3－8÷3) is 23.99999999999999 in double precision; four arrangements give the line.
    EXPECT_EQ(Solve("3,3,8,8"), Listing("共有1种解法，如下：", {"8÷(3－8÷3)=24"}));
}

TEST(SolveTwentyFour, TriesTheFirstTemplateOnceOnly) {
    EXPECT_EQ(Solve("6,6,6,6"), Listing("共有1种解法，如下：", {"6＋6＋6＋6=24"}));
}

TEST(SolveTwentyFour, GivesTheWholeListingForOneTwoThreeFour) {
    const std::string expected = ListingFromFile("twenty_four_1_2_3_4.txt");
    EXPECT_EQ(Solve("1,2,3,4"), expected);
    EXPECT_EQ(Solve("1,2,3,4,5"), expected); // a fifth number changes nothing
    EXPECT_EQ(Solve("1,2,3,4,"), expected);
    EXPECT_EQ(Solve(" 1, 2 ,3,4 "), expected); // blanks are ignored
}

TEST(SolveTwentyFour, PrintsFractionalInputs) {
    const std::string result = Solve("1.5,4,4,0");
    EXPECT_EQ(result, ListingFromFile("twenty_four_1.5_4_4_0.txt"));
    EXPECT_EQ(result.substr(0, result.find("\r\n", result.find("\r\n") + 2)),
              "共有21种解法，如下：\r\n1.5×4×4＋0=24");
}

TEST(SolveTwentyFour, SaysWhenThereIsNoSolution) {
    for (const char *argument : {"1,1,1,1", "0,0,0,0", "20,20,20,20"}) {
        SCOPED_TRACE(argument);
        EXPECT_EQ(Solve(argument), "无解");
    }
}

TEST(SolveTwentyFour, ReadsEmptyAndNonNumericPiecesAsZero) {
    EXPECT_EQ(Solve(",1,2,3"), Solve("0,1,2,3"));
    EXPECT_EQ(Solve("1,2,3,4,x"), Solve("1,2,3,4"));
    EXPECT_EQ(Solve("3,3,8,8.2.5"), Solve("3,3,8,8.2"));
    EXPECT_EQ(Solve("1,2,3, "), Solve("1,2,3,0"));
}

TEST(SolveTwentyFour, ChecksTheArgumentsInOrder) {
    const struct {
        const char *argument;
        const char *expected;
    } cases[] = {
        {"1,2,3", "Rsd 参数错误"},
        {"1,2,3,", "Rsd 参数错误"},
        {"1,2", "Rsd 参数错误"},
        {"1", "Rsd 参数错误"},
        {"", "Rsd 参数错误"},
        {"21,1,1,1", "Rsd 第1个参数错误"},
        {"21", "Rsd 参数错误"},        // no comma is found before the first number is read
        {"21,1", "Rsd 第1个参数错误"}, // the first number is refused before the missing comma
        {"1,21,1,1", "Rsd 第2个参数错误"},
        {"1,1,21,1", "Rsd 第3个参数错误"},
        {"1,1,1,20.5", "Rsd 第4个参数错误"},
        {"1,1,1,21,1", "Rsd 第4个参数错误"},
        {"-1,1,1,1", "Rsd 第1个参数错误"},
        {"1,1,1,20.000002", "Rsd 第4个参数错误"},
        {"1,1,1,20.0000001", "无解"}, // rounds to the Single 20
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(Solve(c.argument), c.expected);
    }
    EXPECT_NE(Solve("20,1,1,1").find("解"), std::string::npos);
    EXPECT_EQ(Solve("20,1,1,1").find("错误"), std::string::npos);
}

TEST(SolveTwentyFour, ReportsARunTimeFailureWithItsPrefix) {
    // The smallest Single above 0 makes 20÷b overflow the Single range.
    const std::string tiny = "0." + std::string(44, '0') + "14";
    const std::string result = Solve("20," + tiny + ",20,20");
    EXPECT_EQ(result.substr(0, std::string("Rsd 错误").size()), "Rsd 错误");
    EXPECT_GT(result.size(), std::string("Rsd 错误").size());
}

TEST(SolveTwentyFour, GivesTheWholeListingsOfTheTable) {
    // Fractional inputs meet the Single conversions: (2.4－0.1)×10＋1 makes 24 only after them.
    std::string argument, expected;
    auto check = [&] {
        if (argument.empty())
            return;
        SCOPED_TRACE(argument);
        EXPECT_EQ(Solve(argument), expected);
    };
    for (const std::string &row : ReadLines("twenty_four_listings.txt")) {
        if (row.rfind("# ", 0) == 0)
            continue;
        if (row.rfind("> ", 0) == 0) {
            check();
            argument = row.substr(2);
            expected.clear();
        } else {
            expected += (expected.empty() ? "" : "\r\n") + row;
        }
    }
    check();
    EXPECT_FALSE(argument.empty()) << "no listing read";
}

TEST(SolveTwentyFour, FindsTheExpectedNumberOfSolutions) {
    for (const std::string &row : ReadLines("twenty_four_counts.txt")) {
        if (row.empty() || row[0] == '#')
            continue;
        const auto tab = row.find('\t');
        ASSERT_NE(tab, std::string::npos) << row;
        const std::string argument = row.substr(0, tab);
        SCOPED_TRACE(argument);
        const std::string result = Solve(argument);
        EXPECT_EQ(result.substr(0, result.find("\r\n")), row.substr(tab + 1));
    }
}

} // namespace
