#pragma once
// The game title of a found project, read from its "RPG_RT.ini" (Shift_JIS, kept as it is;
// a title that newer tools wrote in UTF-8 is made CP932 when CP932 holds it: TitleAsCp932).
#include <string>

namespace velmora {

// "タイトルがありません": the title file has no GameTitle line.
extern const char* const kNoTitleText;
// "設定ファイルがありません": the folder has no title file (or it cannot be read).
extern const char* const kNoSettingsFileText;

// hostFolder: the project folder as the host names it, with or without a trailing '/'.
// The file is read as lines ending at CR LF, CR or LF, up to its first NUL byte; the first
// line whose part before its first '=' is "GameTitle" in any letter case gives everything
// after that '=' (nothing trimmed), with 〓 in place of each byte that the catalogue cannot
// hold in a field (CanTransferField). Only as much of the file is read as the answer needs, and
// never more than a few MiB.
std::string ReadProjectTitle(const std::string& hostFolder);

} // namespace velmora
