/*
 * Packs a small game, or twenty plain files, into real archives on disk and runs the unpacker over
 * them. The first test goes on to the project search, the path mapping and the title reader, to
 * show that the unpacked names are the ones they look up. The others break off an unpack by
 * cancelling, by a full disk or by killing the process, and check what is left in the library
 * folder. Two of them do this in a forked child, which reports through its exit status or a pipe.
 * The last test covers the choice and refusal of folder names.
 */
#include "archive/ArchiveUnpacker.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/ArchiveFixtures.h"
#include "archive/UnpackFolders.h"
#include "common/CodePage.h"
#include "common/HostPath.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using namespace velmora::archive;
using velmora::testing::Cp932Text;
using velmora::testing::TempFolder;
namespace fixtures = velmora::testing;

namespace {

// A game as a Japanese Windows tool would pack it: CP932 names with trail bytes that are
// '\' (表, ソ), half-width katakana, the one-way ～, nested folders.
struct GameFile {
    std::vector<std::string> folders; // UTF-8
    std::string name;                 // UTF-8
    std::string data;
};

// Kept in UTF-8 here. Both the ini file and the expected title are made from it with Cp932Text, so
// the check compares CP932 bytes.
const char kTitle[] = "勇者の物語 ～序章～";

// Called once for packing and again for checking, so it must return the same list each time. Each
// file has its own short data, which shows up contents that ended under the wrong name.
std::vector<GameFile> Game() {
    return {
        {{}, "RPG_RT.lmt", "LcfMapTree"},
        {{}, "RPG_RT.ini", "[RPG_RT]\r\nGameTitle=" + Cp932Text(kTitle) + "\r\n"},
        {{}, "RPG_RT.exe", "MZ\x90"},
        {{"Picture"}, "表示.png", "picture"},
        {{"Music"}, "ソナタ～1.mid", "music"},
        {{"CharSet"}, "ｷｬﾗ.png", "chara"},
        {{"Save", "深い", "フォルダ"}, "メモ.txt", "note"},
    };
}

std::vector<std::string> Prefixed(const std::vector<std::string>& prefix,
                                  const std::vector<std::string>& folders) {
    std::vector<std::string> all = prefix;
    all.insert(all.end(), folders.begin(), folders.end());
    return all;
}

// Puts the separator after each folder and none after the name: Save, 深い and メモ.txt give
// Save/深い/メモ.txt. Each part is converted before the separator is added. Swapping separators in a
// finished CP932 string would also hit the trail bytes that equal a backslash.
std::string Join(const std::vector<std::string>& parts, const std::string& name, char separator,
                 bool cp932) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (cp932 ? Cp932Text(part) : part) + separator;
    }
    return joined + (cp932 ? Cp932Text(name) : name);
}

// Each value fixes the container, the encoding of the names and, for the lzh ones, the header
// level. PackGame turns them into bytes.
enum class Format { ZipCp932, ZipBackslashes, ZipUtf8, Lzh0, Lzh2, SevenZip };

// An empty result means that no 7z program was found, and the test then leaves out the 7z case.
// PackGame relies on that and doesn't check again.
std::string SevenZipProgram() {
    for (const char* program : {"/usr/bin/7z", "/usr/bin/7za", "/usr/bin/7zz"}) {
        if (access(program, X_OK) == 0) {
            return program;
        }
    }
    return {};
}

