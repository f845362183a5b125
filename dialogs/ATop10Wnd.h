#pragma once
// The ten best scores of the game and skill level chosen on the game screen, best first.
// From here the player can clear that table, after the clear-top-ten confirmation, and
// report its best score to the score-report address in the browser.

#include <array>
#include <string>

#include "dialogs/AFramedWnd.h"

class AClipText;
class AGameWnd;
class OClipButton;
class OWindow;

class ATop10Wnd : public AFramedWnd {
public:
    static constexpr int kRows = 10;

    ATop10Wnd(OWindow* owner, int x, int y, int width, int height, AGameWnd& gameScreen);

    void OnButtonClick(OClipButton* control) override;
    // Yes from the clear-top-ten confirmation clears the shown table.
    void OnChildClosed(OEngine* child, int result) override;
    // Files eleven "NOBODY" records of the category first, so that every row is filled, and
    // lets a new game that the game-over dialog requested start once this dialog closes.
    void Show(OEngine** current) override;
    bool Init() override;
    void OnOk() override;
    void OnCancel() override;

    void FillRows();
    // Replaces every record of the shown category by "NOBODY" records and saves the state.
    void ClearCategory();
    // Opens the score-report address with the best record of the shown category in the
    // browser, when the category has one, and closes the dialog with 0.
    void SubmitScore();

    OClipButton* ok = nullptr;
    OClipButton* clearButton = nullptr;
    OClipButton* submitButton = nullptr;
    std::array<AClipText*, kRows> nameCells{};
    std::array<AClipText*, kRows> scoreCells{};
    // Whose scores are listed.
    AGameWnd& gameScreen;

private:
    void AddPlaceholders(const char* format);
    void FillRow(int row, int score, const std::string& name);
    void PlaceButtons(bool anyPositive);
};
