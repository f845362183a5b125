// The names of game/MediaNames.h against the data makers' tables: every name has its file,
// under its number, and every file of the tables its name.
#include "game/MediaNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Inventory.h"
#include "Recipe.h"

namespace {

using Names = std::map<std::string, std::string>;   // file -> name

// Each list's entries as file -> name, the file its stem and number.
#define PELLORA_ADD(name, n) names[stem + std::to_string(n)] = #name;

Names CodeClipNames()
{
    Names names;
    std::string stem = "but";
    PELLORA_BUTTON_CLIPS(PELLORA_ADD)
    stem = "bg";
    PELLORA_BG_CLIPS(PELLORA_ADD)
    stem = "jp";
    PELLORA_JP_CLIPS(PELLORA_ADD)
    return names;
}

Names CodeSoundNames()
{
    Names names;
    std::string stem = "wav/g";
    PELLORA_GAME_SOUNDS(PELLORA_ADD)
    stem = "wav/i";
    PELLORA_UI_SOUNDS(PELLORA_ADD)
    return names;
}

#undef PELLORA_ADD

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool InTables(const std::string& file)
{
    for (const char* stem : {"but", "bg", "jp"}) {
        const std::string s = stem;
        if (file.rfind(s, 0) == 0 && file.size() > s.size() &&
            file.find_first_not_of("0123456789", s.size()) == std::string::npos)
            return true;
    }
    return false;
}

TEST(MediaNames, EveryClipNameHasItsFileAndEveryTableFileItsName)
{
    std::string error;
    const std::vector<ArtEntry> entries =
        ParseInventory(ReadText(PELLORA_SOURCE_DIR "/data/art/clips.txt"), error);
    ASSERT_TRUE(error.empty()) << error;
    Names art;
    for (const ArtEntry& entry : entries) {
        if (InTables(entry.name)) {
            EXPECT_TRUE(entry.Has("name")) << entry.name << " has no name=";
            art[entry.name] = entry.Text("name");
        } else {
            EXPECT_FALSE(entry.Has("name")) << entry.name << " is in no table but has a name";
        }
    }
    EXPECT_EQ(art, CodeClipNames());
    // The tables load files 0 to count - 1.
    const Names code = CodeClipNames();
    for (const auto& [stem, count] : {std::pair<std::string, int>{"but", kButtonClipCount},
                                      {"bg", kBgClipCount}, {"jp", kJpClipCount}})
        for (int n = 0; n < count; ++n)
            EXPECT_EQ(code.count(stem + std::to_string(n)), 1u) << stem << n;
}

TEST(MediaNames, EverySoundNameHasItsFileAndEveryFileItsName)
{
    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(ReadRecipes(PELLORA_SOURCE_DIR "/data/sounds.txt", &recipes, &error)) << error;
    Names made;
    for (const SoundRecipe& recipe : recipes) {
        const size_t dot = recipe.path.rfind(".wav");
        ASSERT_NE(dot, std::string::npos) << recipe.path;
        EXPECT_FALSE(recipe.name.empty()) << recipe.path << " has no name=";
        made[recipe.path.substr(0, dot)] = recipe.name;
    }
    EXPECT_EQ(made, CodeSoundNames());
    const Names code = CodeSoundNames();
    for (const auto& [stem, count] : {std::pair<std::string, int>{"wav/g", kGameSoundCount},
                                      {"wav/i", kUiSoundCount}})
        for (int n = 0; n < count; ++n)
            EXPECT_EQ(code.count(stem + std::to_string(n)), 1u) << stem << n;
}

}  // namespace
