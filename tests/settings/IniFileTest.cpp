/*
 * Checks IniFile through what it reads back, the exact bytes its content holds after writes, and
 * what ends up on disk. Most tests build the document in memory with FromContent, so reads, writes
 * and the resulting Content can be compared without any file. The last four work in a TempFolder
 * and cover opening, saving and the paths where either must fail. Within a test the statements
 * share one document and build on each other, so their order matters. Tables of cases stream the
 * value into the failure message to show which row broke.
 */
#include "settings/IniFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

using velmora::IniFile;
using velmora::testing::TempFolder;

namespace {

// The value goes in unescaped, so blanks and quotes reach the parser just as they would stand in a
// file. A line break in it would start a new line of the document.
IniFile WithValue(const std::string& value) {
    return IniFile::FromContent("x.ini", "[S]\r\nk=" + value + "\r\n");
}

// EXPECT_TRUE is used because ASSERT_TRUE cannot be used in a function that returns a value. A
// failed read marks the test as failed, but the caller still goes on to compare.
std::string FileBytes(const std::string& path) {
    std::string content;
    EXPECT_TRUE(velmora::ReadWholeFile(path, content));
    return content;
}

} // namespace

// The whole value must form one number after outer blanks and quotes are gone; trailing text such
// as in "12abc" gives the default, not 12.
TEST(IniFile, IntegerForms) {
    struct Case {
        const char* value;
        int32_t expected; // 77 is the default passed in
    };
    // Decimal and hexadecimal have different limits. Decimal must fit int32_t, so 2147483648 falls
    // back to 77. Hexadecimal may fill all 32 bits and is then taken as two's complement:
    // $80000008 is 2147483656, minus 4294967296 gives -2147483640. $100000000 needs a 33rd bit and
    // gives the default.
    const Case cases[] = {
        {"2", 2},
        {"0x1", 1},
        {"0X1f", 31},
        {"$10", 16},
        {"$ff", 255},
        {"-5", -5},
        {"  -5  ", -5},
        {"+7", 7},
        {"-$10", -16},
        {"-0x10", -16},
        {"\"5\"", 5},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-2147483640", static_cast<int32_t>(0x80000008u)},
        {"$80000008", static_cast<int32_t>(0x80000008u)},
        {"$FFFFFFFF", -1},
        // Unreadable: the default.
        {"", 77},
        {"abc", 77},
        {"12abc", 77},
        {"1 2", 77},
        {"- 5", 77},
        {"$", 77},
        {"0x", 77},
        {"$G", 77},
        {"2147483648", 77},
        {"-2147483649", 77},
        {"$100000000", 77},
        {"1.5", 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithValue(c.value).ReadInteger("S", "k", 77), c.expected) << c.value;
    }
    EXPECT_EQ(WithValue("x").ReadInteger("S", "missing", 77), 77);
}

// A boolean is read as a number, with anything but zero being true. Words such as "yes" and "true"
// are not numbers, so they yield the default.
TEST(IniFile, BoolForms) {
    struct Case {
        const char* value;
        bool def;
        bool expected;
    };
    // Readable numbers are paired with the opposite default, so falling back by mistake would
    // show. The empty value and "yes" appear with both defaults to prove that the result follows
    // the default.
    const Case cases[] = {
        {"1", false, true},    {"0", true, false},     {"2", false, true}, {"-1", false, true},
        {"$0", true, false},   {"", true, true},       {"", false, false}, {"yes", true, true},
        {"yes", false, false}, {"true", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithValue(c.value).ReadBool("S", "k", c.def), c.expected)
            << c.value << " default " << c.def;
    }
}

