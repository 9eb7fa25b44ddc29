#pragma once
// Texts of the tests in CP932, written in UTF-8 in the test's source. Strict: a text that CP932
// cannot hold fails the test instead of turning into something else.
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "common/CodePage.h"

namespace velmora::testing {

inline std::string Cp932Text(std::string_view utf8) {
    std::optional<std::string> text = codepage::Utf8ToCp932(utf8);
    if (!text) {
        ADD_FAILURE() << "not a CP932 text: " << utf8;
        return std::string();
    }
    return *text;
}

} // namespace velmora::testing
