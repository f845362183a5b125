#pragma once
// The name of every picture and every sound the program loads. Each list below is the one
// place a name and its file meet: the code uses the names and loads the files through the
// functions at the end, the data makers' tables (data/art/clips.txt, data/sounds.txt) write
// the same names beside the files with "name=", and tests/art checks that every name has its
// file and every file its name.

#include <string>

// The lists are laid out by hand, a few names to a line.
// clang-format off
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

// The ball pictures, "clp/clp<n>.clp", n the ball colour: colours 0 to 5 are the six ball
// colours, 6 is grey. Each holds its ball over black and over white, and the game screen
// builds every size of that colour's balls and splinters from it.
#define PELLORA_BALL_CLIPS(X)                                                                \
    X(Colour0, 0) X(Colour1, 1) X(Colour2, 2) X(Colour3, 3) X(Colour4, 4) X(Colour5, 5)       \
    X(Grey, 6)

// The gun clips, "clp/sclp<nnn>.clp" counted from 001, so that entry n is file n + 1: the
// cursor and crosshair, and the hole in the middle of the field.
#define PELLORA_GUN_CLIPS(X) X(Crosshair, 0) X(Hole, 1)

// The pictures loaded one by one, "clp/<file>.clp": the counters' digits, the intro screen,
// the window's icon.
#define PELLORA_SINGLE_CLIPS(X) X(Digit, "num1") X(Intro, "i1") X(Icon, "icon")

// The game sounds, "wav/g<n>.wav", always played with restart.
#define PELLORA_GAME_SOUNDS(X)                                                               \
    X(Burst, 0) X(Shot, 1) X(Joined, 2) X(ColourChange, 3) X(Wall, 4) X(Gun, 5)

// The interface sounds, "wav/i<n>.wav", always played without restart.
#define PELLORA_UI_SOUNDS(X) X(Click, 0) X(FieldCleared, 1) X(GameLost, 2)

// clang-format on

#define PELLORA_BUTTON_ENTRY(name, n) kButton##name = n,
#define PELLORA_BG_ENTRY(name, n) kBg##name = n,
#define PELLORA_JP_ENTRY(name, n) kJp##name = n,
#define PELLORA_BALL_ENTRY(name, n) kBall##name = n,
#define PELLORA_GUN_ENTRY(name, n) kGun##name = n,
#define PELLORA_SINGLE_ENTRY(name, file)                                                           \
    inline constexpr char k##name##ClipFile[] = "clp/" file ".clp";
#define PELLORA_GAME_SOUND_ENTRY(name, n) kSound##name = n,
#define PELLORA_UI_SOUND_ENTRY(name, n) kUi##name = n,

enum ButtonClipId { PELLORA_BUTTON_CLIPS(PELLORA_BUTTON_ENTRY) };
enum BgClipId { PELLORA_BG_CLIPS(PELLORA_BG_ENTRY) };
enum JpClipId { PELLORA_JP_CLIPS(PELLORA_JP_ENTRY) };
enum BallClipId { PELLORA_BALL_CLIPS(PELLORA_BALL_ENTRY) };
enum GunClipId { PELLORA_GUN_CLIPS(PELLORA_GUN_ENTRY) };
PELLORA_SINGLE_CLIPS(PELLORA_SINGLE_ENTRY)
enum GameSoundId { PELLORA_GAME_SOUNDS(PELLORA_GAME_SOUND_ENTRY) };
enum UiSoundId { PELLORA_UI_SOUNDS(PELLORA_UI_SOUND_ENTRY) };

// How many files each list holds, numbered from 0 without a gap (tests/art checks the files).
#define PELLORA_COUNT_ENTRY(name, n) +1
inline constexpr int kButtonClipCount = 0 PELLORA_BUTTON_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kBgClipCount = 0 PELLORA_BG_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kJpClipCount = 0 PELLORA_JP_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kBallClipCount = 0 PELLORA_BALL_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kGunClipCount = 0 PELLORA_GUN_CLIPS(PELLORA_COUNT_ENTRY);
inline constexpr int kGameSoundCount = 0 PELLORA_GAME_SOUNDS(PELLORA_COUNT_ENTRY);
inline constexpr int kUiSoundCount = 0 PELLORA_UI_SOUNDS(PELLORA_COUNT_ENTRY);

#undef PELLORA_BUTTON_ENTRY
#undef PELLORA_BG_ENTRY
#undef PELLORA_JP_ENTRY
#undef PELLORA_BALL_ENTRY
#undef PELLORA_GUN_ENTRY
#undef PELLORA_SINGLE_ENTRY
#undef PELLORA_GAME_SOUND_ENTRY
#undef PELLORA_UI_SOUND_ENTRY
#undef PELLORA_COUNT_ENTRY

// The file of each numbered name, as the program opens it from its run folder.
inline std::string NumberedMediaFile(const char* stem, int n, const char* extension)
{
    return stem + std::to_string(n) + extension;
}
inline std::string ButtonClipFile(int id)
{
    return NumberedMediaFile("clp/but", id, ".clp");
}
inline std::string BgClipFile(int id)
{
    return NumberedMediaFile("clp/bg", id, ".clp");
}
inline std::string JpClipFile(int id)
{
    return NumberedMediaFile("clp/jp", id, ".clp");
}
inline std::string BallClipFile(int colour)
{
    return NumberedMediaFile("clp/clp", colour, ".clp");
}
inline std::string GunClipFile(int id)
{
    const std::string number = std::to_string(id + 1);
    return "clp/sclp" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number +
           ".clp";
}
inline std::string GameSoundFile(int id)
{
    return NumberedMediaFile("wav/g", id, ".wav");
}
inline std::string UiSoundFile(int id)
{
    return NumberedMediaFile("wav/i", id, ".wav");
}
