#pragma once
// TVersionForm, the About box "バージョン情報": the program's icon, name, version, notice and web
// address. A click on the address opens the project's page and closes the box; OK and Enter only
// close.
#include <QDialog>

class QLabel;
class QPushButton;

namespace velmora {

struct Services;

class TVersionForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultClosed = 1;

    explicit TVersionForm(Services& services, QWidget* parent = nullptr);

    void Lab_UrlClick();

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Lab_ver;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Lab_Url;
    QPushButton* Button1;

    static const char* const kShownAddress;
    static const char* const kOpenedPage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Services& services_;
};

} // namespace velmora
