// SPDX-License-Identifier: GPL-3.0-or-later
// save_loop FOLDER FIRST: saves round after round, from round FIRST on, the
// way the game saves: FOLDER/game.kvn through saveGame, FOLDER/kovani.scr
// through the high-score table, and kovani.ini (where XDG_CONFIG_HOME says)
// through writeSettings. It writes one byte to descriptor 3, when open,
// before the first round, and runs until it is killed; a failed save ends
// it with status 3.

#include "engine/GameHost.h"
#include "records/SavedGame.h"
#include "shell/SettingsStore.h"
#include "tests/robustness/SaveRounds.h"
#include "tests/support/SavedGames.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_loop FOLDER FIRST\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int first = std::atoi(argv[2]);
    testsupport::SilentHost host;
    kovani::Settings settings;
    settings.TimedGame = 1;
    const char ready = 'r';
    if (::write(3, &ready, 1) == 1) {
        ::close(3);
    }
    for (int round = first;; ++round) {
        if (!kovani::writeSettings({{"Round", round}, {"Deck", round % 8}})) {
            return 3;
        }
        if (!kovani::saveGame(host, kovani::test::savedGameOfRound(round), settings, folder / "game.kvn")) {
            return 3;
        }
        int count = 0;
        if (kovani::test::tableOfRound(round, count).writeHighScores(folder / "kovani.scr", count) != 1) {
            return 3;
        }
    }
}