// Outer blanks go first, then one pair of equal quotes, so blanks inside the quotes survive. A
// single quote character is both first and last but is no pair, and stays.
TEST(IniFile, TextForms) {
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"   blanks around  \t", "blanks around"},
        {"\"quoted text\"", "quoted text"},
        {"'single quoted'", "single quoted"},
        {"\"  blanks kept inside  \"", "  blanks kept inside  "},
        {"\"a\" and \"b\"", "a\" and \"b"}, // only the outer pair goes
        {"\"", "\""},
        {"\"\"", ""},
        {"\"unbalanced", "\"unbalanced"},
        {"\"mixed'", "\"mixed'"},
        {"a=b=c", "a=b=c"}, // the first '=' ends the key
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithValue(c.value).ReadString("S", "k", "default"), c.expected) << c.value;
    }
    // The default stands for a missing key or section only; the empty value in the table above
    // reads as "" and not as "default".
    EXPECT_EQ(WithValue("x").ReadString("S", "missing", "default"), "default");
    EXPECT_EQ(WithValue("x").ReadString("Missing", "k", "default"), "default");
}

TEST(IniFile, LongTextsAreCutAt2047BytesWithoutSplittingACharacter) {
    const std::string long3000(3000, 'a');
    EXPECT_EQ(WithValue(long3000).ReadString("S", "k", ""), std::string(2047, 'a'));
    // The limit is inclusive: exactly 2047 bytes come back uncut.
    EXPECT_EQ(WithValue(std::string(2047, 'b')).ReadString("S", "k", ""), std::string(2047, 'b'));
    // Quoted: the opening quote is dropped and the rest cut.
    EXPECT_EQ(WithValue("\"" + long3000 + "\"").ReadString("S", "k", ""), std::string(2047, 'a'));
    // A double-byte character (表, 0x95 0x5C) across the limit is left out whole.
    std::string kanji = std::string(2046, 'c') + "\x95\x5c" + "tail";
    // 2046 letters plus the lead byte 0x95 make 2047, so a plain cut would keep half a character.
    // The result is therefore one byte shorter than the limit.
    EXPECT_EQ(WithValue(kanji).ReadString("S", "k", ""), std::string(2046, 'c'));
}

TEST(IniFile, NamesMatchIgnoringAsciiCaseOnly) {
    IniFile ini = IniFile::FromContent("x.ini", "[b_SETTING]\n  PoSiTiOn   =   0  \n"
                                                "[\x83\x41]\n\x83\x41=kana\n"
                                                "[A\x81\x5d]\nk=dash\n");
    // The default is true, so false can only come from the stored 0. That needs the case ignored
    // in both names and the blanks around the key and value dropped.
    EXPECT_FALSE(ini.ReadBool("B_Setting", "position", true));
    EXPECT_TRUE(ini.SectionExists("b_setting"));
    // ア (0x83 0x41) and ッ (0x83 0x61) differ only in a second byte that looks like a letter.
    EXPECT_EQ(ini.ReadString("\x83\x41", "\x83\x41", "-"), "kana");
    // 0x41 and 0x61 are 'A' and 'a' in ASCII. Folding case byte by byte would make the two names
    // equal, so matching has to step over double-byte characters whole. This line tests the
    // section name, the next one the key.
    EXPECT_EQ(ini.ReadString("\x83\x61", "\x83\x41", "-"), "-");
    EXPECT_EQ(ini.ReadString("\x83\x41", "\x83\x61", "-"), "-");
    // A ']' that is the second byte of ‐ (0x81 0x5D) belongs to the section name.
    EXPECT_EQ(ini.ReadString("A\x81\x5d", "k", "-"), "dash");
}

