// Times unpacking a game-sized archive into the library folder against `bsdtar -xf` of the
// same file: a zip of 5,000 deflated files, about 200 MB, made here with libarchive. Both
// read it with libarchive; the unpack's own work (the first reading of the headers, the judging
// of every entry, the hidden folder renamed into place) is what the ratio shows. Warm cache,
// alternating rounds, each into an empty folder that is removed afterwards.
//   velmora_unpack_bench [--quick] [--rounds N] [--keep 1]
// --quick is the smoke run: 500 files, 20 MB, one round.
#include <archive.h>
#include <archive_entry.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GoalLine.h"
#include "archive/ArchiveUnpacker.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Data that deflates about as game files do, most of them pictures and sounds packed already:
// runs of random bytes with now and then a run of one repeated byte.
std::string GameLikeData(std::mt19937& random, size_t size) {
    std::string data(size, '\0');
    size_t i = 0;
    while (i < size) {
        const size_t run = std::min<size_t>(size - i, 64 + random() % 448);
        if (random() % 16 != 0) {
            for (size_t k = 0; k < run; ++k) {
                data[i + k] = static_cast<char>(random());
            }
        } else {
            std::memset(&data[i], static_cast<char>(random() % 8), run);
        }
        i += run;
    }
    return data;
}

bool MakeArchive(const std::string& path, int files, size_t bytesPerFile) {
    struct archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_options(writer, "zip:compression=deflate");
    if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
        return false;
    }
    std::mt19937 random(27);
    bool ok = true;
    const char* folders[] = {"Picture", "Music", "Sound", "CharSet", "ChipSet", "Panorama"};
    for (int i = 0; i < files && ok; ++i) {
        const std::string name = std::string("Game/") + folders[i % 6] + "/file" +
                                 std::to_string(i) + (i % 6 == 1 ? ".mid" : ".png");
        const std::string data = GameLikeData(random, bytesPerFile);
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
             archive_write_data(writer, data.data(), data.size()) ==
                 static_cast<la_ssize_t>(data.size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}

bool HaveBsdtar() {
    return std::system("bsdtar --version >/dev/null 2>&1") == 0;
}

// Seconds that bsdtar took to unpack the archive into a folder.
double RunBsdtar(const std::string& archive, const std::string& folder) {
    fs::create_directories(folder);
    std::vector<char*> argv = {const_cast<char*>("bsdtar"),        const_cast<char*>("-xf"),
                               const_cast<char*>(archive.c_str()), const_cast<char*>("-C"),
                               const_cast<char*>(folder.c_str()),  nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "bsdtar", nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("bsdtar (scripts/install-deps.sh test installs libarchive-tools)");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bsdtar failed\n");
        std::exit(1);
    }
    return seconds;
}

double RunUnpack(const std::string& archive, const std::string& library) {
    velmora::archive::ArchiveUnpacker unpacker;
    const auto start = Clock::now();
    const auto result = unpacker.Unpack(archive, library, "Game");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.status != velmora::archive::UnpackStatus::Unpacked) {
        std::fprintf(stderr, "the unpack failed (%d): %s %s\n", static_cast<int>(result.status),
                     result.entry.c_str(), result.detail.c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    int files = 5000;
    size_t bytesPerFile = 42000; // an archive of about 200 MB
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = 1;
            files = 500;
            continue;
        }
        if (i + 1 == argc) {
            break;
        }
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = std::atoi(argv[i + 1]) != 0;
        }
        ++i;
    }
    std::string pattern = fs::temp_directory_path() / "velmora-unpack-bench-XXXXXX";
    const fs::path root = mkdtemp(pattern.data());
    const std::string archive = (root / "game.zip").string();
    std::printf("making a zip of %d files, %.0f MB of data, in %s ...\n", files,
                files * bytesPerFile / 1e6, root.c_str());
    if (!MakeArchive(archive, files, bytesPerFile)) {
        std::fprintf(stderr, "cannot write %s\n", archive.c_str());
        return 1;
    }
    const std::uintmax_t archiveBytes = fs::file_size(archive);
    std::printf("archive: %.1f MB\n", archiveBytes / 1e6);

    // Without bsdtar the unpack is timed alone and the goal is not measured.
    const bool bsdtarThere = HaveBsdtar();
    if (!bsdtarThere) {
        std::printf("bsdtar is not installed (scripts/install-deps.sh test installs "
                    "libarchive-tools): the reference is left out\n");
    }
    // Warm the cache once with each.
    if (bsdtarThere) {
        RunBsdtar(archive, (root / "warm-bsdtar").string());
    }
    RunUnpack(archive, (root / "warm-unpack").string());
    fs::remove_all(root / "warm-bsdtar");
    fs::remove_all(root / "warm-unpack");

    std::vector<double> bsdtarTimes, unpackTimes;
    for (int r = 0; r < rounds; ++r) {
        const std::string bsdtarFolder = (root / ("bsdtar" + std::to_string(r))).string();
        const std::string library = (root / ("library" + std::to_string(r))).string();
        // Which goes first alternates, so that neither always meets a disk still writing back
        // the other's files.
        if (r % 2 == 0 && bsdtarThere) {
            bsdtarTimes.push_back(RunBsdtar(archive, bsdtarFolder));
        }
        unpackTimes.push_back(RunUnpack(archive, library));
        if (r % 2 == 1 && bsdtarThere) {
            bsdtarTimes.push_back(RunBsdtar(archive, bsdtarFolder));
        }
        fs::remove_all(bsdtarFolder);
        fs::remove_all(library);
    }
    const auto bsdtar = velmora::bench::SpreadOf(bsdtarTimes);
    const auto unpack = velmora::bench::SpreadOf(unpackTimes);
    std::printf("bsdtar -xf : %8.1f ms (median of %d)\n", bsdtar.median * 1000, rounds);
    std::printf("unpack     : %8.1f ms (median of %d)\n", unpack.median * 1000, rounds);
    if (keep) {
        std::printf("archive kept in %s\n", archive.c_str());
    } else {
        fs::remove_all(root);
    }
    const std::string measure = "archive unpack: zip of " + std::to_string(files) + " files, " +
                                std::to_string(archiveBytes / 1000000) +
                                " MB, into the library folder";
    velmora::bench::PrintGoalLines({
        {measure, velmora::bench::RatioSpread(unpackTimes, bsdtarTimes),
         "bsdtar -xf of the same file", velmora::bench::Bound::AtMost, 1.3},
    });
    return 0;
}
