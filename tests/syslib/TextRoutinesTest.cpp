/*
 * Tests the text helpers: prefix lookup in combo items, number conversions that fall back to zero
 * instead of failing, TextBefore, and csvField, which marks or quotes cells so that a spreadsheet
 * does not read them as formulas.
 */
#include "syslib/TextRoutines.h"
#include "syslib/CsvField.h"

#include <gtest/gtest.h>

using namespace gravo;

TEST(TextRoutines, ComboItemForPicksFirstItemBeginningWithText) {
    const QStringList items{"0001=Ann", "0010=Bob"};
    // "001" picks "0010=Bob" because the match is on the item's start, and "0001=Ann" begins
    // "000".
    EXPECT_EQ(ComboItemFor(items, "001"), "0010=Bob");
    EXPECT_EQ(ComboItemFor(items, "0001"), "0001=Ann");
    // With no match, the text itself is returned, so an empty text gives an empty result.
    EXPECT_EQ(ComboItemFor(items, "9"), "9");
    EXPECT_EQ(ComboItemFor(items, ""), "");
}

TEST(TextRoutines, ConversionsNeverFail) {
    // "1.5" converts to 0, not 1: the whole text must be an integer, though surrounding spaces are
    // allowed.
    const std::pair<const char*, int> ints[] = {{"", 0},    {"   ", 0}, {"abc", 0}, {"12", 12},
                                                {" 7 ", 7}, {"-3", -3}, {"1.5", 0}};
    for (const auto& [text, value] : ints)
        EXPECT_EQ(TextToInt(text), value) << text;
    EXPECT_DOUBLE_EQ(TextToFloat("8.5"), 8.5);
    EXPECT_DOUBLE_EQ(TextToFloat(" x "), 0.0);
    // Only the part before the first separator is kept, and text without a separator comes back
    // whole.
    EXPECT_EQ(TextBefore("0001=Ann=B", "="), "0001");
    EXPECT_EQ(TextBefore("0001", "="), "0001");
}

TEST(CsvField, FormulaLikeTextIsNeutralisedNumbersAndPlainTextAreNot) {
    // Signed numbers and exponents stay as they are. Other text starting with '=', '+', '-', '@'
    // or a tab gets a leading apostrophe, and a lone "-" counts as text. Text with ';' or a CR is
    // wrapped in quotes with inner quotes doubled, and the apostrophe goes inside the quotes.
    const std::pair<QString, QString> cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"7.5", "7.5"},
        {"-2", "-2"},
        {"-0.25", "-0.25"},
        {"+3", "+3"},
        {"1e5", "1e5"},
        {"", ""},
        {"=1+1", "'=1+1"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3+cmd", "'-2+3+cmd"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\tTab", "'\tTab"},
        {"\r=1", "\"'\r=1\""},
        {"a;b", "\"a;b\""},
        {"=A1;\"x\"", "\"'=A1;\"\"x\"\"\""},
        {"O'Brien", "O'Brien"},
        {"-", "'-"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(gravo::csvField(in), out) << in.toStdString();
}
