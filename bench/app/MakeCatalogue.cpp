// Writes a catalogue file of N entries for the start-up, memory and close measures: the top
// folder "Velmora" holding folders of 10,000 entries each (the first of them is the one shown
// at start), every entry a project path and a title of the usual lengths (about 33 bytes per
// entry in the file). The paths name no folder on disk, as a collection on a drive that is
// not mounted.
//
//   make_catalogue N FILE [PER_FOLDER]   (10,000 entries per folder unless given)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue/CatalogueFile.h"
#include "catalogue/FolderTree.h"
#include "common/CodePage.h"

using namespace velmora;

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_catalogue N FILE [PER_FOLDER]\n");
        return 2;
    }
    const long count = std::atol(argv[1]);
    const long perFolder = argc == 4 ? std::max(1L, std::atol(argv[3])) : 10000;
    FolderTree tree;
    Folder* top = AddFolder(tree, nullptr, "Velmora");
    Folder* folder = nullptr;
    const std::string title = Cp932("ゲーム");
    for (long i = 0; i < count; ++i) {
        if (i % perFolder == 0) {
            folder = AddFolder(tree, top, i == 0 ? "RPG" : "RPG" + std::to_string(i / perFolder));
        }
        char number[16];
        std::snprintf(number, sizeof number, "%07ld", i);
        TCustomItem* entry = folder->Items()->AddItem();
        entry->SetField(0, std::string("/media/u/games/p") + number + "/");
        entry->SetField(1, title + (number + 4));
    }
    if (folder == nullptr) {
        AddFolder(tree, top, "RPG");
    }
    return WriteCatalogueFile(argv[2], tree) ? 0 : 1;
}
