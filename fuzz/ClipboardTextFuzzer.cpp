// Pasted private clipboard blocks come from whatever program owns the clipboard.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/ClipboardText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view block(reinterpret_cast<const char*>(data), size);
    std::vector<velmora::PastedEntry> entries = velmora::ParseItemDataBlock(block);
    // Pasted lines hold no line end and no NUL, and a title no 0x1C, so copying the entries
    // again and pasting that must give back exactly the same entries.
    std::vector<velmora::TCustomItem> items(entries.size());
    std::vector<const velmora::TCustomItem*> rows;
    for (size_t i = 0; i < entries.size(); ++i) {
        items[i].SetField(0, entries[i].path);
        items[i].SetField(1, entries[i].title);
        rows.push_back(&items[i]);
    }
    std::string copied = velmora::BuildItemDataBlock(rows);
    if (copied.empty() || copied.back() != '\0' || velmora::ParseItemDataBlock(copied) != entries) {
        __builtin_trap();
    }
    return 0;
}
