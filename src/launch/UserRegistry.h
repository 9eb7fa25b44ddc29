#pragma once
// Reading one value out of a Wine prefix's user.reg, the text file in which Wine keeps the
// current user's registry. The file is another program's: any bytes are taken without
// crashing, and a line that cannot be read is passed over as Wine passes it over.
//
// What is understood: "[key\\path] time" section headers (backslashes doubled, matched without
// regard to ASCII letter case), "name"=... and @=... (the default value), string data with
// Wine's escapes (\\ \" \n and the other C escapes, \xHHHH UTF-16 code units, octal), str(2):
// for expandable text, and hex(1):/hex(2): for text Wine could not write as a string. Every
// other type (dword:, hex:, str(7): ...) is the wrong type for a text read.
#include <string>
#include <string_view>

#include "launch/RegistryValue.h"

namespace velmora {

// keyPath and valueName: CP932, relative to the current user's hive ("Software\ASCII\RPG2000");
// an empty valueName is the key's default value. The text is handed over in CP932, cut at its
// first NUL; a text CP932 cannot hold is Unreadable rather than mangled.
RegistryValue FindUserRegistryValue(std::string_view userReg, const std::string& keyPath,
                                    const std::string& valueName);

} // namespace velmora