// A section exists for the reader only if it holds at least one key with a name. Comment lines,
// text without '=' and a line starting with '=' do not count.
TEST(IniFile, SectionsAndKeysThatCount) {
    IniFile ini = IniFile::FromContent("x.ini", "outside=1\n"
                                                "[Empty]\n"
                                                "; only a comment\n"
                                                "\n"
                                                "[NoKeys]\n"
                                                "just text\n"
                                                "=no name\n"
                                                "[Dup]\n"
                                                "k=first\n"
                                                "k=second key\n"
                                                "[Comments]\n"
                                                ";k=commented\n"
                                                "  # k=hashed\n"
                                                "[Dup]\n"
                                                "k=second section\n"
                                                "other=only here\n"
                                                "[Last]\n"
                                                "[Broken\n"
                                                "b=1\n");
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_FALSE(ini.SectionExists("NoKeys"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_FALSE(ini.SectionExists("Comments"));
    EXPECT_TRUE(ini.SectionExists("Dup"));
    // Of duplicate keys within a section the first wins as well.
    EXPECT_EQ(ini.ReadString("Dup", "k", "-"), "first");
    // Like Windows, only the first of duplicate sections is read.
    EXPECT_EQ(ini.ReadString("Dup", "other", "-"), "-");
    EXPECT_EQ(ini.ReadString("Comments", "k", "-"), "-");
    // A header without ']' opens no section; its keys belong to the section before.
    EXPECT_EQ(ini.ReadString("Last", "b", "-"), "1");
    EXPECT_EQ(ini.ReadString("Broken", "b", "-"), "-");
    // Lines before the first header belong to no section, and an empty section name does not reach
    // them.
    EXPECT_EQ(ini.ReadString("", "outside", "-"), "-");
}

TEST(IniFile, UntouchedBytesSurviveWrites) {
    // The text mixes CRLF and LF ends, blank lines, comments, a repeated section and a last line
    // without an end, so a rewrite that tidied anything would change the comparison below.
    const std::string original = "; Velmora settings\r\n"
                                 "orphan=kept\r\n"
                                 "\r\n"
                                 "[b_setting]\r\n"
                                 "  POSITION = 1  \r\n"
                                 "# a hash comment\r\n"
                                 "StartSize = 0\r\n"
                                 "\r\n"
                                 "[Unknown]\n"
                                 "Other = \"quoted\"\n"
                                 "[B_Setting]\r\n"
                                 "dblclick=9\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[L_Setting]\r\n"
                                 "rowselect=1";
    IniFile ini = IniFile::FromContent("x.ini", original);
    // Parsing alone must lose nothing, checked before the first write.
    EXPECT_EQ(ini.Content(), original);

    ini.WriteBool("B_Setting", "position", true);      // same value: the line stays as it is
    ini.WriteInteger("B_Setting", "startsize", 1);     // changed: spelling and blanks kept
    // The later [B_Setting] already has dblclick=9, but reads use only the first copy of a
    // section. Changing the later one would leave the new value unseen.
    ini.WriteInteger("B_Setting", "dblclick", 2);      // new in the first section, after its keys
    ini.WriteString("L_Setting", "path", "C:\\RPG");   // after the last line, which had no end
    ini.WriteString("Unknown", "Other", "\"quoted\""); // same text as stored
    ini.WriteString("Try_Setting", "use", "0");        // a new section at the end
    // The old last line gains a CRLF because a line now follows it, while the new last line,
    // use=0, has none: the document still ends without a line end. A blank line is put before the
    // new section.
    EXPECT_EQ(ini.Content(), "; Velmora settings\r\n"
                             "orphan=kept\r\n"
                             "\r\n"
                             "[b_setting]\r\n"
                             "  POSITION = 1  \r\n"
                             "# a hash comment\r\n"
                             "StartSize = 1\r\n"
                             "dblclick=2\r\n"
                             "\r\n"
                             "[Unknown]\n"
                             "Other = \"quoted\"\n"
                             "[B_Setting]\r\n"
                             "dblclick=9\r\n"
                             "\r\n"
                             "\r\n"
                             "[L_Setting]\r\n"
                             "rowselect=1\r\n"
                             "path=C:\\RPG\r\n"
                             "\r\n"
                             "[Try_Setting]\r\n"
                             "use=0");
}

TEST(IniFile, NewLinesTakeTheFilesDominantLineEnd) {
    // Four lines end in LF and one in CRLF, so LF wins. The new key follows the CRLF line b=2 and
    // still gets LF, which shows that the neighbouring line does not decide.
    IniFile lf = IniFile::FromContent("x.ini", "[A]\na=1\nb=2\r\n[B]\nc=3\n");
    lf.WriteString("A", "new", "v");
    lf.WriteString("C", "k", "v");
    EXPECT_EQ(lf.Content(), "[A]\na=1\nb=2\r\nnew=v\n[B]\nc=3\n\n[C]\nk=v\n");

    // With no lines to count, CRLF is used. The first section gets no blank line before it, the
    // second does.
    IniFile fresh = IniFile::FromContent("x.ini", "");
    fresh.WriteInteger("A", "a", -1);
    fresh.WriteBool("B", "b", false);
    EXPECT_EQ(fresh.Content(), "[A]\r\na=-1\r\n\r\n[B]\r\nb=0\r\n");
}

// A new key goes right after the section's last key, or right after the header if there is none.
// The comment "; about C" thus stays next to [C] instead of being cut off by b2.
TEST(IniFile, WritesIntoSectionsWithoutKeysAndBeforeTrailingBlanks) {
    IniFile ini = IniFile::FromContent("x.ini", "[A]\n; note\n\n[B]\nb=1\n; about C\n\n\n[C]\n");
    ini.WriteString("A", "a", "1");
    ini.WriteString("B", "b2", "2");
    ini.WriteString("C", "c", "3");
    EXPECT_EQ(ini.Content(), "[A]\na=1\n; note\n\n[B]\nb=1\nb2=2\n; about C\n\n\n[C]\nc=3\n");
}

TEST(IniFile, WrittenValuesReadBack) {
    IniFile ini = IniFile::FromContent("x.ini", "[S]\nk = old value\n");
    // INT32_MIN has no positive counterpart in int32_t, so code that negates before formatting
    // would go wrong here.
    ini.WriteInteger("S", "k", INT32_MIN);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), INT32_MIN);
    EXPECT_EQ(ini.Content(), "[S]\nk = -2147483648\n");
    // Writing an empty text also drops the blank after '=', leaving "k =". The key remains, so
    // reading gives "" and not the default.
    ini.WriteString("S", "k", "");
    EXPECT_EQ(ini.Content(), "[S]\nk =\n");
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "");
    // A line break in a value would end the line and make the rest a line of its own.
    ini.WriteString("S", "k", "one\r\n[B_Setting]\nposition=0");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "one[B_Setting]position=0");
    EXPECT_FALSE(ini.SectionExists("B_Setting"));
    // The length 8 is passed because a plain literal would already end at the zero byte. The text
    // after that byte must not come back.
    ini.WriteString("S", "k", std::string("cut\0here", 8));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "cut");
}

