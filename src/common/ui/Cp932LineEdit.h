#pragma once
// Cp932LineEdit, a one-line edit of a CP932 text of the record. A text the user leaves as it
// was given comes back byte for byte, even where it holds bytes the screen cannot show; an
// edited one comes back converted, or not at all when CP932 cannot hold a character of it.
#include <QLineEdit>
#include <optional>
#include <string>

namespace velmora {

class Cp932LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit Cp932LineEdit(QWidget* parent = nullptr);

    void SetCp932Text(const std::string& text);
    // nullopt when the edited text holds a character CP932 cannot hold.
    std::optional<std::string> Cp932Text() const;

private:
    std::string given_;
    QString shown_;
};

} // namespace velmora
