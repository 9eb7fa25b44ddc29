#pragma once
// The box of a failure whose reason is a program's output: the message, the lines that tell
// why in a box that scrolls, and the whole text kept behind 詳細.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velmora {

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    ReportDialog(const QString& text, const QString& caption, const QString& lines,
                 const QString& details, QWidget* owner = nullptr);

private:
    QPlainTextEdit* lines_;
    QPlainTextEdit* details_;
    QPushButton* detailsButton_;
};

} // namespace velmora
