// A writer of library.db for the kill test: records starts and ends of a few games as fast as
// it can until it is killed, and tells on its output what each write committed ("S <id>" once
// a start is written, "E <id>" once its end is), line by line, so the test knows what must
// be in the file whatever moment the kill came.
#include <cstdio>
#include <string>

#include "history/LibraryStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <library.db>\n", argv[0]);
        return 2;
    }
    velmora::LibraryStore store;
    if (store.Open(argv[1]).status != velmora::LibraryOpenResult::Status::Opened) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    store.MarkLeftOpen();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string paths[] = {"C:\\Games\\Hero\\", "/home/user/\x95\x5c/", "D:\\Quest\\"};
    for (std::int64_t round = 0;; ++round) {
        const std::string& path = paths[round % 3];
        velmora::PlayStart start{
            path, round % 5 == 4 ? velmora::PlayKind::Editor : velmora::PlayKind::Play,
            velmora::PlayRuntime::Wine, 1000 * round};
        std::optional<std::int64_t> id = store.RecordStart(start);
        if (!id) {
            return 1;
        }
        std::printf("S %lld\n", static_cast<long long>(*id));
        if (round % 7 == 3) {
            store.SetSettings(
                path, {velmora::GameRuntimeChoice::Native, velmora::GameStartSizeChoice::Window});
        }
        if (!store.RecordEnd(*id, {1000 * round + 300, 0, 0})) {
            return 1;
        }
        std::printf("E %lld\n", static_cast<long long>(*id));
    }
}