// The game packed in a format, below the given folders of the archive.
std::string PackGame(Format format, const std::vector<std::string>& prefix,
                     const TempFolder& temp) {
    // Only the list that matches the format is filled and written at the end. For 7z both stay
    // empty, because the files go to disk instead.
    std::vector<fixtures::ZipEntry> zip;
    std::vector<fixtures::LzhEntry> lzh;
    if (format == Format::ZipCp932 && !prefix.empty()) {
        // Windows tools write the folders as entries of their own.
        zip.push_back({Join({}, prefix.front(), '/', true) + "/", ""});
    }
    for (const GameFile& file : Game()) {
        const auto folders = Prefixed(prefix, file.folders);
        switch (format) {
        case Format::ZipCp932:
            zip.push_back({Join(folders, file.name, '/', true), file.data});
            break;
        case Format::ZipBackslashes:
            zip.push_back({Join(folders, file.name, '\\', true), file.data});
            break;
        case Format::ZipUtf8: {
            fixtures::ZipEntry entry{Join(folders, file.name, '/', false), file.data, true,
                                     0100644};
            if (file.name == "RPG_RT.exe") {
                // This is the one file with special permission bits, and only this format carries
                // them. The test later expects the mode 0755 for it, without the set-uid bit.
                entry.unixMode = 0104755; // set-uid, never kept
            }
            zip.push_back(entry);
            break;
        }
        case Format::Lzh0:
        case Format::Lzh2: {
            // An lzh entry takes its folders as a list and not as a joined path, so no separator
            // is chosen here.
            fixtures::LzhEntry entry{{}, Cp932Text(file.name), file.data};
            for (const std::string& folder : folders) {
                entry.folders.push_back(Cp932Text(folder));
            }
            lzh.push_back(entry);
            break;
        }
        case Format::SevenZip: {
            // The 7z program packs real files, so the game is first laid out as a folder tree
            // below stage.
            std::filesystem::path path = temp.Path("stage");
            for (const std::string& folder : folders) {
                path /= folder;
            }
            std::filesystem::create_directories(path);
            fixtures::WriteBytes(path / file.name, file.data);
            break;
        }
        }
    }
    const char* extension = format == Format::SevenZip                           ? ".7z"
                            : (format == Format::Lzh0 || format == Format::Lzh2) ? ".lzh"
                                                                                 : ".zip";
    const std::string archive = temp.Path(std::string("hero") + extension);
    if (format == Format::SevenZip) {
        // Changing into stage makes the names in the archive begin with the prefix and not with
        // the temporary path. The archive lies beside stage, so it isn't packed into itself.
        const std::string command = "cd '" + temp.Path("stage") + "' && '" + SevenZipProgram() +
                                    "' a -bd -y '" + archive + "' . >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
    } else if (format == Format::Lzh0 || format == Format::Lzh2) {
        EXPECT_TRUE(
            fixtures::WriteBytes(archive, fixtures::LzhBytes(lzh, format == Format::Lzh0 ? 0 : 2)));
    } else {
        EXPECT_TRUE(fixtures::WriteBytes(archive, fixtures::ZipBytes(zip)));
    }
    return archive;
}

// Gives "<missing>" when the file can't be opened, so that a missing file differs from an empty
// one. An empty file sets the error state of the string stream only, not of the file, and gives an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return file ? content.str() : std::string("<missing>");
}

// Lists the direct children only, hidden ones included, in sorted order. A folder that doesn't
// exist gives an empty list, so a check for emptiness also passes when the library was never made.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ArchiveUnpacker, GamesUnpackUnderTheNamesTheSearchAndTheGameLookUp) {
    struct Case {
        const char* name;
        Format format;
        std::vector<std::string> prefix; // where the game sits in the archive
    };
    std::vector<Case> cases = {
        {"zip, CP932 names without the UTF-8 flag", Format::ZipCp932, {"勇者の物語"}},
        {"zip, CP932 names with backslashes, game at the top", Format::ZipBackslashes, {}},
        {"zip, UTF-8 flag, two folders down", Format::ZipUtf8, {"ゲーム", "勇者の物語"}},
        {"lzh, level-0 headers", Format::Lzh0, {"勇者の物語"}},
        {"lzh, level-2 headers", Format::Lzh2, {"勇者の物語"}},
    };
    if (!SevenZipProgram().empty()) {
        cases.push_back({"7z", Format::SevenZip, {"勇者の物語"}});
    } else {
        std::cout << "7z is not installed (scripts/install-deps.sh test installs p7zip-full): "
                     "the 7z case is left out\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string archive = PackGame(c.format, c.prefix, temp);
        const std::string library = temp.Path("library");
        ArchiveUnpacker unpacker;
        const UnpackResult result = unpacker.Unpack(archive, library, "hero");
        ASSERT_EQ(result.status, UnpackStatus::Unpacked) << result.entry << " " << result.detail;
        EXPECT_EQ(result.folder, library + "/hero");
        // The game folder must be the only entry: a temporary folder left behind after a success
        // would show up here.
        EXPECT_EQ(Entries(library), std::vector<std::string>{"hero"});

        // The game's folder with a closing slash. For the prefix ゲーム, 勇者の物語 this is
        // library/hero/ゲーム/勇者の物語/.
        std::string project = result.folder + "/";
        for (const std::string& folder : c.prefix) {
            project += folder + "/";
        }
        // The search finds the game where it is, under a catalogue path that leads back.
        velmora::SearchWalk walk;
        std::vector<velmora::FoundProject> found;
        walk.onFound = [&](const velmora::FoundProject& p) { found.push_back(p); };
        ASSERT_EQ(walk.Run(result.folder), velmora::SearchEnd::Completed);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].hostPath, project);
        EXPECT_EQ(velmora::hostpath::HostPathOf(found[0].path), project);
        EXPECT_EQ(velmora::ReadProjectTitle(project), Cp932Text(kTitle));
        // Each file is where the game's own CP932 name leads from the stored path.
        for (const GameFile& file : Game()) {
            const std::string cp932 = Join(file.folders, file.name, '/', true);
            // Appends the CP932 name to the stored path as a game would ask for it, and expects
            // the path under the UTF-8 name that is really on disk.
            const auto host = velmora::hostpath::HostPathOf(found[0].path + cp932);
            ASSERT_TRUE(host.has_value());
            EXPECT_EQ(*host, project + Join(file.folders, file.name, '/', false));
            EXPECT_EQ(ReadAll(*host), file.data) << *host;
        }
        struct stat info {};
        ASSERT_EQ(stat((project + "RPG_RT.exe").c_str(), &info), 0);
        // The mask 07777 keeps the set-uid, set-gid and sticky bits in view, so a set-uid bit that
        // survived would give 04755 and fail.
        EXPECT_EQ(info.st_mode & 07777, c.format == Format::ZipUtf8 ? 0755u : 0644u);

        // The same archive again goes beside the first.
        const UnpackResult again = unpacker.Unpack(archive, library, "hero");
        ASSERT_EQ(again.status, UnpackStatus::Unpacked);
        EXPECT_EQ(again.folder, library + "/hero (2)");
    }
}

