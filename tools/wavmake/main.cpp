// wavmake <recipes.txt> <output folder>: synthesizes every sound of the recipe file into
// the output folder (the run folder), making sub-folders such as wav/ as needed.
#include "Recipe.h"
#include "Synth.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wavmake <recipes.txt> <output folder>\n");
        return 2;
    }
    std::vector<SoundRecipe> recipes;
    std::string error;
    if (!ReadRecipes(argv[1], &recipes, &error)) {
        std::fprintf(stderr, "wavmake: %s\n", error.c_str());
        return 1;
    }
    for (const auto& recipe : recipes) {
        const auto path = std::filesystem::path(argv[2]) / recipe.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!WriteWave(path.string(), RenderSound(recipe))) {
            std::fprintf(stderr, "wavmake: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
