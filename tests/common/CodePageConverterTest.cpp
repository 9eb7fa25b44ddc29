// The code page's converters stay open for a thread's whole life: each conversion must still
// start from nothing, whatever the one before left, and threads must not share one.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "common/CodePage.h"

using namespace velmora::codepage;

TEST(CodePageConverter, AFailedConversionLeavesNothingForTheNext) {
    const std::string hyou = "\x95\x5C"; // 表
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(Cp932ToUtf8("ab\x82")); // a lead byte cut off at the end
        EXPECT_EQ(Cp932ToUtf8(hyou), "\xE8\xA1\xA8");
        EXPECT_FALSE(Cp932ToUtf8("\x85\x40")); // unassigned
        EXPECT_EQ(Cp932ToUtf8("A"), "A");
        EXPECT_FALSE(Utf8ToCp932("x\xE8\xA1")); // a character cut off at the end
        EXPECT_EQ(Utf8ToCp932("\xE8\xA1\xA8"), hyou);
        EXPECT_FALSE(Utf8ToCp932("\xED\x95\x9C")); // Hangul
        EXPECT_EQ(Utf8ToCp932("B"), "B");
    }
}

TEST(CodePageConverter, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            // Each thread its own text, so that a shared converter would mix them up.
            const std::string utf8 = std::string(static_cast<size_t>(50 + t * 7), 'a' + t) +
                                     "\xE3\x81\x82\xE8\xA1\xA8" + std::to_string(t);
            const std::string cp932 = std::string(static_cast<size_t>(50 + t * 7), 'a' + t) +
                                      "\x82\xA0\x95\x5C" + std::to_string(t);
            for (int i = 0; i < 2000; ++i) {
                if (Utf8ToCp932(utf8) != cp932 || Cp932ToUtf8(cp932) != utf8) {
                    ++wrong[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
