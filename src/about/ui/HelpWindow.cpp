/*
 * Reads a help file into document_ and shows it as three lists on the left and a text browser on
 * the right. Load replaces the document and refills the lists; from then on list items, keyword
 * entries and generated links refer to a topic by its position in document_.Topics(), so a
 * position is good only until the next Load. Pages reach the browser through ShowPage, which
 * resets the view state, so a caller records its topic number or contents flag after that call.
 */
#include "about/ui/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Far beyond any help file; a larger file is not ours and is not read into memory.
constexpr qint64 kLargestHelpFile = 16 * 1024 * 1024;
// Scheme of the links built here, which LinkClicked compares against: "help-topic:3" is the fourth
// topic and "help-topic:contents" the contents page.
const QString kTopicScheme = QStringLiteral("help-topic");
// Holds the topic's index on the items of the contents and search lists. Keyword items have none,
// as they are looked up by their text.
constexpr int kTopicIndexRole = Qt::UserRole;
// The topic about the program's files, which ends with where they are on this computer.
constexpr const char* kFilesTopicId = "files";

// The size is passed along, so a zero byte inside the text does not cut it short.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QUrl TopicLink(size_t index) {
    QUrl url;
    url.setScheme(kTopicScheme);
    url.setPath(QString::number(index));
    return url;
}

// Titles are plain text, so a "<" in one must be escaped or it would start a tag. Both places are
// filled by one arg call; with two chained calls a "%2" in the first value would be replaced as
// well.
QString LinkTo(size_t index, const QString& title) {
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(TopicLink(index).toString().toHtmlEscaped(), title.toHtmlEscaped());
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Velmora ヘルプ"));
    // The help stays open beside the program but never keeps it running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(780, 540);
    // Esc closes it, as it closes the program's dialogs.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    closeKey->setContext(Qt::WindowShortcut);
    // Closing only hides the window, since it is not set to delete itself; the loaded document and
    // lists stay in memory.
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    // The widgets below are made without a parent. Adding them to a tab widget, splitter or layout
    // gives them one, and through it the window comes to own them.
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("HelpTabs"));

    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("HelpContents"));
    tabs_->addTab(contents_, QStringLiteral("目次"));

    auto* keywordPage = new QWidget;
    auto* keywordLayout = new QVBoxLayout(keywordPage);
    // Each label names the field its access key leads to; a label without one would show
    // its "(&W)" as it is.
    auto* keywordLabel = new QLabel(QStringLiteral("キーワードを入力してください(&W):"));
    keywordLayout->addWidget(keywordLabel);
    keywordEdit_ = new QLineEdit;
    keywordLabel->setBuddy(keywordEdit_);
    keywordEdit_->setObjectName(QStringLiteral("HelpKeywordEdit"));
    keywordLayout->addWidget(keywordEdit_);
    keywords_ = new QListWidget;
    keywords_->setObjectName(QStringLiteral("HelpKeywords"));
    keywordLayout->addWidget(keywords_);
    tabs_->addTab(keywordPage, QStringLiteral("キーワード"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchLabel = new QLabel(QStringLiteral("検索する語句(&N):"));
    searchLayout->addWidget(searchLabel);
    auto* searchRow = new QHBoxLayout;
    searchEdit_ = new QLineEdit;
    searchLabel->setBuddy(searchEdit_);
    searchEdit_->setObjectName(QStringLiteral("HelpSearchEdit"));
    searchRow->addWidget(searchEdit_);
    auto* searchButton = new QPushButton(QStringLiteral("検索(&S)"));
    searchButton->setObjectName(QStringLiteral("HelpSearchButton"));
    searchRow->addWidget(searchButton);
    searchLayout->addLayout(searchRow);
    searchResults_ = new QListWidget;
    searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
    searchLayout->addWidget(searchResults_);
    tabs_->addTab(searchPage, QStringLiteral("検索"));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are ours to follow: topic links stay in this window, nothing is fetched.
    browser_->setOpenLinks(false);
    // Must be set before the first setHtml: a default style sheet applies only to HTML set after
    // it.
    browser_->document()->setDefaultStyleSheet(
        QStringLiteral("h1 { font-size: large; } h2 { color: #1c4f8a; } kbd { font-weight: bold; } "
                       "table { border-collapse: collapse; } th { background-color: #e8eef6; } "
                       "th, td { padding: 3px 6px; } .note { color: #6a4a00; }"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Extra width goes to the browser when the window grows, while the lists keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 540});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // Shared by the contents and search lists. The "not found" row of a search carries no index,
    // so ok stays false and nothing opens.
    auto showIndexed = [this](QListWidgetItem* item) {
        if (item == nullptr) {
            return;
        }
        bool ok = false;
        size_t index = item->data(kTopicIndexRole).toULongLong(&ok);
        if (ok) {
            ShowTopicAt(index);
        }
    };
    // The click signal serves the mouse and the activated signal the Enter key. Where one action
    // sends both, the same topic is just shown again.
    connect(contents_, &QListWidget::itemClicked, this, showIndexed);
    connect(contents_, &QListWidget::itemActivated, this, showIndexed);
    connect(searchResults_, &QListWidget::itemClicked, this, showIndexed);
    connect(searchResults_, &QListWidget::itemActivated, this, showIndexed);
    connect(keywordEdit_, &QLineEdit::textChanged, this, &HelpWindow::FilterKeywords);
    // Enter takes the row FilterKeywords made current; with no match that is null, which
    // KeywordChosen ignores.
    connect(keywordEdit_, &QLineEdit::returnPressed, this,
            [this] { KeywordChosen(keywords_->currentItem()); });
    connect(keywords_, &QListWidget::itemClicked, this, &HelpWindow::KeywordChosen);
    connect(keywords_, &QListWidget::itemActivated, this, &HelpWindow::KeywordChosen);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    connect(searchButton, &QPushButton::clicked, this, &HelpWindow::RunSearch);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::LinkClicked);
}

