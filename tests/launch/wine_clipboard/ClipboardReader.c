/* A Windows program that reads what another program copied: the block of the registered
 * clipboard format "Velmora ItemData", byte for byte as the clipboard holds it, into item.bin
 * beside itself, and the Unicode text (UTF-16, without its terminating NUL) into text.bin.
 * It waits up to 30 seconds for the format to be offered. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static char folder[MAX_PATH * 2];

static int WriteBeside(const char* name, const void* data, DWORD size) {
    char path[MAX_PATH * 3];
    snprintf(path, sizeof path, "%s%s", folder, name);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(file, data, size, &written, NULL) && written == size;
    CloseHandle(file);
    return ok;
}

int main(void) {
    DWORD length = GetModuleFileNameA(NULL, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 2;
    }
    char* slash = strrchr(folder, '\\');
    if (slash == NULL) {
        return 2;
    }
    slash[1] = '\0';

    UINT format = RegisterClipboardFormatA("Velmora ItemData");
    if (format == 0) {
        return 3;
    }
    for (int tries = 0; tries < 300; ++tries, Sleep(100)) {
        if (!IsClipboardFormatAvailable(format) || !OpenClipboard(NULL)) {
            continue;
        }
        int result = 4;
        HANDLE block = GetClipboardData(format);
        void* data = block != NULL ? GlobalLock(block) : NULL;
        if (data != NULL) {
            result = WriteBeside("item.bin", data, (DWORD)GlobalSize(block)) ? 0 : 5;
            GlobalUnlock(block);
        }
        HANDLE text = GetClipboardData(CF_UNICODETEXT);
        const wchar_t* units = text != NULL ? (const wchar_t*)GlobalLock(text) : NULL;
        if (result == 0) {
            DWORD size = units != NULL ? (DWORD)(wcslen(units) * sizeof(wchar_t)) : 0;
            result = units != NULL && WriteBeside("text.bin", units, size) ? 0 : 6;
        }
        if (units != NULL) {
            GlobalUnlock(text);
        }
        CloseClipboard();
        return result;
    }
    return 7;
}
