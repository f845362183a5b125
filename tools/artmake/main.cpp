// artmake: draws every clip file of the game from the table in data/art/clips.txt.
//
//   artmake <clips.txt> <output folder>
//
// Writes <output folder>/<name>.clp for every entry, in table order.
#include "ClipDesign.h"
#include "Inventory.h"
#include "Recipes.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: artmake <clips.txt> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "artmake: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<ArtEntry> entries = ParseInventory(text.str(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "artmake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    ArtContext context;
    for (const ArtEntry& entry : entries) {
        ClipDesign design;
        if (!MakeClip(entry, context, design, error)) {
            std::fprintf(stderr, "artmake: %s\n", error.c_str());
            return 1;
        }
        std::string path = std::string(argv[2]) + "/" + entry.name + ".clp";
        if (!WriteClipFile(design, path)) {
            std::fprintf(stderr, "artmake: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
