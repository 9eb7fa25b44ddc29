/*
 * Folds a path's letter case.
 */
#include "search/FoldedPathSet.h"

#include "common/AsciiCase.h"
#include "common/CodePage.h"

namespace velmora {

std::string FoldedPathSet::Fold(std::string_view path) {
    // A CP932 trail byte can equal an ASCII letter.
    return asciicase::UpperCp932(path);
}

} // namespace velmora
