#pragma once

#include <map>
#include <string>
#include <string_view>

// The program's configuration and persistence store: dotted keys ("Game.Options.Sound") with
// values held as text, typed getters with defaults, setters, and a nested block text form.
// Keys are ordered by unsigned byte comparison, which std::string's ordering gives.
class OConfig {
public:
    using Entries = std::map<std::string, std::string>;

    // 1 when the last getter did not find its key, else 0.
    int notFound = 0;

    // "0x..." reads as hexadecimal, anything else as a decimal integer; whole numbers wrap at
    // 32 bits. A missing key gives the default.
    int GetInt(const char* key, int defaultValue);
    double GetDouble(const char* key, double defaultValue);
    // The value without its first and last character (the quotes), escapes resolved, cut at its
    // first NUL; a new array the caller frees with delete[]. A missing key gives a copy of the
    // default, or an empty text for a null default.
    char* GetString(const char* key, const char* defaultValue);
    // The value without its brackets, cut at runs of the separator; a new array the caller frees
    // with delete[], its length in count. A missing key gives null and count 0.
    int* GetIntArray(const char* key, int* count, char separator);
    // True when some key begins with the prefix followed by "."; an empty prefix gives false.
    bool HasSection(const char* prefix) const;

    // hex writes "0x" and the 32-bit value in hexadecimal, which GetInt reads back.
    void SetInt(const char* key, int value, bool hex = false);
    // Six digits after the point, whatever the process's locale.
    void SetDouble(const char* key, double value);
    void SetIntArray(const char* key, const int* values, int count, char separator);
    void SetString(const char* key, const std::string& value);
    // The size of the value text SetString stores for the value, its quotes included.
    static size_t StringTextSize(const std::string& value);
    // Stores the value text exactly as given, for values the other setters cannot form.
    void SetValueText(const char* key, const std::string& value);
    void Clear();

    // What Parse gives back.
    static constexpr int kParsed = 0;
    static constexpr int kSyntaxError = 1;
    // Nested deeper, with a longer key, or storing more than any text the program writes or
    // reads would: a damaged text, of which nothing is kept.
    static constexpr int kBeyondBounds = 2;
    // The bounds: far above the three levels and thirty-odd bytes of the program's own keys, and
    // for the whole store what text_budget allows (storage/TextBudget.h), counted as the store
    // spends it: each entry's map node and the heap blocks of a key or value too long to sit
    // inside its string. The work of a parse counts every entry stored, also one that replaces
    // another, against the budget of the text's size; what is kept is counted against the
    // budget of the size of its own names and values, which the writer's text is never below,
    // so what is kept reads back from the writer's text however much padding the text had.
    static constexpr size_t kMaxDepth = 64;
    static constexpr size_t kMaxKeyLength = 1024;

    // Empty the store and fill it from the text form: kParsed; or kSyntaxError at the first
    // syntax error, with every entry read before it kept; or kBeyondBounds with the store empty.
    // Parse reads the whole string; LoadFromText stops at the first NUL.
    int Parse(std::string_view text);
    int LoadFromText(const char* text);
    // The text form of the whole store, which Parse reads back into the same entries: every
    // store Parse filled, and every store the setters filled with keys whose names are not
    // empty, hold no white space or "=", do not begin with "}" or "//", nor with "[" after the
    // first. Parse refuses, as a syntax error, a name that would break that.
    std::string ToText() const;

    const Entries& GetEntries() const { return entries; }

    static bool IsSpace(char c);

private:
    const std::string* Find(const char* key);
    void Store(const char* key, std::string value);

    int ParseItems();
    static size_t EntryCost(const std::string& key, const std::string& value);
    size_t KeptCost() const;
    size_t WrittenAtLeast() const;
    void SkipSpace();
    std::string ReadName();
    int ReadAssignment();
    std::string ReadValue();
    std::string ReadTableValue();
    bool AtEnd() const { return position >= working.size(); }

    Entries entries;
    // The text being parsed, only while Parse runs.
    std::string_view working;
    size_t position = 0;
};
