#pragma once
// The help file "Velmora.hlp": a UTF-8 HTML document whose <section> elements are the topics.
// A section may carry data-topic="N" (the context number the dialogs open) and
// data-keywords="a,b" (its index entries); its first <h2> is its title. The reader takes any
// bytes: a damaged file gives the topics that can still be told apart, never a failure.
#include <string>
#include <string_view>
#include <vector>

#include "about/HelpTopic.h"

namespace velmora {

class HelpDocument {
public:
    static HelpDocument Parse(std::string_view html);

    const std::string& Title() const { return title_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    // The first topic with that number or id, or nullptr.
    const HelpTopic* FindNumber(int number) const;
    const HelpTopic* FindId(std::string_view id) const;

    // Text of an HTML fragment: tags dropped, character references decoded, runs of white
    // space made one blank, and the ends trimmed.
    static std::string PlainText(std::string_view html);

private:
    std::string title_;
    std::vector<HelpTopic> topics_;
};

} // namespace velmora
