/* velmora-winprobe: what a Windows program sees inside the Wine prefix it runs in.
 *
 * Run through the configured Wine (32-bit, as the RPG Maker 2000 runtime and editor are), it
 * prints what the Windows API answers, one fact per line, fields separated by tabs, in UTF-8:
 *
 *   velmora-winprobe  1
 *   acp               <GetACP>
 *   oemcp             <GetOEMCP>
 *   wow64             <1 in a 64-bit prefix, else 0>
 *   screen            <width> <height>          (the desktop a program gets)
 *   face              <asked> <GetTextFace> <face name of the font drawn> <full name>
 *                     <1 when "あ" is in that font and it covers JIS, else 0>
 *                     <hash of the pixels of "あ" drawn in it>
 *   rtp               <HKCU|HKLM> <RuntimePackagePath> <1 when that folder exists, else 0>
 *   midi              <midiOutGetNumDevs>
 *   mididevice        <name of one output device>
 *   end
 *
 * The faces asked about are the Japanese faces the runtime and most games name, followed by
 * every name given on the command line (the installed fonts the caller compares them with).
 * With "--out <file>" the report goes to that file (written whole, then renamed into place)
 * instead of the standard output. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include <shellapi.h>

#ifndef FS_JISJAPAN
#define FS_JISJAPAN 0x00020000L
#endif

static const wchar_t* const kGameFaces[] = {
    L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF",       /* ＭＳ ゴシック */
    L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", /* ＭＳ Ｐゴシック */
    L"\xFF2D\xFF33 \x660E\x671D",                   /* ＭＳ 明朝 */
    L"\xFF2D\xFF33 \xFF30\x660E\x671D",             /* ＭＳ Ｐ明朝 */
    L"MS UI Gothic",
    L"MS Gothic",
    L"MS PGothic",
    L"MS Mincho",
    L"MS PMincho",
};

/* The report grows in one buffer and is written out at the end. */
static char* report;
static size_t reportUsed;
static size_t reportSize;

static void Append(const char* text, size_t length) {
    if (reportUsed + length + 1 > reportSize) {
        size_t size = reportSize == 0 ? 4096 : reportSize;
        while (reportUsed + length + 1 > size) {
            size *= 2;
        }
        char* grown = (char*)realloc(report, size);
        if (grown == NULL) {
            return;
        }
        report = grown;
        reportSize = size;
    }
    memcpy(report + reportUsed, text, length);
    reportUsed += length;
    report[reportUsed] = '\0';
}

static void AppendText(const char* text) {
    Append(text, strlen(text));
}

/* A text field: UTF-8, with tabs, line ends and other control characters as blanks, so that a
 * value can never break the report's lines. */
static void AppendField(const wchar_t* text) {
    Append("\t", 1);
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    if (length <= 1) {
        return;
    }
    char* utf8 = (char*)malloc((size_t)length);
    if (utf8 == NULL) {
        return;
    }
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, length, NULL, NULL);
    for (char* c = utf8; *c != '\0'; ++c) {
        if ((unsigned char)*c < 0x20 || *c == 0x7f) {
            *c = ' ';
        }
    }
    AppendText(utf8);
    free(utf8);
}

static void AppendNumber(unsigned long value) {
    char number[32];
    snprintf(number, sizeof number, "\t%lu", value);
    AppendText(number);
}

/* The face's own name from the font's name table, in the language of the prefix. */
static void FontNames(HDC dc, wchar_t* faceName, wchar_t* fullName, size_t size) {
    faceName[0] = L'\0';
    fullName[0] = L'\0';
    UINT needed = GetOutlineTextMetricsW(dc, 0, NULL);
    if (needed == 0) {
        return;
    }
    OUTLINETEXTMETRICW* metrics = (OUTLINETEXTMETRICW*)malloc(needed);
    if (metrics == NULL) {
        return;
    }
    if (GetOutlineTextMetricsW(dc, needed, metrics) != 0) {
        const char* base = (const char*)metrics;
        wcsncpy(faceName, (const wchar_t*)(base + (size_t)metrics->otmpFaceName), size - 1);
        wcsncpy(fullName, (const wchar_t*)(base + (size_t)metrics->otmpFullName), size - 1);
        faceName[size - 1] = L'\0';
        fullName[size - 1] = L'\0';
    }
    free(metrics);
}

enum { kCell = 64 };

