// The structured text parser over any text, then the writer: what the parser stored must come
// back whole from the writer's text, and every getter must cope with every value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/OConfig.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& written)
{
    std::fprintf(stderr, "%s; the writer wrote:\n%s\n", what, written.c_str());
    std::abort();
}

void ReadEveryValue(OConfig& store)
{
    for (const auto& [key, value] : store.GetEntries()) {
        store.GetInt(key.c_str(), 0);
        store.GetDouble(key.c_str(), 0.0);
        delete[] store.GetString(key.c_str(), nullptr);
        int count = 0;
        delete[] store.GetIntArray(key.c_str(), &count, ' ');
        store.HasSection(key.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    OConfig store;
    store.Parse(text);
    const std::string written = store.ToText();
    OConfig back;
    // As it stands: the writer leaves out the comments and white space of the input, and what
    // the reader kept must read back without them.
    const int result = back.Parse(written);
    if (result != OConfig::kParsed)
        Fail("the writer's text is no valid text", written);
    if (back.GetEntries() != store.GetEntries())
        Fail("the writer's text reads back into other entries", written);
    if (back.ToText() != written)
        Fail("the writer's text is not written back the same", written);
    ReadEveryValue(store);
    store.LoadFromText(text.c_str());
    return 0;
}
