#include "platform/WineRegistryService.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempFolder.h"

using namespace velmora;

TEST(WineRegistryService, UserRegistryIsReadOnlyWhenItIsAPlainFile) {
    velmora::testing::TempFolder prefix("velmora-prefix");
    auto wine = std::make_shared<WineEnvironment>(prefix.Root());
    WineRegistryService registry(wine);
    prefix.File("user.reg", "WINE REGISTRY Version 2\n\n[Software\\\\ASCII\\\\RPG2000] 1\n"
                            "\"ApplicationPath\"=\"C:\\\\Tool\\\\\"\n");
    RegistryValue value =
        registry.ReadCurrentUserValue("Software\\ASCII\\RPG2000", "ApplicationPath");
    EXPECT_EQ(value.status, RegistryValue::Status::Text);
    EXPECT_EQ(value.text, "C:\\Tool\\");

    // A user.reg that is a FIFO froze the window on RPGツクールで編集.
    std::filesystem::remove(prefix.Path("user.reg"));
    ASSERT_EQ(::mkfifo(prefix.Path("user.reg").c_str(), 0600), 0);
    ::alarm(20); // a read that waits ends the test program here instead of hanging it
    EXPECT_EQ(registry.ReadCurrentUserValue("Software\\ASCII\\RPG2000", "ApplicationPath").status,
              RegistryValue::Status::Missing);
    ::alarm(0);
}
