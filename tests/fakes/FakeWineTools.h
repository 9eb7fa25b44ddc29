#pragma once
// A recording WineTools and FontCatalog for the window tests. The fake Wine keeps the prefix's
// font replacements in memory: an export shows them as Wine's registry tool writes them, an
// import of a registry file sets the values it holds. Making a prefix writes its registry
// files, so that the prefix is there afterwards. Each operation can be scripted to fail, or to
// hang until it is stopped. Called from worker threads: everything goes through one lock.
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/FontCatalog.h"
#include "platform/WineTools.h"

namespace velmora {

struct WineToolCall {
    std::string operation; // "version", "makePrefix", "export", "import", "probe", "program"
    std::string prefix;
    std::vector<std::string> arguments; // the key, the probe's arguments, the program and its
    bool win32 = false;
};

class FakeWineTools : public WineTools {
public:
    ToolRun Version(const WineEnvironment& wine, std::stop_token stop) override;
    ToolRun MakePrefix(const WineEnvironment& wine, bool win32, std::stop_token stop) override;
    ToolRun ExportKey(const WineEnvironment& wine, const std::string& key,
                      std::stop_token stop) override;
    ToolRun Import(const WineEnvironment& wine, const std::string& text,
                   std::stop_token stop) override;
    ToolRun RunProbe(const WineEnvironment& wine, const std::string& probe,
                     const std::vector<std::string>& arguments, std::stop_token stop) override;
    ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::stop_token stop) override;

    std::vector<WineToolCall> Calls();
    std::vector<std::string> Operations();
    // The replacements the fake prefix holds now (name -> family).
    std::map<std::string, std::string> Replacements();

    // Set before the work starts.
    std::map<std::string, std::string> replacements;
    // Operation -> the run it answers with instead of doing its work.
    std::map<std::string, ToolRun> scripted;
    // Operations that wait until they are stopped (and then answer Stopped).
    std::vector<std::string> hanging;
    std::string version = "wine-8.0 (Debian 8.0~repack-4)";
    std::string probeReport; // what the probe prints
    std::string programOutput = "EasyRPG Player 0.8";

private:
    std::optional<ToolRun> Begin(const std::string& operation, const WineEnvironment* wine,
                                 std::vector<std::string> arguments, std::stop_token& stop,
                                 bool win32 = false);
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<WineToolCall> calls_;
};

class FakeFontCatalog : public FontCatalog {
public:
    std::vector<std::vector<std::string>> JapaneseFamilies() override {
        std::lock_guard lock(mutex_);
        ++asked;
        return families;
    }
    std::vector<std::vector<std::string>> families = {{"IPAGothic", "IPAゴシック"},
                                                      {"IPAPGothic", "IPA Pゴシック"},
                                                      {"IPAMincho", "IPA明朝"},
                                                      {"IPAPMincho", "IPA P明朝"}};
    int asked = 0;

private:
    std::mutex mutex_;
};

} // namespace velmora
