// Archives made to do harm, or broken: each is refused with the message that names what is
// wrong with it, and leaves nothing on disk, neither in the library folder nor outside it.
#include <QString>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/ArchiveFixtures.h"
#include "archive/ArchiveUnpacker.h"
#include "archive/ui/ArchiveMessages.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using namespace velmora;
using namespace velmora::archive;
using velmora::testing::Cp932Text;
using velmora::testing::TempFolder;
using velmora::testing::ZipBytes;
using velmora::testing::ZipEntry;
namespace fs = std::filesystem;

namespace {

// Writes the entries as case.zip in the case's temporary folder and returns the path. A failed
// write is recorded by EXPECT_TRUE but doesn't stop the caller, which gets the path either way.
std::string Zip(const TempFolder& temp, const std::vector<ZipEntry>& entries) {
    const std::string path = temp.Path("case.zip");
    EXPECT_TRUE(velmora::testing::WriteBytes(path, ZipBytes(entries)));
    return path;
}

// In a zip, a symbolic link is an entry whose contents are the target path, so the target goes
// where a file's data would. Mode 0120777 is the Unix link type, 0120000, with permissions 0777.
ZipEntry Link(const std::string& name, const std::string& target) {
    return {name, target, false, 0120777};
}

// A small game zip as Windows tools write it.
std::string GameZip() {
    // The 3000 bytes of the picture outweigh all the headers together, so cutting this zip in half
    // ends it inside the picture's data and loses the central directory as well.
    return ZipBytes({{Cp932Text("勇者/RPG_RT.lmt"), "LcfMapTree"},
                     {Cp932Text("勇者/RPG_RT.ini"), "[RPG_RT]\r\nGameTitle=Hero\r\n"},
                     {Cp932Text("勇者/Picture/表示.png"), std::string(3000, 'p')}});
}

// Returns the first of the three programs that can be executed, or an empty string, which the
// encrypted headers case passes on as "skip me".
std::string SevenZipProgram() {
    for (const char* program : {"/usr/bin/7z", "/usr/bin/7za", "/usr/bin/7zz"}) {
        if (access(program, X_OK) == 0) {
            return program;
        }
    }
    return {};
}

// Lists everything below root as sorted relative paths, so that two listings can be compared
// whatever order the file system gives. Errors go to the error code instead of being thrown, and a
// root that can't be opened gives an empty list.
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        names.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ArchiveRefusals, EachIsToldAndLeavesNothing) {
    // The process id keeps test runs at the same time from seeing each other's file. The
    // "absolute" case uses this path as its entry name, and the loop checks after each case that
    // nothing was created there.
    const std::string outside = "/tmp/velmora-evil-" + std::to_string(getpid()) + ".txt";
    struct Case {
        const char* name;
        std::function<std::string(const TempFolder&)> make; // the archive; empty: skipped
        UnpackStatus status;
        QString reason; // the message after its first lines; for Damaged, how it begins
        // Runs on the unpacker before Unpack, for a case that the archive alone can't bring about.
        std::function<void(ArchiveUnpacker&)> adjust = {};
    };
    const std::vector<Case> cases = {
        {"parent folder",
         [](auto& t) {
             return Zip(t, {{"../evil.txt", "x"}});
         },
         UnpackStatus::OutsideFolder,
         QStringLiteral(
             "「../evil.txt」は、展開先のフォルダの外を指す名前です（絶対パス、ドライブ名"
             "、または \"..\"）。")},
        {"parent folder further in",
         [](auto& t) {
             // The name goes down into game, the first ".." comes back to the destination and the
             // second leaves it. The harmless entry ahead of it must not stay on disk either.
             return Zip(t, {{"game/RPG_RT.lmt", ""}, {"game/../../evil.txt", "x"}});
         },
         UnpackStatus::OutsideFolder,
         QStringLiteral("「game/../../evil.txt」は、展開先のフォルダの外を指す名前です（絶対パス、"
                        "ドライブ名、または \"..\"）。")},
        {"absolute",
         [&](auto& t) {
             return Zip(t, {{outside, "x"}});
         },
         UnpackStatus::OutsideFolder,
         QStringLiteral("「%1」は、展開先のフォルダの外を指す名前です（絶対パス、ドライブ名、"
                        "または \"..\"）。")
             .arg(QString::fromStdString(outside))},
        // libarchive gives the backslashes of zip names as '/'.
        {"drive letter",
         [](auto& t) {
             return Zip(t, {{"C:\\evil.txt", "x"}});
         },
         UnpackStatus::OutsideFolder,
         QStringLiteral("「C:/evil.txt」は、展開先のフォルダの外を指す名前です（絶対パス、"
                        "ドライブ名、または \"..\"）。")},
        {"absolute link", [](auto& t) { return Zip(t, {Link("game/etc", "/etc")}); },
         UnpackStatus::LinkLeaves,
         QStringLiteral("リンク「game/etc」の指す先「/etc」は、展開先のフォルダの外にあります。")},
        {"link to the parent", [](auto& t) { return Zip(t, {Link("up", "..")}); },
         UnpackStatus::LinkLeaves,
         QStringLiteral("リンク「up」の指す先「..」は、展開先のフォルダの外にあります。")},
        {"link out through another link",
         [](auto& t) {
             // Read as plain text, "a/b/.." is just "a", which lies inside. But a/b is itself a
             // link to "..", seen from a, so it leads to the destination folder, and the last ".."
             // then steps above it. Only following the first link shows this.
             return Zip(t, {Link("a/b", ".."), Link("c", "a/b/..")});
         },
         UnpackStatus::LinkLeaves,
         QStringLiteral("リンク「c」の指す先「a/b/..」は、展開先のフォルダの外にあります。")},
        {"file through a link",
         [](auto& t) {
             // The link l to sub stays inside and would be harmless alone. What is refused is l/x,
             // since writing it would go through the link. Mode 040755 marks a folder.
             return Zip(t, {{"sub/", "", false, 040755}, Link("l", "sub"), {"l/x", "data"}});
         },
         UnpackStatus::Conflict,
         QStringLiteral("「l/x」が、同じ名前のファイルかリンクと重なっています。")},
        {"device",
         [](auto& t) {
             // Mode 020644 is the Unix type for a character device, with permissions 0644.
             return Zip(t, {{"game/tty", "", false, 020644}});
         },
         UnpackStatus::SpecialFile,
         QStringLiteral("「game/tty」は、デバイスファイルなど、普通のファイルでもフォルダでもない"
                        "ものです。")},
        {"zip bomb",
         [](auto& t) {
             const std::string path = t.Path("case.zip");
             // 20 << 20 is 20971520 zero bytes. Deflate packs such a run far below a two-hundredth
             // of its size, about 105 KB, so the ratio limit is passed by a wide margin.
             EXPECT_TRUE(velmora::testing::WriteDeflatedZip(
                 path, {{"zeros.bin", std::string(20 << 20, '\0')}}));
             return path;
         },
         UnpackStatus::RatioTooHigh, QString()},
        {"too many entries",
         [](auto& t) {
             std::vector<ZipEntry> entries;
             // The loop includes its upper bound, so it makes 100001 entries, one more than the
             // limit in the message.
             for (int i = 0; i <= 100000; ++i) {
                 entries.push_back({"f/" + std::to_string(i), ""});
             }
             return Zip(t, entries);
         },
         UnpackStatus::TooManyEntries,
         QStringLiteral("ファイルの数が上限の 100000 個を超えています。")},
        {"truncated",
         [](auto& t) {
             const std::string zip = GameZip();
             const std::string path = t.Path("case.zip");
             EXPECT_TRUE(velmora::testing::WriteBytes(path, zip.substr(0, zip.size() / 2)));
             return path;
         },
         UnpackStatus::Damaged, QStringLiteral("アーカイブが壊れているか、途中で切れています。")},
        {"corrupt central directory",
         [](auto& t) {
             std::string zip = GameZip();
             const size_t central = zip.find("PK\x01\x02");
             // Twenty bytes from offset 10 of the first central header cover its compression
             // method, time, date, checksum, both sizes and name length. The signature before them
             // stays, so the file still looks like a zip.
             zip.replace(central + 10, 20, std::string(20, '\xEE'));
             const std::string path = t.Path("case.zip");
             EXPECT_TRUE(velmora::testing::WriteBytes(path, zip));
             return path;
         },
         UnpackStatus::Damaged, QStringLiteral("アーカイブが壊れているか、途中で切れています。")},
        {"name CP932 cannot decode",
         [](auto& t) {
             // 0x81 begins a two-byte CP932 character, but 0x20 can't be its second byte. The
             // message shows the undecodable byte as \x81 and the space after it as it is.
             return Zip(t, {{"game/RPG_RT.lmt", ""}, {"game/bad\x81\x20.txt", "x"}});
         },
         UnpackStatus::UndecodableName,
         QStringLiteral("ファイル名「game/bad\\x81 .txt」を Shift_JIS の文字として読めません。")},
        {"name the catalogue cannot hold",
         [](auto& t) {
             // The UTF-8 flag is set, so the name can be read. The refusal comes from the Hangul,
             // which has no code in CP932.
             return Zip(t, {{"게임/RPG_RT.lmt", "", true}});
         },
         UnpackStatus::UnstorableName,
         QStringLiteral("ファイル名「게임/RPG_RT.lmt」には、カタログに登録できない文字が含まれて"
                        "います。")},
        {"encrypted entry",
         [](auto& t) {
             return Zip(t, {{"game/RPG_RT.lmt", ""}, {"game/secret.txt", "xx", false, {}, true}});
         },
         UnpackStatus::Encrypted,
         QStringLiteral("「game/secret.txt」はパスワードで暗号化されています。暗号化された"
                        "アーカイブは展開できません。")},
        {"encrypted headers",
         [](auto& t) -> std::string {
             // The lambda spells out its return type because an empty brace list gives the
             // compiler nothing to deduce one from.
             if (SevenZipProgram().empty()) {
                 return {};
             }
             t.File("stage/game/RPG_RT.lmt", "x");
             const std::string path = t.Path("case.7z");
             // With -mhe=on the file names are encrypted too, so the expected message can only
             // speak of the archive and not of an entry. The archive is written outside stage, so
             // 7z doesn't meet it among its own input.
             const std::string command = "cd '" + t.Path("stage") + "' && '" + SevenZipProgram() +
                                         "' a -bd -y -psecret -mhe=on '" + path + "' . >/dev/null";
             EXPECT_EQ(std::system(command.c_str()), 0);
             fs::remove_all(t.Path("stage"));
             return path;
         },
         UnpackStatus::Encrypted,
         QStringLiteral("アーカイブはパスワードで暗号化されています。暗号化されたアーカイブは"
                        "展開できません。")},
        {"not an archive",
         [](auto& t) {
             t.File("case.zip", "just text, not an archive\n");
             return t.Path("case.zip");
         },
         UnpackStatus::UnknownFormat,
         QStringLiteral("zip、lzh、7z のどの形式のアーカイブでもありません。")},
        {"no room",
         [](auto& t) {
             return Zip(t, {{"game/data.bin", std::string(100000, 'd')}});
         },
         UnpackStatus::NoSpace, QString(),
         [](ArchiveUnpacker& unpacker) {
             // Pretends that 50000 bytes are free, 48.8 KB in the message. The 100000 bytes of
             // data are 97.7 KB, while the message asks for 101.7 KB, so the need counts more than
             // the file contents.
             unpacker.freeSpace = [](const std::string&) { return std::uint64_t(50000); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string archive = c.make(temp);
        if (archive.empty()) {
            std::cout << c.name
                      << ": 7z is not installed (scripts/install-deps.sh test installs "
                         "p7zip-full), left out\n";
            continue;
        }
        // Taken after the archive is made and before it is unpacked, so the archive itself belongs
        // to both listings.
        const std::vector<std::string> before = Tree(temp.Path());
        const std::string library = temp.Path("library");
        ArchiveUnpacker unpacker;
        if (c.adjust) {
            c.adjust(unpacker);
        }
        const UnpackResult result = unpacker.Unpack(archive, library, "case");
        EXPECT_EQ(result.status, c.status) << result.entry << " " << result.detail;
        const QString name = QString::fromStdString(fs::path(archive).filename().string());
        const QString message =
            UnpackMessage(result, name, QString::fromStdString(library), unpacker.limits);
        QString reason = c.reason;
        // These two reasons hold values known only at run time, the compressed size of the archive
        // and the library path, so their cases leave the reason empty and it is built here.
        if (c.status == UnpackStatus::RatioTooHigh) {
            reason = QStringLiteral("展開した大きさ（20.0 MB）がアーカイブの大きさ（%1）の 200 倍を"
                                    "超えます。ゲームのアーカイブではなく、ディスクをあふれさせる"
                                    "ためのもののおそれがあります。")
                         .arg(SizeText(fs::file_size(archive)));
        } else if (c.status == UnpackStatus::NoSpace) {
            reason = QStringLiteral("展開先「%1」のディスクの空きが足りません（必要: 101.7 KB、"
                                    "空き: 48.8 KB）。")
                         .arg(QString::fromStdString(library));
        }
        // Both values go into one arg call, which replaces the markers in a single pass. A percent
        // marker inside the name or the reason is therefore left alone.
        const QString expected =
            QStringLiteral("アーカイブ「%1」は追加しませんでした。\n\n%2").arg(name, reason);
        // The message for a damaged archive may go on after this sentence, so only its beginning
        // is compared.
        if (c.status == UnpackStatus::Damaged) {
            EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
        } else {
            EXPECT_EQ(message.toStdString(), expected.toStdString());
        }
        // Nothing new anywhere: the library folder is empty, if it was made at all.
        std::vector<std::string> after = Tree(temp.Path());
        // Removes just the entry "library" itself. Anything inside it would be listed as
        // "library/..." and still make the comparison fail.
        after.erase(std::remove(after.begin(), after.end(), "library"), after.end());
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(outside));
    }
}