// When the load fails, the message Load has put in the browser stays in view beside the emptied
// lists.
void HelpWindow::ShowFinder(const QString& helpFile) {
    if (Load(helpFile)) {
        ShowContentsPage();
    }
    tabs_->setCurrentWidget(contents_);
    BringToFront();
}

void HelpWindow::ShowTopic(const QString& helpFile, int topic) {
    if (Load(helpFile)) {
        const HelpTopic* found = document_.FindNumber(topic);
        if (found == nullptr) {
            ShowMessage(QStringLiteral("トピック %1 はヘルプファイルにありません。").arg(topic));
        } else {
            // Turns the pointer into an index, which works only while FindNumber returns an
            // element of this same vector.
            ShowTopicAt(static_cast<size_t>(found - document_.Topics().data()));
        }
    }
    BringToFront();
}

QString HelpWindow::CurrentText() const {
    return browser_->toPlainText();
}

// The old document goes first, so a failed load leaves no stale topics behind, and ShowMessage,
// finding none, leaves out its link to the contents.
bool HelpWindow::Load(const QString& helpFile) {
    helpFile_ = helpFile;
    document_ = HelpDocument();
    keywordTopics_.clear();
    QString shown = QDir::toNativeSeparators(helpFile);
    bool loaded = false;
    if (helpFile.isEmpty()) {
        ShowMessage(QStringLiteral("ヘルプファイルが指定されていません。"));
    } else if (!QFileInfo(helpFile).isFile()) {
        ShowMessage(QStringLiteral("ヘルプファイル %1 が見つかりません。").arg(shown));
    } else {
        QFile file(helpFile);
        if (file.size() > kLargestHelpFile || !file.open(QIODevice::ReadOnly)) {
            ShowMessage(QStringLiteral("ヘルプファイル %1 を読み込めません。").arg(shown));
        } else {
            // Asking for one byte above the limit catches a file that has grown since the size
            // check, without reading all of it.
            QByteArray bytes = file.read(kLargestHelpFile + 1);
            if (bytes.size() > kLargestHelpFile) {
                ShowMessage(QStringLiteral("ヘルプファイル %1 を読み込めません。").arg(shown));
            } else {
                // The view is valid only while bytes lives; the topics keep strings of their own.
                document_ = HelpDocument::Parse(
                    std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
                if (document_.Topics().empty()) {
                    ShowMessage(
                        QStringLiteral("ヘルプファイル %1 にトピックがありません。").arg(shown));
                } else {
                    loaded = true;
                }
            }
        }
    }
    // Done after a failure too: the lists are emptied, and without a title the window goes back to
    // its default one.
    QString title = FromUtf8(document_.Title());
    setWindowTitle(title.isEmpty() ? QStringLiteral("Velmora ヘルプ") : title);
    FillLists();
    return loaded;
}

// Expects keywordTopics_ to be empty, as Load leaves it; a second run without that would enter
// each index twice.
void HelpWindow::FillLists() {
    contents_->clear();
    keywords_->clear();
    searchResults_->clear();
    const std::vector<HelpTopic>& topics = document_.Topics();
    for (size_t i = 0; i < topics.size(); ++i) {
        // The item appends itself to the list, so its row equals the topic's index. ShowTopicAt
        // relies on this when it sets the current row.
        auto* item = new QListWidgetItem(FromUtf8(topics[i].title), contents_);
        item->setData(kTopicIndexRole, QVariant::fromValue<qulonglong>(i));
        for (const std::string& keyword : topics[i].keywords) {
            // Topics sharing a keyword gather under one entry in file order: a word in topics 2
            // and 5 gives {2, 5}.
            keywordTopics_[FromUtf8(keyword)].push_back(i);
        }
    }
    for (const auto& [keyword, indexes] : keywordTopics_) {
        keywords_->addItem(keyword);
    }
    // Text typed earlier stays in the field across a reload, so the new list has to be filtered by
    // it at once.
    FilterKeywords(keywordEdit_->text());
}

void HelpWindow::ShowContentsPage() {
    QString html = QStringLiteral("<h1>%1</h1><p>見たい項目をクリックしてください。</p><ul>")
                       .arg(QStringLiteral("目次"));
    const std::vector<HelpTopic>& topics = document_.Topics();
    for (size_t i = 0; i < topics.size(); ++i) {
        html +=
            QStringLiteral("<li>") + LinkTo(i, FromUtf8(topics[i].title)) + QStringLiteral("</li>");
    }
    html += QStringLiteral("</ul>") + FilesNoteHtml();
    ShowPage(html);
    showingContents_ = true;
    contents_->clearSelection();
}

void HelpWindow::ShowTopicAt(size_t index) {
    const std::vector<HelpTopic>& topics = document_.Topics();
    // The index may come from a link's text, such as "help-topic:999", so one past the end is
    // ignored.
    if (index >= topics.size()) {
        return;
    }
    QString body = FromUtf8(topics[index].body);
    if (topics[index].id == kFilesTopicId) {
        body += FilesNoteHtml();
    }
    ShowPage(body);
    currentNumber_ = topics[index].number;
    // Keeps the contents list in step with links, keywords and searches. Setting the row sends
    // neither of the signals connected to showIndexed, so this does not call back.
    contents_->setCurrentRow(static_cast<int>(index));
}

QString HelpWindow::FilesNoteHtml() const {
    if (filesNote_.isEmpty()) {
        return {};
    }
    // Escaping comes before the line breaks are put in; the other way round the break tags would
    // show as text.
    return QStringLiteral("<p class=\"note\">%1</p>")
        .arg(filesNote_.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

void HelpWindow::ShowMessage(const QString& message) {
    QString html = QStringLiteral("<h2>Velmora ヘルプ</h2><p>%1</p>").arg(message.toHtmlEscaped());
    if (!document_.Topics().empty()) {
        html +=
            QStringLiteral("<p><a href=\"%1:contents\">目次を表示する</a></p>").arg(kTopicScheme);
    }
    ShowPage(html);
}

void HelpWindow::ShowPage(const QString& html) {
    browser_->setHtml(html);
    currentNumber_ = -1;
    showingContents_ = false;
}

// Hides keywords that do not contain the text and picks the row Enter will open, preferring one
// that starts with it. With "reset" and "settings", typing "set" keeps both and selects
// "settings"; typing "ese" leaves only "reset", which the second loop then selects. With no match
// the current row is cleared.
void HelpWindow::FilterKeywords(const QString& text) {
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < keywords_->count(); ++row) {
        QListWidgetItem* item = keywords_->item(row);
        bool matches = text.isEmpty() || item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!matches);
        if (matches && first == nullptr &&
            (text.isEmpty() || item->text().startsWith(text, Qt::CaseInsensitive))) {
            first = item;
        }
    }
    if (first == nullptr) {
        for (int row = 0; row < keywords_->count() && first == nullptr; ++row) {
            if (!keywords_->item(row)->isHidden()) {
                first = keywords_->item(row);
            }
        }
    }
    keywords_->setCurrentItem(first);
}

// A keyword with one topic opens it directly; one with several gets a page of links to choose
// from.
void HelpWindow::KeywordChosen(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    auto found = keywordTopics_.find(item->text());
    if (found == keywordTopics_.end() || found->second.empty()) {
        return;
    }
    const std::vector<size_t>& indexes = found->second;
    if (indexes.size() == 1) {
        ShowTopicAt(indexes.front());
        return;
    }
    QString html =
        QStringLiteral("<h2>「%1」のトピック</h2><ul>").arg(item->text().toHtmlEscaped());
    for (size_t index : indexes) {
        // No range check is needed: the map is cleared and refilled along with the document in
        // Load.
        html += QStringLiteral("<li>") + LinkTo(index, FromUtf8(document_.Topics()[index].title)) +
                QStringLiteral("</li>");
    }
    html += QStringLiteral("</ul>");
    ShowPage(html);
}

void HelpWindow::RunSearch() {
    searchResults_->clear();
    // simplified() turns every kind of white space, the full-width Japanese blank included, into a
    // single plain blank, so either kind separates terms.
    const QStringList terms =
        searchEdit_->text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (terms.isEmpty()) {
        return;
    }
    const std::vector<HelpTopic>& topics = document_.Topics();
    for (size_t i = 0; i < topics.size(); ++i) {
        QString text = FromUtf8(topics[i].plainText);
        // A topic is a hit when its title and body together contain every term, in any order and
        // ignoring case.
        bool all = true;
        for (const QString& term : terms) {
            if (!text.contains(term, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all) {
            auto* item = new QListWidgetItem(FromUtf8(topics[i].title), searchResults_);
            item->setData(kTopicIndexRole, QVariant::fromValue<qulonglong>(i));
        }
    }
    if (searchResults_->count() == 0) {
        auto* item = new QListWidgetItem(QStringLiteral("見つかりませんでした。"), searchResults_);
        // Without flags the row cannot be selected or activated like a result.
        item->setFlags(Qt::NoItemFlags);
    }
}

// Follows topic links and "#id" links within the loaded document; any other link, a web address
// for example, does nothing.
void HelpWindow::LinkClicked(const QUrl& url) {
    if (url.scheme() == kTopicScheme) {
        if (url.path() == QLatin1String("contents")) {
            ShowContentsPage();
            tabs_->setCurrentWidget(contents_);
            return;
        }
        bool ok = false;
        qulonglong index = url.path().toULongLong(&ok);
        if (ok) {
            ShowTopicAt(static_cast<size_t>(index));
        }
        return;
    }
    // Links written in the help file: "#id" names another topic.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        const HelpTopic* topic = document_.FindId(url.fragment().toStdString());
        if (topic != nullptr) {
            ShowTopicAt(static_cast<size_t>(topic - document_.Topics().data()));
        }
    }
}

void HelpWindow::BringToFront() {
    // A plain show() would leave a minimized window minimized.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

} // namespace velmora
