// The enciphered-file reader over any bytes, under both file keys: what it opens must seal and
// open again into the same text, and the file reader must agree with the reader in memory.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/InputFile.h"
#include "storage/EncipheredFile.h"
#include "storage/StorageSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    const std::string path = InputFile(data, size, "envelope");
    for (const char* key : {storage_settings::kConfigKey, storage_settings::kStateKey}) {
        std::string text = "kept";
        const bool opened = OpenEnvelope(bytes, text, key, storage_settings::kKeyLength);
        std::string fromFile = "kept";
        if (ReadEncipheredFile(path.c_str(), fromFile, key, storage_settings::kKeyLength) !=
                opened ||
            fromFile != text)
            std::abort();
        if (!opened)
            continue;
        std::string again;
        if (!OpenEnvelope(SealEnvelope(text, key, storage_settings::kKeyLength), again, key,
                          storage_settings::kKeyLength) ||
            again != text)
            std::abort();
    }
    return 0;
}
