#pragma once
// Path texts of the catalogue, in CP932. Two forms are told apart by the text alone:
//  - DOS form ("C:\Games\Hero\", "\\server\share\"): separators '\' and ':'.
//  - POSIX form ("/home/user/Hero/"): separator '/'; '\' is an ordinary character.
// A text in neither form (a relative name) follows the DOS rules, as catalogues made on
// Windows do. Scanning steps over double-byte characters, so the second byte of a character
// such as 表 (0x95 0x5C) is never taken for a separator.
#include <string>
#include <string_view>

namespace velmora::pathtext {

bool IsDosForm(std::string_view path);
bool IsPosixForm(std::string_view path);
// A path that names the same place from any current folder: POSIX form, a UNC path, or a
// drive letter followed by ":\" ("C:Games\" is relative to drive C's current folder).
bool IsAbsolute(std::string_view path);

// The separator appended by WithTrailingSeparator: '/' for POSIX form, '\' otherwise.
char SeparatorFor(std::string_view path);

// Index of the last separator ('\' or ':' in DOS form, '/' in POSIX form), or npos.
std::string::size_type LastSeparator(std::string_view path);

// Everything up to and including the last separator; empty when there is none.
std::string FolderPart(std::string_view path);

// True when the last character is the form's directory separator ('\' or '/').
bool EndsInSeparator(std::string_view path);

// The path with its form's separator appended when it does not end in one.
std::string WithTrailingSeparator(std::string_view path);

// The path without one trailing separator, when it has one.
std::string WithoutTrailingSeparator(std::string_view path);

// Splits a project folder path as the editor needs it: the folder that holds the project
// (ending in a separator) and the project folder's own name.
//   C:\Games\Hero\ -> C:\Games\ + Hero      D:\Hero\ -> D:\ + Hero      D:\ -> D:\ + ""
//   /games/Hero/   -> /games/  + Hero       /Hero/   -> /    + Hero      /   -> /   + ""
struct BaseAndName {
    std::string basePath;
    std::string folderName;
};
BaseAndName SplitBaseAndName(std::string_view projectPath);

} // namespace velmora::pathtext
