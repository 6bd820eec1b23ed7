/*
 * Checks the name and operator lists that BuildTokenLists derives from a function table. Element 0
 * of the table is the number of user functions as text, and the elements after it are the
 * functions. Their shortened names follow the 26 built-in ones, both in a vector and in one
 * comma-separated string, and the tests compare the two forms. RebuildFunctionNames renews the
 * names in lists that already exist.
 */
#include "app/model/token_lists.h"

#include <gtest/gtest.h>

#include "evaluator/default_functions.h"

namespace app {
namespace {

// Order matters, as the tests look names up by position. The comma after the last name lets user
// names be appended directly.
const std::u16string kBuiltinList =
    u"BYF,OCF,HEF,BYT,OCT,HEX,RSD,MIS,MXS,PJS,DDF,DAD,WDA,E,PI,SQR,SGN,INT,FIX,EXP,ATN,ABS,LOG,TAN,COS,SIN,";

计算::FunctionTable Table(std::initializer_list<std::u16string> elements) {
    计算::FunctionTable table(elements);
    // Element 0 for the count plus 200 functions; the elements not given are empty.
    table.resize(201);
    return table;
}

TEST(TokenLists, WithoutUserFunctionsOnlyTheBuiltinNames) {
    for (const char16_t *count : {u"0", u"", u"abc", u"-3"}) {
        TokenLists lists = BuildTokenLists(Table({count, u"Ssaa*b/2|unused"}));
        // The length of the count text (1, 0, 3 or 2) tells which case failed.
        EXPECT_EQ(lists.FunctionNameList, kBuiltinList) << std::u16string(count).size();
        ASSERT_EQ(lists.FunctionNames.size(), 26u);
        EXPECT_EQ(lists.FunctionNames.front(), u"BYF");
        EXPECT_EQ(lists.FunctionNames[13], u"E");
        EXPECT_EQ(lists.FunctionNames.back(), u"SIN");
    }
}

TEST(TokenLists, TheTenDefaultFunctionsFollowInUpperCase) {
    TokenLists lists = BuildTokenLists(计算::DefaultFunctionTable());
    ASSERT_EQ(lists.FunctionNames.size(), 36u);
    EXPECT_EQ(lists.FunctionNames[26], u"SSA");
    EXPECT_EQ(lists.FunctionNames.back(), u"SYX");
    EXPECT_EQ(lists.FunctionNameList, kBuiltinList + u"SSA,SSB,SPX,SLA,SLB,STX,CYC,LHC,SSX,SYX,");
}

TEST(TokenLists, UserNamesAreTheFirstThreeCharactersOfEachCountedElement) {
    // The count of 3 leaves out the fourth function. A name shorter than three characters is taken
    // whole, and upper case also covers letters beyond ASCII, so ä1 becomes Ä1.
    TokenLists lists = BuildTokenLists(Table({u"3", u"abcdef|x", u"ä1", u"Xyzq", u"Notcounted"}));
    ASSERT_EQ(lists.FunctionNames.size(), 29u);
    EXPECT_EQ(lists.FunctionNames[26], u"ABC");
    EXPECT_EQ(lists.FunctionNames[27], u"Ä1");
    EXPECT_EQ(lists.FunctionNames[28], u"XYZ");
    EXPECT_EQ(lists.FunctionNameList, kBuiltinList + u"ABC,Ä1,XYZ,");
}

TEST(TokenLists, CountAbove200StopsAt200) {
    计算::FunctionTable table = Table({u"5000"});
    for (int i = 1; i <= 200; ++i)
        table[static_cast<std::size_t>(i)] = u"Abc";
    // 26 built-in names plus 200, although the count says 5000.
    EXPECT_EQ(BuildTokenLists(table).FunctionNames.size(), 226u);
    table.resize(3); // a short table does not read past its end
    // Only elements 0 to 2 remain, yet the total stays the same because missing elements still get
    // an entry.
    EXPECT_EQ(BuildTokenLists(table).FunctionNames.size(), 226u);
}

TEST(TokenLists, OperatorTokensAreTwentyNineSingleCharacters) {
    TokenLists lists = BuildTokenLists(Table({u"0"}));
    ASSERT_EQ(lists.OperatorTokens.size(), 29u);
    for (const auto &token : lists.OperatorTokens)
        EXPECT_EQ(token.size(), 1u);
    EXPECT_EQ(lists.OperatorTokens[0], u"”");
    EXPECT_EQ(lists.OperatorTokens[1], u"“");
    EXPECT_EQ(lists.OperatorTokens[7], u"\\");
    EXPECT_EQ(lists.OperatorTokens[14], u"减");
    EXPECT_EQ(lists.OperatorTokens[17], u"加");
    EXPECT_EQ(lists.OperatorTokens.back(), u"=");
}

TEST(TokenLists, RebuildChangesOnlyTheFunctionNames) {
    TokenLists lists = BuildTokenLists(计算::DefaultFunctionTable());
    // A copy, so the last check compares with the tokens as they were before the rebuild.
    const auto operators = lists.OperatorTokens;
    RebuildFunctionNames(lists, Table({u"1", u"Qrsa|q"}));
    // The ten default names are replaced, not added to: 26 + 1 = 27.
    EXPECT_EQ(lists.FunctionNames.size(), 27u);
    EXPECT_EQ(lists.FunctionNameList, kBuiltinList + u"QRS,");
    EXPECT_EQ(lists.OperatorTokens, operators);
}

} // namespace
} // namespace app
