// The names of game/MediaNames.h against the data makers' tables: every name has its file,
// the one the program loads for it, and every file the makers make has its name.
#include "game/MediaNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ArtTable.h"
#include "Recipe.h"

namespace {

using Names = std::map<std::string, std::string>;  // file -> name

// Each list's entries as file -> name, the file from the function the program loads it with.
#define PELLORA_ADD(name, n) names[fileOf(n)] = #name;
#define PELLORA_ADD_SINGLE(name, file) names[k##name##ClipFile] = #name;

Names CodeClipFiles()
{
    Names names;
    std::string (*fileOf)(int) = ButtonClipFile;
    PELLORA_BUTTON_CLIPS(PELLORA_ADD)
    fileOf = BgClipFile;
    PELLORA_BG_CLIPS(PELLORA_ADD)
    fileOf = JpClipFile;
    PELLORA_JP_CLIPS(PELLORA_ADD)
    fileOf = BallClipFile;
    PELLORA_BALL_CLIPS(PELLORA_ADD)
    fileOf = GunClipFile;
    PELLORA_GUN_CLIPS(PELLORA_ADD)
    PELLORA_SINGLE_CLIPS(PELLORA_ADD_SINGLE)
    return names;
}

Names CodeSoundFiles()
{
    Names names;
    std::string (*fileOf)(int) = GameSoundFile;
    PELLORA_GAME_SOUNDS(PELLORA_ADD)
    fileOf = UiSoundFile;
    PELLORA_UI_SOUNDS(PELLORA_ADD)
    return names;
}

#undef PELLORA_ADD
#undef PELLORA_ADD_SINGLE

// File by file, so that a failure names the files that differ.
void ExpectSameNames(const Names& made, const Names& code, const char* maker)
{
    for (const auto& [file, name] : made) {
        const auto it = code.find(file);
        if (it == code.end())
            ADD_FAILURE() << file << " (name=" << name << " in " << maker
                          << ") has no name in the code";
        else
            EXPECT_EQ(name, it->second) << file << ": " << maker << " and the code name it apart";
    }
    for (const auto& [file, name] : code)
        EXPECT_EQ(made.count(file), 1u)
            << file << " (" << name << ") is made by no line of " << maker;
}

// The loaders read names 0 to count - 1 of each numbered list: the files must be those.
void ExpectNumberedFiles(const Names& code, std::string (*fileOf)(int), int count)
{
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(code.count(fileOf(n)), 1u) << fileOf(n) << " is loaded but has no name";
}

TEST(MediaNames, EveryClipNameHasItsFileAndEveryFileItsName)
{
    std::string error;
    const std::vector<ArtEntry> entries = ReadArtTable(error);
    ASSERT_TRUE(error.empty()) << error;
    Names art;
    for (const ArtEntry& entry : entries) {
        EXPECT_TRUE(entry.Has("name")) << entry.name << " has no name=";
        art[entry.name] = entry.Text("name");
    }
    Names code;
    for (const auto& [file, name] : CodeClipFiles()) {
        EXPECT_FALSE(ArtName(file).empty()) << file << " is no clip file of clp/";
        code[ArtName(file)] = name;
    }
    ExpectSameNames(art, code, "data/art/clips.txt");
    const Names files = CodeClipFiles();
    ExpectNumberedFiles(files, ButtonClipFile, kButtonClipCount);
    ExpectNumberedFiles(files, BgClipFile, kBgClipCount);
    ExpectNumberedFiles(files, JpClipFile, kJpClipCount);
    ExpectNumberedFiles(files, BallClipFile, kBallClipCount);
    ExpectNumberedFiles(files, GunClipFile, kGunClipCount);
}

TEST(MediaNames, EverySoundNameHasItsFileAndEveryFileItsName)
{
    std::vector<SoundRecipe> recipes;
    std::string error;
    ASSERT_TRUE(ReadRecipes(PELLORA_SOURCE_DIR "/data/sounds.txt", &recipes, &error)) << error;
    Names made;
    for (const SoundRecipe& recipe : recipes) {
        EXPECT_FALSE(recipe.name.empty()) << recipe.path << " has no name=";
        made[recipe.path] = recipe.name;
    }
    ExpectSameNames(made, CodeSoundFiles(), "data/sounds.txt");
    const Names files = CodeSoundFiles();
    ExpectNumberedFiles(files, GameSoundFile, kGameSoundCount);
    ExpectNumberedFiles(files, UiSoundFile, kUiSoundCount);
}

}  // namespace
