// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlKeys.h"

#include "platform/ui/Device.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace platform;

namespace {

struct KeyCase {
    SDL_Keycode key;
    Uint16 modifiers;
    std::optional<unsigned> expected;
};

TEST(SdlKeys, MapsTheKeysTheGameUses)
{
    const std::optional<unsigned> none;
    const KeyCase cases[] = {
        {SDLK_a, KMOD_NONE, 'A'},
        {SDLK_z, KMOD_SHIFT, 'Z'},
        {SDLK_0, KMOD_NONE, '0'},
        {SDLK_9, KMOD_NONE, '9'},
        {SDLK_F1, KMOD_NONE, VK_F1},
        {SDLK_F2, KMOD_NONE, VK_F2},
        {SDLK_F10, KMOD_NONE, VK_F10},
        {SDLK_F12, KMOD_NONE, VK_F1 + 11},
        {SDLK_RETURN, KMOD_NONE, VK_RETURN},
        {SDLK_KP_ENTER, KMOD_NUM, VK_RETURN},
        {SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE},
        {SDLK_BACKSPACE, KMOD_NONE, VK_BACK},
        {SDLK_TAB, KMOD_NONE, VK_TAB},
        {SDLK_SPACE, KMOD_NONE, VK_SPACE},
        {SDLK_LEFT, KMOD_NONE, VK_LEFT},
        {SDLK_UP, KMOD_NONE, VK_UP},
        {SDLK_RIGHT, KMOD_NONE, VK_RIGHT},
        {SDLK_DOWN, KMOD_NONE, VK_DOWN},
        {SDLK_HOME, KMOD_NONE, VK_HOME},
        {SDLK_END, KMOD_NONE, VK_END},
        {SDLK_PAGEUP, KMOD_NONE, VK_PRIOR},
        {SDLK_PAGEDOWN, KMOD_NONE, VK_NEXT},
        {SDLK_INSERT, KMOD_NONE, VK_INSERT},
        {SDLK_DELETE, KMOD_NONE, VK_DELETE},
        {SDLK_LSHIFT, KMOD_NONE, VK_SHIFT},
        {SDLK_RSHIFT, KMOD_NONE, VK_SHIFT},
        {SDLK_LCTRL, KMOD_NONE, VK_CONTROL},
        {SDLK_RCTRL, KMOD_NONE, VK_CONTROL},
        {SDLK_LALT, KMOD_NONE, VK_MENU},
        // The right Alt is AltGr on many layouts: it types, it opens no menu.
        {SDLK_RALT, KMOD_NONE, none},
        // The keypad steers like the arrows without Num Lock and types with it.
        {SDLK_KP_8, KMOD_NONE, VK_UP},
        {SDLK_KP_3, KMOD_NONE, VK_NEXT},
        {SDLK_KP_PERIOD, KMOD_NONE, VK_DELETE},
        {SDLK_KP_5, KMOD_NONE, none},
        {SDLK_KP_8, KMOD_NUM, none},
        {SDLK_CAPSLOCK, KMOD_NONE, none},
        {SDLK_F13, KMOD_NONE, none},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(sdl::virtualKeyFor(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key) << " mod " << c.modifiers;
    }
}

TEST(SdlKeys, ModifierBits)
{
    EXPECT_EQ(sdl::modifierBits(KMOD_NONE), 0u);
    EXPECT_EQ(sdl::modifierBits(KMOD_RSHIFT | KMOD_NUM | KMOD_CAPS), modifier::Shift);
    EXPECT_EQ(sdl::modifierBits(KMOD_LCTRL | KMOD_LALT), modifier::Control | modifier::Alt);
    EXPECT_EQ(sdl::modifierBits(KMOD_RALT), 0u);
}

TEST(SdlKeys, TypedTextKeepsPrintableLatin1)
{
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a", "a"},
        {"Zo\xC3\xAB", "Zo\xEB"},          // e with diaeresis, one byte
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // the ends of Latin-1
        {"\xE2\x82\xAC", ""},              // the euro sign is not Latin-1
        {"\xF0\x9F\x82\xA1x", "x"},        // nor is a playing card
        {"\xC2\x85\x7F\t", ""},            // control characters come as keys
        {"\xC3", ""},                      // cut short
        {"\xC3(", "("},                    // broken, then a plain character
        {"\xC1\x81", ""},                  // an overlong 'A'
        {"\xFF", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sdl::latin1Characters(c.utf8), c.expected) << c.utf8;
    }
}

}  // namespace
