#include <gtest/gtest.h>

#include <random>
#include <string>

#include "HeldBytes.h"
#include "storage/OConfig.h"
#include "storage/TextBudget.h"

namespace {

using Entries = OConfig::Entries;

struct GrammarCase {
    std::string text;
    int result;
    Entries entries;
};

const GrammarCase kGrammar[] = {
    {"", 0, {}},
    {"  \n// only a comment\n\t", 0, {}},
    {"a=5", 0, {{"a", "5"}}},
    {"a =", 1, {}},
    {"a = \n", 0, {{"a", ""}}},  // skipping stops at the last character, which ends an empty value
    {"a", 1, {}},
    {"a\n", 1, {}},
    {"a b = 1", 1, {}},
    {"}", 1, {}},
    {"} a=1\n", 1, {}},
    {"a = {\n\tb = 1\n}", 1, {{"a.b", "1"}}},  // a "}" that ends the text is an error, entries kept
    {"a = {\n\tb = 1\n}\n", 0, {{"a.b", "1"}}},
    {"x = { y = 1", 0, {{"x.y", "1"}}},  // blocks still open at the end are no error
    {"a = {", 1, {}},
    {"a = {\n", 0, {}},
    {"a = //comment", 1, {}},
    {"a=1\n= 2\nb=3", 0, {{"a", "1"}}},  // an empty name ends the reading
    {"a=1\nb c\nd=2\n", 1, {{"a", "1"}}},
    {"a=1\na=2\n", 0, {{"a", "2"}}},
    {"a=1 //c\nb=2", 0, {{"a", "1"}, {"b", "2"}}},
    {"a=1//c\n", 0, {{"a", "1//c"}}},
    {"a=b=c{\"\n", 0, {{"a", "b=c{\""}}},
    {"a=\"x\"//c", 0, {{"a", "\"x\""}}},
    {"a=1\n/", 1, {{"a", "1"}}},
    {"[x]=1\n\"q\"=2\n{=3\n", 0, {{"[x]", "1"}, {"\"q\"", "2"}, {"{", "3"}}},
    {"a=1\r\nb=2\r\n", 0, {{"a", "1"}, {"b", "2"}}},
    {"s=\"a\\\\\"\nb=2\n",
     0,
     {{"s", "\"a\\\\\""}, {"b", "2"}}},  // two backslashes: the quote ends it
    {"s=\"a\\\"b\" c=1\n", 0, {{"s", "\"a\\\"b\""}, {"c", "1"}}},
    {"s=\"a\\\\\\\"b\"\n", 0, {{"s", "\"a\\\\\\\"b\""}}},  // three backslashes: the quote belongs
    {"s=\"a b\n}c", 0, {{"s", "\"a b\n}c\""}}},            // an open string takes the rest, closed
    {"name = [1 2\n3]\n", 0, {{"name", "[1 2\n3]"}}},
    {"l = [1 \"2 }", 0, {{"l", "[1 \"2 }]"}}},
    {"x = {\na = }\nb=1\n", 0, {{"x.a", ""}, {"b", "1"}}},
    {"a.b = { c = 1 }\nd = 2\n", 0, {{"a.b.c", "1"}, {"a.d", "2"}}},
    {"a = { b = { c = 1} }\nd = 2\n", 0, {{"a.b.c", "1"}, {"d", "2"}}},
    {"t = { [1 2] , junk [3] }\nu=1\n", 0, {{"t", "{[1 2][3]}"}, {"u", "1"}}},
    {"t = { [1 2] junk [3] }", 1, {}},
    {"t = {\n [1] // a note ]\n [a}b//c] }\nz=0\n", 0, {{"t", "{[1][a}b//c]}"}, {"z", "0"}}},
    {"t = { [1] // no line end", 1, {}},
    {"t = { [1", 1, {}},
    {"a = {\n[b]=1\n}\nc=2\n", 0, {{"a", "{[b]}"}, {"c", "2"}}},  // "[" after "{" means a table
};

TEST(TextFormatTest, Grammar)
{
    for (const GrammarCase& c : kGrammar) {
        OConfig store;
        store.SetInt("left.over", 1);
        EXPECT_EQ(store.Parse(c.text), c.result) << c.text;
        EXPECT_EQ(store.GetEntries(), c.entries) << c.text;
    }
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The saved state that once stopped every start: 20,000 blocks nested in one another, each
// with an entry of its own name, so that the keys grow with the depth and the store with its
// square. It is a damaged text, and nothing of it is kept.
TEST(TextFormatTest, BlocksNestedThousandsDeepAreADamagedTextOfWhichNothingIsKept)
{
    OConfig store;
    store.SetInt("left.over", 1);
    EXPECT_EQ(store.Parse(Repeat("z = {\nz=1\n", 20000)), OConfig::kBeyondBounds);
    EXPECT_TRUE(store.GetEntries().empty());
    EXPECT_EQ(store.LoadFromText(Repeat("z = {\nz=1\n", 20000).c_str()), OConfig::kBeyondBounds);
    EXPECT_TRUE(store.GetEntries().empty());
}

// The program's keys are three levels and some thirty bytes deep; the bounds stand far above
// them: 64 levels, whether blocks or a name's dots make them, 1,024 bytes of key, and a store
// within the text budget, each entry counted with what the map and its strings spend.
TEST(TextFormatTest, NestingKeyLengthAndTheWholeStoreAreBounded)
{
    auto nest = [](size_t levels) { return Repeat("b = {\n", levels); };
    const std::string block(1000, 'n');  // with its dot, 1,001 bytes of every key in it
    // The same entry again and again: each store costs, also one that replaces.
    const std::string costly = block + " = {\n" + Repeat("x=1\n", 1000);
    struct Case {
        const char* what;
        std::string text;
        int result;
        size_t entries;
    };
    const Case cases[] = {
        {"64 blocks", nest(64) + "x=1\n", OConfig::kParsed, 1},
        {"65 blocks", nest(65) + "x=1\n", OConfig::kBeyondBounds, 0},
        {"a name's dot as the 64th level", nest(63) + "a.x=1\n", OConfig::kParsed, 1},
        {"a name's dot as the 65th level", nest(64) + "a.x=1\n", OConfig::kBeyondBounds, 0},
        {"a block of two levels to 64", nest(62) + "a.b = {\nx=1\n", OConfig::kParsed, 1},
        {"a block of two levels to 65", nest(63) + "a.b = {\nx=1\n", OConfig::kBeyondBounds, 0},
        {"65 blocks without an entry", nest(65), OConfig::kBeyondBounds, 0},
        {"a key of 1,024 bytes", std::string(1024, 'k') + "=1\n", OConfig::kParsed, 1},
        {"a key of 1,025 bytes", std::string(1025, 'k') + "=1\n", OConfig::kBeyondBounds, 0},
        {"1,024 bytes in a block", block + " = {\n" + std::string(23, 'k') + "=1\n",
         OConfig::kParsed, 1},
        {"1,025 bytes in a block", block + " = {\n" + std::string(24, 'k') + "=1\n",
         OConfig::kBeyondBounds, 0},
        {"a long key stored 1,000 times", costly, OConfig::kBeyondBounds, 0},
        {"the same in a text long enough", costly + "//" + std::string(20000, 'c'),
         OConfig::kParsed, 1},
        {"a syntax error after the bounds", nest(65) + "x", OConfig::kBeyondBounds, 0},
        {"a syntax error within them", nest(64) + "x=1\ny\n", OConfig::kSyntaxError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OConfig store;
        EXPECT_EQ(store.Parse(c.text), c.result);
        EXPECT_EQ(store.GetEntries().size(), c.entries);
    }
}

// Distinct names of three letters, as many as asked for.
std::string ThreeLetterName(size_t i)
{
    static const std::string letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t n = letters.size();
    return {letters[i / (n * n) % n], letters[i / n % n], letters[i % n]};
}

// Entries "name=value" of distinct three-letter names until the text has the size, in a block of
// the given name (none when empty).
std::string ShortEntries(const std::string& block, const std::string& value, size_t size)
{
    std::string text = block.empty() ? "" : block + " = {\n";
    for (size_t i = 0; text.size() < size; ++i)
        text += ThreeLetterName(i) + "=" + value + "\n";
    return text;
}

// Texts shaped to cost the store the most per byte of text: whether the reader keeps them or
// refuses them, what the store then holds, as the allocator counts it, stays within the budget
// of the text's size. An entry's map node is some 112 bytes, and a key of more than 15 bytes
// takes a block of its own: short entries would cost 20 to 30 times their text.
TEST(TextFormatTest, WhatAShapedTextCostsTheStoreStaysWithinTheBudgetOfItsSize)
{
    if (!AllocatorCounts())
        GTEST_SKIP() << "the allocator's count cannot be read in this build";
    constexpr size_t kSize = 256 * 1024;
    const std::string longBlock(16, 'b');  // with the dot and a name, a key of 20 bytes
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"short entries in a block of a long name", ShortEntries(longBlock, "1", kSize),
         OConfig::kBeyondBounds},
        {"short entries without a block", ShortEntries("", "1", kSize), OConfig::kBeyondBounds},
        {"short entries padded by a comment",
         ShortEntries(longBlock, "1", kSize / 4) + "//" + std::string(kSize, 'c'),
         OConfig::kBeyondBounds},
        {"values that pay for their entries", ShortEntries(longBlock, std::string(47, 'v'), kSize),
         OConfig::kParsed},
        {"one value of the whole text", "t=\"" + std::string(kSize, 'v') + "\"\n",
         OConfig::kParsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = HeldBytes();
        OConfig store;
        EXPECT_EQ(store.Parse(c.text), c.result);
        EXPECT_LE(HeldBytes() - before, text_budget::Budget(c.text.size()));
    }
}

// The writer leaves out the comments and white space of the text it was read from, and writes
// a block's name once for all its entries: what the reader kept must still read back from it.
TEST(TextFormatTest, TheWriterNeverWritesWhatItsReaderRefuses)
{
    const std::string block(1000, 'n');
    auto padded = [&](size_t entries, size_t size) {
        std::string text = block + " = {\n";
        for (size_t i = 0; i < entries; ++i)
            text += (entries <= 26 ? std::string(1, char('a' + i)) : ThreeLetterName(i)) + "=1\n";
        text += "}\n//";
        return text + std::string(size > text.size() ? size - text.size() : 0, 'p');
    };
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"a 1,000-byte block of 26 entries in 1,685 bytes", padded(26, 1685), OConfig::kParsed},
        {"the same block alone", padded(26, 0), OConfig::kParsed},
        // Beyond the allowance the entries are worth less than their keys cost, however long
        // the comment after them.
        {"1,500 entries in a megabyte", padded(1500, 1 << 20), OConfig::kBeyondBounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OConfig store;
        ASSERT_EQ(store.Parse(c.text), c.result);
        if (c.result == OConfig::kBeyondBounds)
            continue;
        const std::string written = store.ToText();
        OConfig back;
        EXPECT_EQ(back.Parse(written), OConfig::kParsed) << written.size() << " bytes written";
        EXPECT_EQ(back.GetEntries(), store.GetEntries());
    }
}

TEST(TextFormatTest, NulIsSpaceButEndsAZeroTerminatedText)
{
    const std::string text("a=1\0b=2\n", 8);
    OConfig store;
    EXPECT_EQ(store.Parse(text), 0);
    EXPECT_EQ(store.GetEntries(), (Entries{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(store.LoadFromText(text.c_str()), 0);
    EXPECT_EQ(store.GetEntries(), (Entries{{"a", "1"}}));
}

TEST(TextFormatTest, WriterLayout)
{
    OConfig store;
    store.SetInt("Game.Options.Autosave", 0);
    store.SetInt("Game.Options.Sound", 1);
    store.SetString("Game.Scores.Table", "");
    EXPECT_EQ(store.ToText(), "Game = {\n"
                              "\tOptions = {\n"
                              "\t\tAutosave=0\n"
                              "\t\tSound=1\n"
                              "\t}\n"
                              "\tScores = {\n"
                              "\t\tTable=\"\"\n"
                              "\t}\n"
                              "}\n");

    OConfig single;
    EXPECT_EQ(single.ToText(), "");
    single.SetInt("x", 5);
    EXPECT_EQ(single.ToText(), "x=5\n");

    OConfig mixed;
    mixed.SetInt("a", 1);
    mixed.SetInt("a.b.c", 2);
    mixed.SetInt("a.d", 3);
    mixed.SetInt("e", 4);
    EXPECT_EQ(mixed.ToText(), "a=1\na = {\n\tb = {\n\t\tc=2\n\t}\n\td=3\n}\ne=4\n");
}

// Shapes the writer could not give back as they stand. A name with an empty part, or with a part
// after its first that begins with "}", "[" or "//", is a syntax error where it stands; empty
// values and strings cut after a backslash are read so that they survive a write.
const GrammarCase kWriterShapes[] = {
    {"a=1\nb..c=2\n", 1, {{"a", "1"}}},
    {"b.=2\n", 1, {}},
    {".b=2\n", 1, {}},
    {"x = {\n\t.b = {\n\t\tc=1\n", 1, {}},
    {"a.}b=2\n", 1, {}},
    {"a.[b=2\n", 1, {}},
    {"a.//b=2\n", 1, {}},
    {"x = {\n\tc=1\n\t[b]=2\n}\n", 1, {{"x.c", "1"}}},
    {"a}b.c[d.e//f=1 [g]={\nh=2\n}\n", 0, {{"a}b.c[d.e//f", "1"}, {"[g].h", "2"}}},
    {"x={a=}x={b=1}\n", 0, {{"x.a", ""}, {"x.b", "1"}}},
    {"x={a=}b=}", 1, {{"x.a", ""}, {"b", ""}}},
    {"z=1\na = \n", 0, {{"a", ""}, {"z", "1"}}},
    {"s=\"x\\", 0, {{"s", "\"x\\\\\""}}},
    {"s=\"x\\\\", 0, {{"s", "\"x\\\\\""}}},
    {"s=\"x\\\\\\", 0, {{"s", "\"x\\\\\\\\\""}}},
};

TEST(TextFormatTest, WhatIsReadIsWrittenBackTheSame)
{
    for (const GrammarCase& c : kWriterShapes) {
        OConfig store;
        EXPECT_EQ(store.Parse(c.text), c.result) << c.text;
        EXPECT_EQ(store.GetEntries(), c.entries) << c.text;
        const std::string written = store.ToText();
        OConfig back;
        EXPECT_EQ(back.Parse(written), 0) << written;
        EXPECT_EQ(back.GetEntries(), c.entries) << written;
    }
}

TEST(TextFormatTest, EmptyValuesAreWrittenWhereTheyEnd)
{
    OConfig store;
    store.SetValueText("x.a", "");
    store.SetInt("x.b", 1);
    store.SetValueText("y", "");
    store.SetInt("z", 2);
    EXPECT_EQ(store.ToText(), "x = {\n\ta=}\nx = {\n\tb=1\n}\nz=2\ny=\n");

    OConfig cut;
    cut.Parse("s=\"x\\");
    char* text = cut.GetString("s", nullptr);
    EXPECT_STREQ(text, "x\\");
    delete[] text;
}

// Any byte but white space, "=" and "."; a name may not begin with "}" or "//", nor with "[",
// which as the first name of a block makes the block read as a table value.
std::string RandomName(std::mt19937& random)
{
    static const std::string pool = [] {
        std::string bytes;
        for (int c = 1; c < 256; ++c) {
            if (!OConfig::IsSpace(static_cast<char>(c)) && c != '=' && c != '.')
                bytes += static_cast<char>(c);
        }
        return bytes;
    }();
    std::string name;
    const int length = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i)
        name += pool[random() % pool.size()];
    if (name[0] == '}' || name[0] == '[' || name.compare(0, 2, "//") == 0)
        name[0] = 'k';
    return name;
}

std::string RandomKey(std::mt19937& random, const std::vector<std::string>& blocks)
{
    // Few block names, so that keys share their blocks and nest under each other.
    std::string key;
    const int depth = static_cast<int>(random() % 4);
    for (int i = 0; i < depth; ++i)
        key += blocks[random() % blocks.size()] + ".";
    return key + RandomName(random);
}

void SetRandomValue(OConfig& store, const std::string& key, std::mt19937& random)
{
    const int kind = static_cast<int>(random() % 4);
    if (kind == 0) {
        store.SetInt(key.c_str(), static_cast<int>(random()));
    } else if (kind == 1) {
        store.SetDouble(key.c_str(), std::uniform_real_distribution<double>(-1e6, 1e6)(random));
    } else if (kind == 2) {
        std::vector<int> values(random() % 5);
        for (int& value : values)
            value = static_cast<int>(random());
        store.SetIntArray(key.c_str(), values.data(), static_cast<int>(values.size()), ' ');
    } else {
        std::string text(random() % 12, ' ');
        for (char& c : text)
            c = "\"\\\t\n\r\0{}[]=/ ab"[random() % 16];
        store.SetString(key.c_str(), text);
    }
}

TEST(TextFormatTest, RandomStoresReadBackWhole)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> blocks;
        for (int i = 0; i < 3; ++i)
            blocks.push_back(RandomName(random));
        OConfig store;
        const int count = 1 + static_cast<int>(random() % 25);
        for (int i = 0; i < count; ++i)
            SetRandomValue(store, RandomKey(random, blocks), random);
        const std::string text = store.ToText();
        OConfig back;
        ASSERT_EQ(back.Parse(text), 0) << text;
        ASSERT_EQ(back.GetEntries(), store.GetEntries()) << text;
    }
}

}  // namespace
