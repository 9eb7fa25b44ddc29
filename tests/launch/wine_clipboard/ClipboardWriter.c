/* A Windows program that copies two entries as Velmora does: one block of the registered
 * clipboard format "Velmora ItemData" holding, in the ANSI code page 932, for each entry its
 * project folder, the byte 0x1C, its title and the byte 0x0A, then one NUL. Under X11 the
 * copied data is served while Wine runs, so it stays until another program takes the
 * clipboard, or 60 seconds at most. */
#include <string.h>
#include <windows.h>

/* C:\Games\表\勇者\ with the title 勇者の冒険 (表 ends in the byte 0x5C), and Z:\home\beta\. */
static const char kEntries[] = "C:\\Games\\\x95\x5c\\\x97\x45\x8e\xd2\\\x1c"
                               "\x97\x45\x8e\xd2\x82\xcc\x96\x60\x8c\xaf\n"
                               "Z:\\home\\beta\\\x1c"
                               "Beta\n";

int main(void) {
    UINT format = RegisterClipboardFormatA("Velmora ItemData");
    if (format == 0) {
        return 3;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kEntries);
    char* data = block != NULL ? (char*)GlobalLock(block) : NULL;
    if (data == NULL) {
        return 4;
    }
    memcpy(data, kEntries, sizeof kEntries); /* the text and its NUL */
    GlobalUnlock(block);
    for (int tries = 0; !OpenClipboard(NULL); ++tries) {
        if (tries == 100) {
            return 5;
        }
        Sleep(100);
    }
    EmptyClipboard();
    if (SetClipboardData(format, block) == NULL) {
        CloseClipboard();
        return 6;
    }
    CloseClipboard();
    DWORD copied = GetClipboardSequenceNumber();
    for (int waited = 0; waited < 600 && GetClipboardSequenceNumber() == copied; ++waited) {
        Sleep(100);
    }
    return 0;
}
