/*
 * Translates an SDL key event into the virtual key, scan code and extended flag that a Windows key
 * message carries. A table built once from kKeys maps every listed SDL scancode to its Windows key
 * by position. The SDL keycode then decides letters, so a layout that moves letters still reports
 * the letter typed. With Num Lock off, the keypad's digits and point become navigation keys.
 * Scancodes not listed give an all-zero key.
 */
#include "platform/win32/SdlKeys.h"

#include "platform/win32/VirtualKeys.h"

#include <array>

namespace Win32 {

namespace {

// One row of the table: SDL's position code, the virtual key, the PC scan code and whether Windows
// marks the key extended.
struct TKeyEntry {
    SDL_Scancode Scancode;
    UINT VirtualKey;
    BYTE ScanCode;
    bool Extended;
};

// Spells out the flag in the rows where it is set.
constexpr bool kExtended = true;

// Keys by position on a PC keyboard; the keypad's digits and decimal point are
// listed with Num Lock on.
constexpr TKeyEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},
    {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, kExtended},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, kExtended},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, kExtended},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, kExtended},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, kExtended},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, kExtended},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, kExtended},
    {SDL_SCANCODE_UP, VK_UP, 0x48, kExtended},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, kExtended},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, kExtended},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, kExtended},
    {SDL_SCANCODE_END, VK_END, 0x4F, kExtended},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, kExtended},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, kExtended},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, kExtended},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, kExtended},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, kExtended},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, kExtended},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, kExtended},
};

using TKeyTable = std::array<TWindowsKey, SDL_NUM_SCANCODES>;

// A row later in kKeys overwrites an earlier one with the same SDL scancode. Several rows share a
// scan code: Backslash and the non-US hash both give 0x2B. Return and keypad Enter share 0x1C, and
// Num Lock and Pause share 0x45; each pair is told apart only by the extended flag. Left and right
// Shift, Ctrl and Alt each share one virtual key.
TKeyTable MakeKeyTable() {
    // Value-initialised, so every scancode without a row maps to virtual key 0, scan code 0, not
    // extended.
    TKeyTable table{};
    for (const TKeyEntry& entry : kKeys)
        table[entry.Scancode] = {entry.VirtualKey, entry.ScanCode, entry.Extended};
    return table;
}

// The keypad's keys with Num Lock off: the navigation keys, which Windows
// tells apart from the grey ones by the missing extended flag.
UINT KeypadNavigationKey(SDL_Scancode scancode) {
    // Keypad 5 has no navigation meaning and becomes VK_CLEAR; 0 tells the caller to keep the
    // table's key.
    switch (scancode) {
    case SDL_SCANCODE_KP_0:
        return VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return VK_END;
    case SDL_SCANCODE_KP_2:
        return VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return VK_NEXT;
    case SDL_SCANCODE_KP_4:
        return VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return VK_HOME;
    case SDL_SCANCODE_KP_8:
        return VK_UP;
    case SDL_SCANCODE_KP_9:
        return VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DELETE;
    default:
        return 0;
    }
}

} // namespace

// Works from the scancode, so the result follows the key's place on the keyboard whatever the
// layout, except for letters.
TWindowsKey WindowsKeyFromSdl(const SDL_Keysym& key) {
    // Built on the first call; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const TKeyTable table = MakeKeyTable();
    // Guards the table index; out-of-range codes give the all-zero key.
    if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES)
        return {};
    TWindowsKey result = table[key.scancode];
    // The layout's keycode wins for letters: on a layout where the Q position types 'a',
    // SDL_SCANCODE_Q arrives with sym 'a' and the key becomes 'A'.
    if (key.sym >= 'a' && key.sym <= 'z')
        result.VirtualKey = static_cast<UINT>(key.sym - 'a' + 'A');
    // Only with Num Lock off. The table's keypad rows are not extended, so the navigation key
    // keeps the non-extended flag Windows uses to tell it from the grey keys. Keys outside the
    // keypad get 0 back and stay as they are.
    if ((key.mod & KMOD_NUM) == 0) {
        if (const UINT navigation = KeypadNavigationKey(key.scancode))
            result.VirtualKey = navigation;
    }
    // The scan code and extended flag always come from the table; only VirtualKey is adjusted.
    return result;
}

} // namespace Win32
