// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlKeys.h"

#include "platform/ui/Device.h"
#include "platform/ui/Messages.h"

#include <array>
#include <utility>

namespace platform::sdl {

namespace {

// Keys whose code does not follow from a range.
constexpr std::array<std::pair<SDL_Keycode, unsigned>, 20> kNamedKeys{{
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
}};

// The keypad without Num Lock: its navigation labels.
constexpr std::array<std::pair<SDL_Keycode, unsigned>, 11> kKeypadNavigation{{
    {SDLK_KP_0, VK_INSERT},
    {SDLK_KP_1, VK_END},
    {SDLK_KP_2, VK_DOWN},
    {SDLK_KP_3, VK_NEXT},
    {SDLK_KP_4, VK_LEFT},
    {SDLK_KP_6, VK_RIGHT},
    {SDLK_KP_7, VK_HOME},
    {SDLK_KP_8, VK_UP},
    {SDLK_KP_9, VK_PRIOR},
    {SDLK_KP_PERIOD, VK_DELETE},
    {SDLK_KP_5, 0},  // the keypad's centre does nothing without Num Lock
}};

// Decodes one UTF-8 character at the front of `text` and removes it; 0xFFFD
// for a broken sequence.
char32_t takeCodePoint(std::string_view& text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    int extra = 0;
    char32_t code = lead;
    if (lead < 0x80) {
        return code;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07u;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (text.empty() || (static_cast<unsigned char>(text.front()) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        code = (code << 6) | (static_cast<unsigned char>(text.front()) & 0x3Fu);
        text.remove_prefix(1);
    }
    // Overlong forms are broken sequences too.
    constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    return code < kSmallest[static_cast<std::size_t>(extra)] ? 0xFFFD : code;
}

}  // namespace

std::string latin1Characters(std::string_view utf8)
{
    std::string out;
    while (!utf8.empty()) {
        const char32_t code = takeCodePoint(utf8);
        const bool printable = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
        if (printable) {
            out.push_back(static_cast<char>(static_cast<unsigned char>(code)));
        }
    }
    return out;
}

std::optional<unsigned> virtualKeyFor(SDL_Keycode key, Uint16 modifiers)
{
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<unsigned>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<unsigned>('0' + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
    }
    // Deviation: the classic platform took the right Alt as Alt on layouts
    // without AltGr; we take only the left Alt as Alt because on many layouts
    // the right one is AltGr, which types characters and must not open menus.
    if (key == SDLK_LALT) {
        return VK_MENU;
    }
    for (const auto& [sdlKey, vk] : kNamedKeys) {
        if (sdlKey == key) {
            return vk;
        }
    }
    if ((modifiers & KMOD_NUM) == 0) {
        for (const auto& [sdlKey, vk] : kKeypadNavigation) {
            if (sdlKey == key) {
                return vk != 0 ? std::optional<unsigned>(vk) : std::nullopt;
            }
        }
    }
    return std::nullopt;
}

unsigned modifierBits(Uint16 modifiers)
{
    unsigned bits = 0;
    if ((modifiers & KMOD_SHIFT) != 0) {
        bits |= modifier::Shift;
    }
    if ((modifiers & KMOD_CTRL) != 0) {
        bits |= modifier::Control;
    }
    if ((modifiers & KMOD_LALT) != 0) {
        bits |= modifier::Alt;
    }
    return bits;
}

}  // namespace platform::sdl
