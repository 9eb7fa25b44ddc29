#pragma once
// One topic of the help file: a section with an id, an optional context number and its text.
#include <string>
#include <vector>

namespace velmora {

struct HelpTopic {
    std::string id;        // the section's id; "topic-N" when a numbered section has none
    int number = -1;       // the context number the windows ask for; -1 for an unnumbered topic
    std::string title;     // the heading's text (UTF-8, tags removed, entities decoded)
    std::string body;      // the section's inner HTML, as written in the file
    std::string plainText; // title and body as text, for the text search
    std::vector<std::string> keywords; // index entries of the topic
};

} // namespace velmora