namespace {

// Twenty files of 64 KiB, stored.
std::string ManyFiles(const TempFolder& temp) {
    std::vector<fixtures::ZipEntry> zip;
    for (int i = 0; i < 20; ++i) {
        zip.push_back(
            {"game/file" + std::to_string(i) + ".dat", std::string(65536, char('a' + i))});
    }
    const std::string archive = temp.Path("many.zip");
    EXPECT_TRUE(fixtures::WriteBytes(archive, fixtures::ZipBytes(zip)));
    return archive;
}

} // namespace

TEST(ArchiveUnpacker, CancelHalfWayLeavesNothing) {
    TempFolder temp;
    const std::string archive = ManyFiles(temp);
    const std::string library = temp.Path("library");
    UnpackProgress progress;
    ArchiveUnpacker unpacker;
    std::vector<std::string> duringUnpack;
    // The hook runs inside Unpack with the number of entries written so far. At five it looks at
    // the library while the unpack is still under way, and then cancels from within.
    unpacker.afterEntry = [&](size_t written) {
        if (written == 5) {
            duringUnpack = Entries(library);
            progress.Cancel();
        }
    };
    const UnpackResult result = unpacker.Unpack(archive, library, "many", &progress);
    EXPECT_EQ(result.status, UnpackStatus::Cancelled);
    ASSERT_EQ(duringUnpack.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // name begins with the prefix.
    EXPECT_EQ(duringUnpack[0].rfind(std::string(kTemporaryPrefix), 0), 0u) << duringUnpack[0];
    EXPECT_EQ(progress.BytesTotal(), 20u * 65536);
    // Exactly five files are counted: after the cancel, no byte of the sixth is added.
    EXPECT_EQ(progress.BytesDone(), 5u * 65536);
    EXPECT_TRUE(Entries(library).empty());
}

TEST(ArchiveUnpacker, FullDiskLeavesNothing) {
    // A file system of 512 KiB of its own, in a mount namespace of a child process, so that
    // nothing stays mounted whatever happens to the test.
    TempFolder temp;
    const std::string archive = ManyFiles(temp); // 1.25 MiB
    const std::string small = temp.Path("small");
    std::filesystem::create_directory(small);
    // The child can't report through gtest, whose results would stay in its own memory. It counts
    // failures and turns them into its exit status: 0 for success, 1 for a failed check, 77 when
    // it can't mount.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Both ids are read before unshare, because in a new user namespace they have no mapping
        // until the map files are written.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        auto write = [](const char* path, const std::string& text) {
            std::ofstream file(path);
            file << text;
            return static_cast<bool>(file.flush());
        };
        // Root needs only a mount namespace. Other users need a user namespace too, in which their
        // own id is mapped to 0: for user 1000 the line is "0 1000 1". Without privileges, the
        // kernel accepts gid_map only after setgroups is set to deny, so that write comes first.
        const bool isolated =
            uid == 0 ? unshare(CLONE_NEWNS) == 0
                     : unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
                           write("/proc/self/setgroups", "deny") &&
                           write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                           write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        // Making the mounts private comes before the tmpfs, so that the new mount doesn't spread
        // back to the parent's namespace.
        if (!isolated || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0) {
            // _exit leaves at once without running destructors or exit handlers, so the child
            // doesn't remove the temporary folder that the parent still uses.
            _exit(77);
        }
        const std::string library = small + "/library";
        int failures = 0;
        auto expect = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "%s\n", what);
                ++failures;
            }
        };
        ArchiveUnpacker unpacker;
        // Told before anything is written.
        unpacker.freeSpace = [](const std::string& folder) -> std::optional<std::uint64_t> {
            struct statvfs info {};
            if (statvfs(folder.c_str(), &info) != 0) {
                return std::nullopt;
            }
            // f_bavail counts the blocks open to ordinary users, in units of f_frsize, so the
            // product is in bytes.
            return std::uint64_t(info.f_bavail) * info.f_frsize;
        };
        UnpackResult result = unpacker.Unpack(archive, library, "many");
        expect(result.status == UnpackStatus::NoSpace, "the free space is checked first");
        // The need is at least 1310720 bytes, while the file system has 524288 in all.
        expect(result.bytes >= 20u * 65536 && result.available <= 512u * 1024,
               "the sizes compared");
        expect(Entries(library).empty(), "nothing written before the check");
        // Found while writing, when the free space could not be told beforehand.
        unpacker.freeSpace = [](const std::string&) { return std::nullopt; };
        result = unpacker.Unpack(archive, library, "many");
        expect(result.status == UnpackStatus::DiskFull, "a full disk stops the unpack");
        expect(Entries(library).empty(), "a full disk leaves nothing");
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "cannot mount a tmpfs here (neither root nor user namespaces)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ArchiveUnpacker, KilledHalfWayLeavesALeftoverThatIsRemovedLater) {
    TempFolder temp;
    const std::string archive = ManyFiles(temp);
    const std::string library = temp.Path("library");
    // A finished game already in the library, which must outlive the clean-up of leftovers.
    temp.File("library/hero/RPG_RT.lmt");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ArchiveUnpacker unpacker;
        unpacker.afterEntry = [&](size_t written) {
            if (written == 3) {
                (void)!::write(ready[1], "x", 1);
                // pause returns after a handled signal, so the loop holds the child here, in the
                // middle of Unpack, until it is killed.
                for (;;) {
                    pause();
                }
            }
        };
        unpacker.Unpack(archive, library, "many");
        _exit(1);
    }
    char byte = 0;
    // Blocks until the child has reached its third entry, so the kill comes neither too early nor
    // after the end.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // While its maker runs, a temporary folder is nobody's leftover.
    EXPECT_TRUE(FindUnpackLeftovers(library).empty());
    // SIGKILL can't be caught, so no clean-up of the child runs and its temporary folder stays.
    kill(child, SIGKILL);
    int status = 0;
    // The child must be reaped before leftovers are looked for. Until then its process id still
    // exists as a zombie, and its folder could pass for one in use.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(ready[1]);

    const std::vector<std::string> leftovers = FindUnpackLeftovers(library);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(Entries(leftovers[0]), std::vector<std::string>{"game"});
    // A folder of a running process (this one) and one of another user's name stay.
    const std::string ours = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-abc";
    temp.Folder("library/" + ours);
    temp.File("library/.velmora-unpack-notes");
    // One folder is removed, that of the killed child. The notes file, whose name holds no process
    // id, stays along with the folder of this process and the finished game.
    EXPECT_EQ(RemoveUnpackLeftovers(library), 1);
    std::vector<std::string> kept = {".velmora-unpack-notes", ours, "hero"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Entries(library), kept);
}

