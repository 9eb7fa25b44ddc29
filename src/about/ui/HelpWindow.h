#pragma once
// The help viewer: a top-level window that reads the help file and shows its contents, its
// keyword index and a text search beside the topic in view. Every open reads the file anew,
// so a missing or damaged file is told in the window itself and never stops the program.
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "about/HelpDocument.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace velmora {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // A note about this computer (where the catalogue and settings files are), shown on the
    // contents page and at the end of the topic about the files. Plain text.
    void SetFilesNote(const QString& note) { filesNote_ = note; }

    // The topic finder: the contents page, with the contents list in front.
    void ShowFinder(const QString& helpFile);
    // Topic `topic` of the help file, or a message when the file or the topic is missing.
    void ShowTopic(const QString& helpFile, int topic);

    // What the window shows: the number of the topic in view (-1 for an unnumbered topic, the
    // contents page or a message), and whether it is the contents page.
    int CurrentTopicNumber() const { return currentNumber_; }
    bool ShowingContents() const { return showingContents_; }
    QString CurrentText() const;

private:
    // Reads the file; false (with the message shown) when it cannot be read.
    bool Load(const QString& helpFile);
    void ShowContentsPage();
    void ShowTopicAt(size_t index);
    void ShowMessage(const QString& message);
    void ShowPage(const QString& html);
    void FillLists();
    void FilterKeywords(const QString& text);
    void KeywordChosen(QListWidgetItem* item);
    void RunSearch();
    void LinkClicked(const QUrl& url);
    void BringToFront();

    QString FilesNoteHtml() const;

    HelpDocument document_;
    QString helpFile_;
    QString filesNote_;
    int currentNumber_ = -1;
    bool showingContents_ = false;
    // keyword -> indexes into document_.Topics()
    std::map<QString, std::vector<size_t>> keywordTopics_;

    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* keywordEdit_;
    QListWidget* keywords_;
    QLineEdit* searchEdit_;
    QListWidget* searchResults_;
    QTextBrowser* browser_;
};

} // namespace velmora
