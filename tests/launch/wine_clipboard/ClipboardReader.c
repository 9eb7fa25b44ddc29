/* A Windows program that reads what another program copied: the block of the registered
 * clipboard format "Velmora ItemData", byte for byte as the clipboard holds it, into item.bin
 * beside itself, and the Unicode text (UTF-16, without its terminating NUL) into text.bin.
 * It tries for up to 30 seconds, until the format is offered and its data arrive. */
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
    /* Until the format is offered and its data arrives; Wine fetches it from the owner. */
    int result = 7;
    for (int tries = 0; tries < 300 && result != 0; ++tries) {
        if (tries > 0) {
            Sleep(100);
        }
        if (!IsClipboardFormatAvailable(format) || !OpenClipboard(NULL)) {
            continue;
        }
        result = 4;
        HANDLE block = GetClipboardData(format);
        void* data = block != NULL ? GlobalLock(block) : NULL;
        if (data != NULL) {
            result = WriteBeside("item.bin", data, (DWORD)GlobalSize(block)) ? 0 : 5;
            GlobalUnlock(block);
        }
        HANDLE text = result == 0 ? GetClipboardData(CF_UNICODETEXT) : NULL;
        const wchar_t* units = text != NULL ? (const wchar_t*)GlobalLock(text) : NULL;
        if (result == 0) {
            DWORD size = units != NULL ? (DWORD)(wcslen(units) * sizeof(wchar_t)) : 0;
            result = units != NULL && WriteBeside("text.bin", units, size) ? 0 : 6;
        }
        if (units != NULL) {
            GlobalUnlock(text);
        }
        CloseClipboard();
    }
    return result;
}
