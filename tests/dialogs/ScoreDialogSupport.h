#pragma once
// What the game-over and top-ten tests share: a game screen that tells how its game ended
// and records its saves and new games, with its saved state in the test's own file, and
// the interface sounds that were played, by number.

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "TestPath.h"
#include "game/AGameWnd.h"
#include "game/TScoresTable.h"

namespace dialogtest {

class ScoreGame : public RecordingScreen<AGameWnd> {
public:
    struct Save {
        bool newGameNeeded;
        size_t records;
    };

    ScoreGame(OWindow* window, int x, int y, int width, int height)
        : RecordingScreen<AGameWnd>(window, x, y, width, height)
    {
        stateFileName = TestPath("pellra.dat");
    }

    int IsGameOver() override { return endWord; }
    bool SaveState(SaveMoment moment = SaveMoment::kRunning) override
    {
        saves.push_back({NewGameNeeded, scoresTable.records.size()});
        return AGameWnd::SaveState(moment);
    }
    void NewGame() override
    {
        ++newGames;
        AGameWnd::NewGame();
    }

    int endWord = 1;
    std::vector<Save> saves;
    int newGames = 0;
};

// The interface sounds played since the last clearing of the audio record.
inline std::vector<int> PlayedUiSounds()
{
    std::vector<int> played;
    for (const auto& event : platform::headless::AudioEvents()) {
        if (event.call != platform::headless::AudioCall::PlayBuffer)
            continue;
        for (const auto& [id, sound] : uiSound.sounds)
            if (sound.soundData && sound.soundData->buffer == event.buffer)
                played.push_back(id);
    }
    return played;
}

inline std::string RecordLine(const char* date, const char* name, int category, int score)
{
    return std::string(date) + "\t" + name + "\t" + std::to_string(category) + "\t" +
           std::to_string(score);
}

// The records of one category, best first, as "name score".
inline std::vector<std::string> Listing(const TScoresTable& table, const std::string& category)
{
    std::vector<std::string> rows;
    for (const auto& [score, record] : table.Best(category, 1000))
        rows.push_back(record->name + " " + std::to_string(score));
    return rows;
}

}  // namespace dialogtest
