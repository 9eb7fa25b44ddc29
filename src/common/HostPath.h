#pragma once
// Host paths (UTF-8) for the catalogue's CP932 path texts. The plain decoding of a text names
// most folders. Two kinds of names are found among their parent folder's entries instead:
//  - a name holding one of the characters whose CP932 form reads back as another (夢〜物語 is
//    stored with the bytes of 夢～物語, see HostNameToCp932);
//  - a name a catalogue made on Windows spells in another ASCII letter case ("RPG_RT.EXE").
// Every place that turns a stored path into a host path goes through here (the shell, the
// Wine drive mapping, the editor's settings file, the search's start folder), and the search
// stores a name in its one-way form only when this look finds that very folder again.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora::hostpath {

// A folder's entries (host names) with their CP932 forms, worked out once for many looks.
class FolderEntries {
public:
    explicit FolderEntries(std::vector<std::string> names);
    // The entries of an open folder, read through a descriptor of its own so that the
    // caller's reading position is left alone; none when it cannot be read.
    static FolderEntries Read(int folderDescriptor);

    // The entry that a CP932 name stands for:
    //  1. the name's plain decoding, when an entry bears it;
    //  2. else the one entry whose HostNameToCp932 form is those bytes;
    //  3. else the first entry, in byte order, whose form differs from them only in ASCII case.
    // nullopt when none matches, when two entries share the bytes in step 2, or when the name
    // is not valid CP932.
    std::optional<std::string> Match(std::string_view cp932Name) const;
    // The names in byte order.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        std::optional<std::string> form;
    };
    std::vector<Entry> entries_; // in byte order of their names
};

// A folder's entries indexed for many looks, each as FolderEntries::Match finds it but in a
// time that does not grow with the folder: made once when one folder is looked in for many
// names (the presence checks of a catalogue folder whose projects lie side by side).
class FolderIndex {
public:
    explicit FolderIndex(std::vector<std::string> names);
    // As FolderEntries::Match.
    std::optional<std::string> Match(std::string_view cp932Name) const;
    bool Holds(const std::string& name) const { return names_.count(name) != 0; }
    std::size_t Size() const { return names_.size(); }

private:
    std::unordered_set<std::string> names_;
    // By CP932 form; null where two entries share it.
    std::unordered_map<std::string, const std::string*> byForm_;
    // By CP932 form with its ASCII letters in upper case: the first entry in byte order.
    std::unordered_map<std::string, const std::string*> byUpperForm_;
};

// The same look in a folder on disk, given by an open descriptor. The folder is listed only
// when the plain decoding is not there.
std::optional<std::string> FindEntry(int folderDescriptor, std::string_view cp932Name);

// The components of a CP932 path text, split at '/' and, with dosSeparators, '\' (never the
// second byte of a double-byte character); empty ones (repeated separators) are dropped.
std::vector<std::string_view> Components(std::string_view cp932, bool dosSeparators);

// Opens a folder by a host path of any length, following links as open does: a path longer
// than the system takes in one call is opened piece by piece. -1 with errno on failure.
int OpenFolder(const std::string& hostPath);

// A CP932 path in POSIX form, or relative to the current folder, as a host path. A component
// that does not exist under its plain decoding is looked for with FindEntry. From a component
// that is not found either way on, the plain decoding (which names nothing), so that the
// folders before it are still their real selves. nullopt only for a text that is not valid
// CP932.
std::optional<std::string> HostPathOf(std::string_view cp932Path);

// As HostPathOf for a CP932 text below a host folder: the part of a DOS-form path after its
// drive ("\Games\Hero\"). Separators are '/' and, with dosSeparators, '\' (never the second
// byte of a double-byte character). A trailing separator gives a trailing '/'.
std::optional<std::string> HostPathBelow(std::string_view hostFolder, std::string_view cp932Rest,
                                         bool dosSeparators);

// An absolute host path (UTF-8) as it exists on disk when components of it exist only in
// another ASCII letter case (a file name a settings file gives, matched as Windows matches
// it): each missing component becomes the first entry of its folder, in byte order, equal to
// it apart from ASCII case. Unchanged when some component has no such entry, or for a
// relative path.
std::string WithLetterCaseOnDisk(std::string_view hostPath);

// The catalogue text (CP932) of an existing absolute host path: each component in its strict
// form, or in its one-way form when FindEntry in its parent finds that component again.
// nullopt when some component has neither.
std::optional<std::string> CatalogueTextOf(std::string_view hostPath);

} // namespace velmora::hostpath
