#pragma once
// The dialog that closes every finished game: it requests the next game, saves the state,
// plays the win or loss sound and shows the final score. A score that makes the top ten of
// its game and level also gets a box holding the last player name; OK then files the score
// under that name and opens the top ten. Escape files nothing and starts the next game at
// once; a program that ends while the box shows files the score first.

#include <cstdint>
#include <ctime>
#include <string>

#include "dialogs/AFramedWnd.h"
#include "game/AGameWnd.h"

class AClipNum;
class OClip;
class OClipButton;
class OClipEdit;
class OWindow;

class AGameOverWnd : public AFramedWnd {
public:
    static constexpr int kMaxNameLength = AGameWnd::kMaxPlayerNameLength;
    // The dialog opens by itself under a player who may still be clicking at the game: it
    // takes a press only once it has shown this long, about the time a player needs to see it.
    static constexpr uint32_t kPressGuardMs = 400;

    AGameOverWnd(OWindow* window, int x, int y, int width, int height, AGameWnd& gameScreen);
    ~AGameOverWnd() override;

    // Whatever closes over this dialog closes it too, with the same result.
    void OnChildClosed(OEngine* child, int result) override;
    void Show(OEngine** current) override;
    // A press that began before the guard ran out, and its release, reach no control: they
    // neither press OK nor move the focus.
    OClipControl* LButtonDown(int x, int y) override;
    OClipControl* LButtonUp(int x, int y) override;
    bool Init() override;
    void OnOk() override;
    void OnCancel() override;
    // While the name box shows, files its score under the name in it, as OK does, for a
    // program about to save and end; the caller saves.
    void FileScoreBeforeExit();

    OClip* strip = nullptr;
    OClip* scoreBox = nullptr;
    OClipButton* ok = nullptr;
    AClipNum* scoreCounter = nullptr;
    // Only while the dialog is shown for a score that makes the top ten.
    OClipEdit* nameEdit = nullptr;
    OClip* nameBackdrop = nullptr;
    // The finished game's screen.
    AGameWnd& gameScreen;

private:
    // On the program's clock.
    uint32_t shownAtMs = 0;
    // Whether the press the button is held down for was taken.
    bool pressTaken = false;

    void ApplyLayout(bool nameEntry, int score);
    void AddNameBox();
    void RemoveNameBox();
    void FileScore();
    void AddRecordFromBox();
};

// The line a score is filed under in the scores table: the day, month and year since 1900
// of `when`, the name, the category and the score right-aligned in seven places, joined by
// TABs.
std::string ScoreRecordLine(const std::tm& when, const std::string& name,
                            const std::string& category, int score);
