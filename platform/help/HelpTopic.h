// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One topic of a help file: the page the viewer shows at a time.

#include "platform/help/HelpBlock.h"

#include <string>
#include <vector>

namespace platform {

struct HelpTopic {
    std::string id;                     // the name links use, unique in its file
    std::string title;                  // shown above the topic's text
    std::vector<std::string> keywords;  // as written in the file; matched loosely by HelpFile
    std::vector<HelpBlock> blocks;
    int line = 0;                       // line of its @topic in the help file
};

}  // namespace platform