TEST(IniFile, EraseSectionRemovesEveryCopy) {
    IniFile ini = IniFile::FromContent("x.ini", "[Position]\ndisx=1\n; c\n\n[Columns]\ncolum1=2\n"
                                                "[position]\ndisx=3\n");
    // Comments and blank lines inside the section go with it. If only the first copy were removed,
    // the second would become the first and disx would read as 3.
    ini.EraseSection("POSITION");
    EXPECT_FALSE(ini.SectionExists("Position"));
    EXPECT_EQ(ini.ReadInteger("Position", "disx", -1), -1);
    EXPECT_EQ(ini.Content(), "[Columns]\ncolum1=2\n");
    ini.EraseSection("Missing");
    EXPECT_EQ(ini.Content(), "[Columns]\ncolum1=2\n");
}

TEST(IniFile, OpensAndSavesFiles) {
    TempFolder folder;
    const std::string path = folder.Path("Velmora.ini");
    IniFile missing(path);
    // A file that does not exist counts as an empty document, so settings can be saved for the
    // first time.
    EXPECT_TRUE(missing.Loaded());
    EXPECT_EQ(missing.Content(), "");
    missing.WriteInteger("B_Setting", "startsize", 1);
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing reaches the disk before Save
    ASSERT_TRUE(missing.Save());
    EXPECT_EQ(FileBytes(path), "[B_Setting]\r\nstartsize=1\r\n");

    // A second object has to take the value from the disk, not from the memory of the first.
    IniFile again(path);
    EXPECT_TRUE(again.Loaded());
    EXPECT_EQ(again.ReadInteger("B_Setting", "startsize", 0), 1);
    EXPECT_EQ(again.Path(), path);
}

