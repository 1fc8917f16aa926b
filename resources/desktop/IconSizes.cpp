// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the desktop's icon theme as PNG files of the
// usual sizes. Each is the high-definition icon brought to its size by area
// averaging, which keeps the design's proportions at every size; 32 x 32 is
// the classic pixel icon itself, which was drawn for exactly that size and is
// sharper there than any reduction.
//
//   kovani-icons FOLDER   writes FOLDER/<N>x<N>/apps/kovani.png

#include "platform/gdi/AreaResampling.h"
#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "platform/gdi/PngWriter.h"
#include "resources/Resources.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kovani-icons FOLDER\n", stderr);
        return 2;
    }
    const std::optional<platform::Bitmap> icon = platform::loadIcon(resources::kovaniResources(), "KOVANI");
    const std::optional<platform::Bitmap> large = platform::decodePng(resources::highDefinitionArt("kovani-icon"));
    if (!icon || icon->empty() || !large || large->empty()) {
        std::fputs("kovani-icons: the program has no icon\n", stderr);
        return 1;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const platform::Bitmap scaled =
            size == icon->width() ? icon->clone() : platform::resampleArea(*large, {size, size});
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !platform::writePng(scaled, folder / "kovani.png")) {
            std::fprintf(stderr, "kovani-icons: cannot write %s\n", (folder / "kovani.png").c_str());
            return 1;
        }
    }
    return 0;
}
