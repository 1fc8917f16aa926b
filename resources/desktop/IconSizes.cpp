// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the desktop's icon theme: the game's own
// 32 x 32 icon art as PNG files of the usual sizes, each pixel repeated (or,
// for the smaller size, every other one taken) so that the art stays sharp.
//
//   kovani-icons FOLDER   writes FOLDER/<N>x<N>/apps/kovani.png

#include "platform/gdi/BitmapLoading.h"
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
    if (!icon || icon->empty()) {
        std::fputs("kovani-icons: the program has no icon\n", stderr);
        return 1;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        platform::Bitmap scaled(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                scaled.setPixel(x, y, icon->pixel(x * icon->width() / size, y * icon->height() / size));
            }
        }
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
