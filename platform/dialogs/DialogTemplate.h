// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A dialog as the program describes it: the window and its controls, placed
// and sized in dialog units (see DialogUnits.h).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One control. Every item is made a visible child, the defaults every
// control of a resource script gets; a procedure that wants one hidden hides
// it in WM_INITDIALOG.
struct DialogItemTemplate {
    std::string className;  // "BUTTON", "STATIC", "EDIT", "LISTBOX", any letter case
    std::string text;
    int id = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t style = 0;
};

struct DialogTemplate {
    std::string name;
    // The window's top-left corner, from the owner's client origin (or the
    // desktop's when there is no owner), and the client area's size.
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t style = 0;
    std::string caption;
    int fontPointSize = 0;  // 0: the system font
    std::string fontName;
    std::vector<DialogItemTemplate> items;  // in tab order
};

}  // namespace platform
