/*
 * Maps a virtual key to the character it types. Control characters come first, then letters,
 * numeric-pad digits, and the other keys of a US layout from a table; -1 means the key types
 * nothing.
 */
#include "platform/Keys.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

struct KeyChar {
    int key;
    char plain, shifted;
};

constexpr KeyChar kControlChars[] = {
    {VK_BACK, 8, 8},
    {VK_TAB, 9, 9},
    {VK_RETURN, 13, 13},
    {VK_ESCAPE, 27, 27},
};

// A US keyboard: what the keys other than letters type.
constexpr KeyChar kUsChars[] = {
    {VK_SPACE, ' ', ' '},      {'0', '0', ')'},          {'1', '1', '!'},
    {'2', '2', '@'},           {'3', '3', '#'},          {'4', '4', '$'},
    {'5', '5', '%'},           {'6', '6', '^'},          {'7', '7', '&'},
    {'8', '8', '*'},           {'9', '9', '('},          {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
};

// A linear scan that takes the first entry with the key.
template <size_t N>
int Lookup(const KeyChar (&table)[N], int key, bool shift)
{
    for (const KeyChar& k : table)
        if (k.key == key)
            return shift ? k.shifted : k.plain;
    return -1;
}

}  // namespace

// Ctrl with a letter gives 1 to 26, so Ctrl+C gives 'C' - 'A' + 1 = 3; the other control keys type
// the same with or without Shift.
int core::ControlCharForKey(int key, bool ctrl)
{
    if (ctrl && key >= 'A' && key <= 'Z')
        return key - 'A' + 1;
    return Lookup(kControlChars, key, false);
}

int core::CharForKeyUs(int key, bool shift, bool ctrl)
{
    // With Ctrl held, a key that is not a control character types nothing.
    int control = ControlCharForKey(key, ctrl);
    if (control >= 0 || ctrl)
        return control;
    // Letter keys arrive as capitals, so 'Q' gives 'Q' shifted and 'q' plain.
    if (key >= 'A' && key <= 'Z')
        return shift ? key : key - 'A' + 'a';
    // VK_NUMPAD0 + 3 gives '3', whether or not Shift is held.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return '0' + key - VK_NUMPAD0;
    return Lookup(kUsChars, key, shift);
}

}  // namespace platform
