/* A stand-in for the RPG Maker 2000 runtime (RPG_RT.exe) and, built with
 * RECORD_EDITOR_SETTINGS, for the editor (RPG2000.exe). It writes what it was started with to
 * record.txt beside itself: its command line, working folder and ANSI code page, and for the
 * editor the project keys of the RPG2000.ini in its own folder. All texts in the ANSI code
 * page, as the real programs see them. Built with FAIL_AT_ONCE it is a runtime that cannot
 * start: it says why on its error output and ends with status 3. Built with
 * RECORD_ENVIRONMENT it also records XMODIFIERS as the program gets it ("(unset)" when it has
 * none), which decides whether an input method takes the keys. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Index just past the last backslash, stepping over double-byte characters. */
static size_t FolderLength(const char* path) {
    size_t end = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        if (IsDBCSLeadByte((BYTE)path[i]) && path[i + 1] != '\0') {
            ++i;
        } else if (path[i] == '\\') {
            end = i + 1;
        }
    }
    return end;
}

int main(void) {
#ifdef FAIL_AT_ONCE
    fprintf(stderr, "RPG_RT: the run-time package was not found\n");
    return 3;
#endif
    char folder[MAX_PATH * 2];
    DWORD length = GetModuleFileNameA(NULL, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    folder[FolderLength(folder)] = '\0';

    char workingFolder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, workingFolder);

    char text[8192];
    int used = snprintf(text, sizeof text, "cmd=%s\ncwd=%s\nacp=%u\n", GetCommandLineA(),
                        workingFolder, GetACP());
#ifdef RECORD_ENVIRONMENT
    char modifiers[512];
    SetLastError(ERROR_SUCCESS);
    DWORD modifiersLength = GetEnvironmentVariableA("XMODIFIERS", modifiers, sizeof modifiers);
    if (modifiersLength == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        strcpy(modifiers, "(unset)");
    } else if (modifiersLength >= sizeof modifiers) {
        modifiers[0] = '\0';
    }
    used += snprintf(text + used, sizeof text - used, "xmodifiers=%s\n", modifiers);
#endif
#ifdef RECORD_EDITOR_SETTINGS
    char ini[MAX_PATH * 2];
    char basePath[1024];
    char projectFolder[1024];
    snprintf(ini, sizeof ini, "%sRPG2000.ini", folder);
    GetPrivateProfileStringA("RPG2000", "ProjectBasePath", "", basePath, sizeof basePath, ini);
    GetPrivateProfileStringA("RPG2000", "OpenedProjectFolder", "", projectFolder,
                             sizeof projectFolder, ini);
    used +=
        snprintf(text + used, sizeof text - used, "base=%s\nfolder=%s\n", basePath, projectFolder);
#endif

    /* Written under another name and renamed, so that a reader never sees half a record. */
    char partial[MAX_PATH * 2];
    char record[MAX_PATH * 2];
    snprintf(partial, sizeof partial, "%srecord.tmp", folder);
    snprintf(record, sizeof record, "%srecord.txt", folder);
    HANDLE file = CreateFileA(partial, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, text, (DWORD)used, &written, NULL);
    CloseHandle(file);
    return MoveFileExA(partial, record, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