TEST(IniFile, FailedSaveLeavesTheOldFileWhole) {
    TempFolder folder;
    // A name so long that no temporary file can be made beside it, which fails even for root.
    const std::string path = folder.Path(std::string(250, 'v') + ".ini");
    const std::string old = "[B_Setting]\r\nposition=1\r\n; mine\r\n";
    // The name has 254 bytes, which fits the usual limit of 255, so the file itself can exist. The
    // test stops if it cannot be made, since the comparison below needs the old bytes.
    ASSERT_TRUE(velmora::testing::WritePlainFile(path, old));
    IniFile ini(path);
    ini.WriteBool("B_Setting", "position", false);
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(FileBytes(path), old);

    // A missing folder reads like a missing file, but Save does not create the folder and reports
    // failure.
    IniFile inMissingFolder((folder.Path() / "missing" / "Velmora.ini").string());
    EXPECT_TRUE(inMissingFolder.Loaded());
    inMissingFolder.WriteBool("B_Setting", "position", true);
    EXPECT_FALSE(inMissingFolder.Save());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));

    std::filesystem::create_directory(folder.Path() / "taken.ini");
    // Something exists at this path but is no readable file, so it is not treated as empty and
    // Save must not replace it.
    IniFile directory(folder.Path("taken.ini"));
    EXPECT_FALSE(directory.Loaded());
    directory.WriteBool("B_Setting", "position", true);
    EXPECT_FALSE(directory.Save());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken.ini"));
}

TEST(IniFile, SaveIntoAReadOnlyFolderLeavesTheOldFileWhole) {
    // Root is not held back by permission bits, so the failures expected below would not occur for
    // it.
    RUN_AS_ORDINARY_USER();
    TempFolder folder;
    const std::string old = "[B_Setting]\r\nposition=1\r\n; mine\r\n";
    const std::string plain = folder.Path("Velmora.ini");
    ASSERT_TRUE(velmora::ReplaceFileAtomically(plain, old));
    IniFile locked(plain);
    locked.WriteBool("B_Setting", "position", false);
    ::chmod(folder.Path().c_str(), 0500);
    // Mode 0500 takes away the right to create or rename entries in the folder, though the file
    // itself stays writable. EXPECT rather than ASSERT lets the test go on to restore 0700,
    // without which the folder could not be emptied.
    EXPECT_FALSE(locked.Save());
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(FileBytes(plain), old);

    // A file that cannot be read is no document to save over.
    ::chmod(plain.c_str(), 0);
    // Unlike a missing file, which loads as empty, a file that exists but denies reading leaves
    // the document not loaded.
    IniFile unreadable(plain);
    EXPECT_FALSE(unreadable.Loaded());
    EXPECT_EQ(unreadable.ReadStatus(), velmora::FileReadStatus::Unreadable);
}

TEST(IniFile, PipesAndDevicesAreNotReadAndNeverWaitedFor) {
    // Velmora.ini as a FIFO blocked the start for ever; as /dev/zero it was read until memory
    // ran out.
    TempFolder folder;
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(folder.Path("fifo.ini").c_str(), 0600), 0);
    ::symlink("/dev/zero", folder.Path("zero.ini").c_str());
    std::string huge = folder.Path("huge.ini");
    velmora::testing::WritePlainFile(huge, "[S]\r\n");
    // Growing the file to one byte over the limit avoids writing that much data. It starts with a
    // valid header, so the empty Content below shows that an oversized file is not read in part.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(IniFile::LargestFile) + 1), 0);
    ::alarm(20); // a read that waits ends the test program here instead of hanging it
    // The alarm covers all three files together and is cancelled after the loop, or it would end
    // the program during a later test.
    for (const char* name : {"fifo.ini", "zero.ini", "huge.ini"}) {
        IniFile ini(folder.Path(name));
        EXPECT_FALSE(ini.Loaded()) << name;
        EXPECT_EQ(ini.Content(), "") << name;
    }
    ::alarm(0);
}