TEST(ArchiveUnpacker, FolderNamedAfterTheArchive) {
    // The table shows the rules: archive extensions go in upper or lower case, only the last one
    // is cut, and another extension such as .txt stays. Leading dots are dropped. Without its
    // extension, "..zip" leaves only a dot, so the name falls back to "archive", while ".zip" has
    // nothing before the extension and becomes "zip".
    const std::pair<const char*, const char*> names[] = {
        {"勇者の物語.zip", "勇者の物語"},
        {"HERO.LZH", "HERO"},
        {"hero.lha", "hero"},
        {"hero.7Z", "hero"},
        {"hero.tar.zip", "hero.tar"},
        {".hidden.zip", "hidden"},
        {"..zip", "archive"},
        {".zip", "zip"},
        {"notes.txt", "notes.txt"},
    };
    for (const auto& [file, folder] : names) {
        EXPECT_EQ(FolderNameFor(file), folder) << file;
    }
    // A name the catalogue could not hold is refused before anything is read or written.
    TempFolder temp;
    const std::string archive = ManyFiles(temp);
    const UnpackResult result = ArchiveUnpacker().Unpack(archive, temp.Path("library"), "게임");
    EXPECT_EQ(result.status, UnpackStatus::FolderNameUnusable);
    // Asks whether the folder exists, since Entries would give the same empty list for a library
    // that was made and left empty.
    EXPECT_FALSE(std::filesystem::exists(temp.Path("library")));
}
