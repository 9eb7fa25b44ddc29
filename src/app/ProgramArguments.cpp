/*
 * Turns the command line into a ProgramArguments result: either the text and exit status for
 * ending at once, or the absolute paths to search. ReadProgramArguments sets up a short-lived
 * QCoreApplication and the Japanese texts, then hands the arguments to ParseProgramArguments,
 * which does the deciding. A command line that does not parse comes before help, help before the
 * version, and paths are collected when none of these apply.
 */
#include "app/ProgramArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <initializer_list>

#include "about/ProgramVersion.h"

namespace velmora {
namespace {

// The options that QGuiApplication and QApplication take from the command line themselves
// (with a value or without one). They are accepted here so that they do not count as unknown,
// and left in the arguments for the application object.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"sync", false},
};

} // namespace

QString VersionLine() {
    return QStringLiteral("Velmora %1").arg(QString::fromLatin1(ProgramVersion()));
}

ProgramArguments ParseProgramArguments(const QStringList& arguments, const QString& currentFolder) {
    QCommandLineParser parser;
    // Qt's own options are written with one dash (-platform xcb), as X programs take them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("RPGツクール2000 のプロジェクトを整理して起動するプログラムです。\n"
                       "フォルダを指定すると、ウィンドウにドロップしたときと同じように検索して、"
                       "見つかったプロジェクトを選んでいるフォルダに登録します。"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("このヘルプを表示して終了します。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョンを表示して終了します。"));
    parser.addOption(help);
    parser.addOption(version);
    // Each Qt option is declared to the parser under its bare name. One that takes a value needs a
    // value name, or in "-platform xcb" the word xcb would count as a folder to search.
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            option.setValueName(QStringLiteral("value"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("フォルダ"),
        QStringLiteral("検索するフォルダ、または展開してから検索するアーカイブ (zip、lzh、7z)。"
                       "Velmora がすでに起動しているときは、起動している方のウィンドウが前面に"
                       "出て検索します。"),
        QStringLiteral("[フォルダ...]"));

    ProgramArguments result;
    // parse() reports a failure and returns, where process() would end the program itself. The
    // help text follows the error, and since this check is first, an unknown option together with
    // --help still gives status 2.
    if (!parser.parse(arguments)) {
        result.exitNow = true;
        result.exitStatus = 2;
        result.errorOutput = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return result;
    }
    if (parser.isSet(help)) {
        result.exitNow = true;
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.exitNow = true;
        result.output = VersionLine() + QLatin1Char('\n');
        return result;
    }
    const QDir current(currentFolder);
    for (const QString& path : parser.positionalArguments()) {
        // absoluteFilePath of an empty string is the folder itself, so an empty argument would
        // search the whole current folder. Otherwise "games" given in /home/user becomes
        // /home/user/games, and an absolute path stays as it is.
        if (!path.isEmpty()) {
            result.paths << current.absoluteFilePath(path);
        }
    }
    return result;
}

ProgramArguments ReadProgramArguments(int argc, char** argv) {
    QCoreApplication early(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion()));
    // The parser's own words (使い方, オプション, its errors) in Japanese, as the program speaks.
    QTranslator translator;
    // Installed before the parser is made, because its texts are translated as they are built. The
    // translator is declared after the application object and so destroyed before it. If no
    // translation is found, the parser's own words stay in English.
    if (translator.load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
    return ParseProgramArguments(QCoreApplication::arguments(), QDir::currentPath());
}

} // namespace velmora
