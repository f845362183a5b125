#pragma once
// The name of every picture of the clip tables and every sound the program plays. Each list
// below is the one place a name and its file number meet: the code uses the names, the data
// makers' tables (data/art/clips.txt, data/sounds.txt) write the same names beside the files
// with "name=", and tests/art checks that every name has its file and every file its name.

// Button clips, "clp/but<n>.clp".
#define PELLORA_BUTTON_CLIPS(X)                                                              \
    X(NewGame, 0) X(AutoMode, 1) X(Options, 2) X(Help, 3) X(Minimise, 4) X(Close, 5)         \
    X(Logo, 6) X(TopTen, 7) X(HomePage, 8) X(Field, 9) X(PageUp, 10) X(PageDown, 11)         \
    X(Lamp, 12) X(Tick, 13) X(Submit, 14) X(Ok, 15) X(Cancel, 16) X(Back, 17) X(Next, 18)   \
    X(HelpOk, 19) X(Clear, 20) X(Retry, 21) X(Yes, 22) X(No, 23) X(Kind0, 24) X(Kind1, 25)  \
    X(Kind2, 26) X(Kind3, 27) X(Kind4, 28) X(Kind5, 29) X(Kind6, 30) X(Kind7, 31) X(More, 32)

// Background and overlay clips, "clp/bg<n>.clp".
#define PELLORA_BG_CLIPS(X)                                                                  \
    X(Level, 0) X(PausedBanner, 1) X(AutoModeBanner, 2) X(ScoreStrip, 3) X(NameStrip, 4)     \
    X(ClickToGoOn, 5)

// The screens' body pictures, "clp/jp<n>.clp".
#define PELLORA_JP_CLIPS(X)                                                                  \
    X(HelpBody, 0) X(OptionsBody, 1) X(TopTenBody, 2) X(Spare3, 3) X(ClearTopTenBody, 4)     \
    X(Screen, 5) X(GameOverBody, 6) X(NewGameBody, 7) X(Spare8, 8) X(QuitBody, 9)

// The game sounds, "wav/g<n>.wav", always played with restart.
#define PELLORA_GAME_SOUNDS(X)                                                               \
    X(Burst, 0) X(Shot, 1) X(Joined, 2) X(ColourChange, 3) X(Wall, 4) X(Gun, 5)

// The interface sounds, "wav/i<n>.wav", always played without restart.
#define PELLORA_UI_SOUNDS(X) X(Click, 0) X(FieldCleared, 1) X(GameLost, 2)

#define PELLORA_BUTTON_ENTRY(name, n) kButton##name = n,
#define PELLORA_BG_ENTRY(name, n) kBg##name = n,
#define PELLORA_JP_ENTRY(name, n) kJp##name = n,
#define PELLORA_GAME_SOUND_ENTRY(name, n) kSound##name = n,
#define PELLORA_UI_SOUND_ENTRY(name, n) kUi##name = n,

enum ButtonClipId { PELLORA_BUTTON_CLIPS(PELLORA_BUTTON_ENTRY) };
enum BgClipId { PELLORA_BG_CLIPS(PELLORA_BG_ENTRY) };
enum JpClipId { PELLORA_JP_CLIPS(PELLORA_JP_ENTRY) };
enum GameSoundId { PELLORA_GAME_SOUNDS(PELLORA_GAME_SOUND_ENTRY) };
enum UiSoundId { PELLORA_UI_SOUNDS(PELLORA_UI_SOUND_ENTRY) };

// How many files each list holds, numbered from 0 without a gap (tests/art checks the files).
#define PELLORA_COUNT_ENTRY(name, n) +1
inline constexpr int kButtonClipCount = 0 PELLORA_BUTTON_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kBgClipCount = 0 PELLORA_BG_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kJpClipCount = 0 PELLORA_JP_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kGameSoundCount = 0 PELLORA_GAME_SOUNDS(PELLORA_COUNT_ENTRY);
inline constexpr int kUiSoundCount = 0 PELLORA_UI_SOUNDS(PELLORA_COUNT_ENTRY);

#undef PELLORA_BUTTON_ENTRY
#undef PELLORA_BG_ENTRY
#undef PELLORA_JP_ENTRY
#undef PELLORA_GAME_SOUND_ENTRY
#undef PELLORA_UI_SOUND_ENTRY
#undef PELLORA_COUNT_ENTRY
