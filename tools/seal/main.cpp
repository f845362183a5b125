// pellora-seal seal <config|state|clip|--key TEXT> <in.txt> <out>
// pellora-seal open <config|state|clip|--key TEXT> <in> <out.txt|->
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

// Pairs a command-line word with one of the key texts from storage_settings.
struct NamedKey {
    const char* name;
    const char* text;
};

constexpr NamedKey kNamedKeys[] = {
    {"config", storage_settings::kConfigKey},
    {"state", storage_settings::kStateKey},
    {"clip", storage_settings::kClipKey},
};

// Returns 2 so that each caller can return its result straight from main.
int Usage()
{
    std::cerr << "usage: pellora-seal seal <config|state|clip|--key TEXT> <in.txt> <out>\n"
                 "       pellora-seal open <config|state|clip|--key TEXT> <in> <out.txt|->\n";
    return 2;
}

// Takes the key from argv[2] (and argv[3] after --key); returns the index of the next argument,
// or 0 when the key is not understood.
int ParseKey(int argc, char** argv, std::string& key)
{
    // "--key" is checked before the named keys and needs argc > 3 so that argv[3] exists.
    if (argc > 3 && std::strcmp(argv[2], "--key") == 0) {
        key = argv[3];
        if (key.size() < 8) {
            std::cerr << "pellora-seal: a key text needs at least 8 characters\n";
            return 0;
        }
        // With "--key TEXT" the input and output paths are argv[4] and argv[5].
        return 4;
    }
    for (const NamedKey& named : kNamedKeys) {
        // argc > 2 guards the read of argv[2].
        if (argc > 2 && std::strcmp(argv[2], named.name) == 0) {
            key = named.text;
            return 3;
        }
    }
    return 0;
}

bool ReadPlain(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof, so only a stream error counts as failure.
    return !in.bad();
}

bool WritePlain(const char* path, const std::string& text)
{
    // "-" sends the opened text to standard output instead of a file.
    if (std::strcmp(path, "-") == 0) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The file is closed before its state is tested, so an error while flushing also counts.
    out.close();
    return static_cast<bool>(out);
}

int Seal(const std::string& key, const char* in, const char* out)
{
    std::string text;
    if (!ReadPlain(in, text)) {
        std::cerr << "pellora-seal: cannot read " << in << "\n";
        return 1;
    }
    // The game ignores what follows a syntax error, so a slip would silently drop keys.
    OConfig check;
    // A nonzero result means a syntax error; GetEntries then holds only the entries parsed before
    // it, which the message reports as a count.
    if (check.Parse(text) != 0) {
        std::cerr << "pellora-seal: " << in << ": syntax error (the game would read only the "
                  << check.GetEntries().size() << " entries before it)\n";
        return 1;
    }
    // The key is passed as a pointer and a length. Nothing is written unless the text parsed.
    if (!WriteEncipheredFile(out, text, key.data(), static_cast<int>(key.size()))) {
        std::cerr << "pellora-seal: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

int Open(const std::string& key, const char* in, const char* out)
{
    std::string text;
    // The message names missing, damaged or wrong-key input because the read reports only success
    // or failure.
    if (!ReadEncipheredFile(in, text, key.data(), static_cast<int>(key.size()))) {
        std::cerr << "pellora-seal: cannot open " << in << " (missing, damaged or another key)\n";
        return 1;
    }
    if (!WritePlain(out, text)) {
        std::cerr << "pellora-seal: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string key;
    const int next = ParseKey(argc, argv, key);
    // Exactly two paths must follow the key: "seal config a b" gives argc 5 and next 3.
    if (next == 0 || argc != next + 2)
        return Usage();
    // The mode word is checked only after the key and the argument count have been accepted.
    if (std::strcmp(argv[1], "seal") == 0)
        return Seal(key, argv[next], argv[next + 1]);
    if (std::strcmp(argv[1], "open") == 0)
        return Open(key, argv[next], argv[next + 1]);
    return Usage();
}
