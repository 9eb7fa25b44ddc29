#include "search/FoldedPathSet.h"

#include "common/CodePage.h"

namespace velmora {

std::string FoldedPathSet::Fold(std::string_view path) {
    std::string folded(path);
    for (size_t i = 0; i < folded.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(folded[i]);
        if (codepage::IsLeadByte(byte)) {
            ++i; // the trail byte belongs to the character and stays as it is
        } else if (byte >= 'a' && byte <= 'z') {
            folded[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return folded;
}

} // namespace velmora
