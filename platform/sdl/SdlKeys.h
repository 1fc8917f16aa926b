// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The translation of SDL's key codes and modifier state into the layer's
// virtual-key codes and modifier bits.

#include <SDL_keyboard.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

// The virtual-key code of a key, or nothing for keys the game does not know.
// `modifiers` is SDL's modifier state at the time: with Num Lock off, the
// keypad's digit keys act as the arrows and page keys they are labelled with.
[[nodiscard]] std::optional<unsigned> virtualKeyFor(SDL_Keycode key, Uint16 modifiers);

// The layer's modifier bits (platform::modifier) for SDL's modifier state.
[[nodiscard]] unsigned modifierBits(Uint16 modifiers);

// The characters of typed UTF-8 text that the game can take: printable
// Latin-1, one byte each. Others (and broken sequences) are dropped.
[[nodiscard]] std::string latin1Characters(std::string_view utf8);

}  // namespace platform::sdl
