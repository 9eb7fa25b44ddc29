#pragma once
// Entry fields as the window shows them: cut at their limits (FieldLimits.h) with an ellipsis,
// so that a field of megabytes that an old catalogue holds costs no more to show than a short
// one, and entries named in messages by a short form of their path.
#include <QString>
#include <string>
#include <vector>

namespace velmora {

// Field 0 and field 1 for the list and the status bar.
QString ShownPath(const std::string& path);
QString ShownTitle(const std::string& title);

// An entry in a message: its path, or its title when it has no path, cut to 60 bytes.
QString EntryName(const std::string& path, const std::string& title);

struct NamedEntry {
    std::string path;
    std::string title;
};
// "次の<what>は、パス (4096 バイトまで) かタイトル (1024 バイトまで) が長すぎるため、<done>。"
// (done: "貼り付けませんでした" and the like) and the entries' names, one a line (the first ten,
// and how many more).
QString OverLongEntriesText(const QString& what, const QString& done,
                            const std::vector<NamedEntry>& entries, int more = 0);

} // namespace velmora