static void ExamineFace(HDC dc, const wchar_t* face) {
    HFONT font = CreateFontW(-48, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ previous = SelectObject(dc, font);

    wchar_t textFace[LF_FACESIZE + 1] = L"";
    GetTextFaceW(dc, LF_FACESIZE, textFace);
    wchar_t faceName[256];
    wchar_t fullName[256];
    FontNames(dc, faceName, fullName, 256);

    /* "あ" from the selected font itself, not through a linked one. */
    WORD glyph = 0xFFFF;
    GetGlyphIndicesW(dc, L"\x3042", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    FONTSIGNATURE signature;
    memset(&signature, 0, sizeof signature);
    GetTextCharsetInfo(dc, &signature, 0);
    const int japanese = glyph != 0xFFFF && (signature.fsCsb[0] & FS_JISJAPAN) != 0;

    /* Its pixels, black on white without smoothing: the same font gives the same hash. */
    unsigned long long hash = 14695981039346656037ULL;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kCell;
    info.bmiHeader.biHeight = -kCell;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bitmap != NULL && bits != NULL) {
        HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
        RECT all = {0, 0, kCell, kCell};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 4, 4, L"\x3042", 1);
        GdiFlush();
        const unsigned char* byte = (const unsigned char*)bits;
        for (size_t i = 0; i < (size_t)kCell * kCell * 4; ++i) {
            hash = (hash ^ byte[i]) * 1099511628211ULL;
        }
        SelectObject(dc, previousBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(dc, previous);
    DeleteObject(font);

    char hashText[24];
    snprintf(hashText, sizeof hashText, "\t%016llx", hash);
    AppendText("face");
    AppendField(face);
    AppendField(textFace);
    AppendField(faceName);
    AppendField(fullName);
    AppendNumber((unsigned long)japanese);
    AppendText(hashText);
    AppendText("\n");
}

/* RuntimePackagePath of Software\ASCII\RPG2000 as a 32-bit program reads it (in a 64-bit
 * prefix, the machine's key is the 32-bit view). */
static void ExamineRuntimePackage(HKEY root, const char* rootName) {
    HKEY key;
    if (RegOpenKeyExW(root, L"Software\\ASCII\\RPG2000", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    wchar_t path[MAX_PATH * 2];
    DWORD size = sizeof path - sizeof(wchar_t);
    DWORD type = 0;
    LONG read = RegQueryValueExW(key, L"RuntimePackagePath", NULL, &type, (BYTE*)path, &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return;
    }
    path[size / sizeof(wchar_t)] = L'\0';
    wchar_t expanded[MAX_PATH * 2];
    const wchar_t* folder = path;
    if (type == REG_EXPAND_SZ && ExpandEnvironmentStringsW(path, expanded, MAX_PATH * 2) != 0) {
        folder = expanded;
    }
    const DWORD attributes = GetFileAttributesW(folder);
    AppendText("rtp\t");
    AppendText(rootName);
    AppendField(path);
    AppendNumber(attributes != INVALID_FILE_ATTRIBUTES &&
                 (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    AppendText("\n");
}

static void ExamineMidi(void) {
    const UINT count = midiOutGetNumDevs();
    AppendText("midi");
    AppendNumber(count);
    AppendText("\n");
    for (UINT device = 0; device < count; ++device) {
        MIDIOUTCAPSW caps;
        if (midiOutGetDevCapsW(device, &caps, sizeof caps) == MMSYSERR_NOERROR) {
            AppendText("mididevice");
            AppendField(caps.szPname);
            AppendText("\n");
        }
    }
}

static int WriteReport(const wchar_t* outFile) {
    if (outFile == NULL) {
        DWORD written = 0;
        HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        return WriteFile(output, report, (DWORD)reportUsed, &written, NULL) && written == reportUsed
                   ? 0
                   : 1;
    }
    /* Under another name first, so that a reader never sees half a report. */
    size_t length = wcslen(outFile);
    wchar_t* partial = (wchar_t*)malloc((length + 5) * sizeof(wchar_t));
    if (partial == NULL) {
        return 1;
    }
    wcscpy(partial, outFile);
    wcscat(partial, L".tmp");
    HANDLE file = CreateFileW(partial, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    int failed = file == INVALID_HANDLE_VALUE;
    if (!failed) {
        DWORD written = 0;
        failed =
            !WriteFile(file, report, (DWORD)reportUsed, &written, NULL) || written != reportUsed;
        CloseHandle(file);
    }
    if (!failed) {
        failed = !MoveFileExW(partial, outFile, MOVEFILE_REPLACE_EXISTING);
    }
    free(partial);
    return failed;
}

int main(void) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const wchar_t* outFile = NULL;

    AppendText("velmora-winprobe\t1\n");
    char line[128];
    snprintf(line, sizeof line, "acp\t%u\noemcp\t%u\n", GetACP(), GetOEMCP());
    AppendText(line);
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    snprintf(line, sizeof line, "wow64\t%d\nscreen\t%d\t%d\n", wow64 ? 1 : 0,
             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    AppendText(line);

    HDC dc = CreateCompatibleDC(NULL);
    for (size_t i = 0; i < sizeof kGameFaces / sizeof kGameFaces[0]; ++i) {
        ExamineFace(dc, kGameFaces[i]);
    }
    for (int i = 1; argv != NULL && i < argc; ++i) {
        if (wcscmp(argv[i], L"--out") == 0 && i + 1 < argc) {
            outFile = argv[++i];
        } else {
            ExamineFace(dc, argv[i]);
        }
    }
    DeleteDC(dc);

    ExamineRuntimePackage(HKEY_CURRENT_USER, "HKCU");
    ExamineRuntimePackage(HKEY_LOCAL_MACHINE, "HKLM");
    ExamineMidi();
    AppendText("end\n");
    return WriteReport(outFile);
}
