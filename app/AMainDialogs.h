#pragma once
// The game screen's dialogs as the main window builds them: the dialog globals.

#include "game/AGameDialogs.h"

class AMainDialogs : public AGameDialogs {
public:
    void Show(GameDialog dialog) override;
    GameDialog Which(const OEngine* closed) const override;
    GameOptions ChosenOptions() const override;
};
