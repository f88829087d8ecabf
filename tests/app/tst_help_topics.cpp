/*
 * Checks which help file and caption belong to a panel and send mode, how a help file is read, and
 * where the help folder lies. The table in topics_data feeds topics, which looks at names alone
 * and opens no file. The two later tests build real folders and read through readHelpText, so they
 * depend on AppPaths keeping the records' folder apart from the help folder.
 */
#include "app/help_topics.h"
#include "store/app_paths.h"
#include "store/text_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using namespace caption::app;

class HelpTopicsTest : public QObject
{
    Q_OBJECT

private slots:
    void topics_data();
    void topics();
    void readingHelpFiles();
    void helpBelongsToTheProgram();
};

void HelpTopicsTest::topics_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    // Every row of the table, each file and caption written out.
    QTest::newRow("scroll parameters") << 1 << 0 << "edit_gdcs_readme.txt"
                                       << "使用帮助---设置滚动参数";
    QTest::newRow("static pictures") << 2 << 0 << "edit_jztw_readme.txt"
                                     << "使用帮助---编辑静止图文及台标";
    // Mode 7 has a topic of its own further down, so this row shows that a panel other than 0
    // decides alone and the send mode is ignored.
    QTest::newRow("shortcut panel, any mode") << 3 << 7 << "edit_zhkj_readme.txt"
                                              << "使用帮助---编辑组合滚动快捷";
    QTest::newRow("picture messages") << 4 << 2 << "edit_dx_readme.txt"
                                      << "使用帮助---编辑滚动图文短信";
    // With panel 0 the mode picks the topic. Modes 0 and 1 share one file but differ in caption,
    // as do 2 and 3, and 8 and 9, so comparing files alone would miss a mix-up within a pair.
    QTest::newRow("mode 0") << 0 << 0 << "gd_nzzk_readme.txt"
                            << "使用帮助---滚动—内置大号字库";
    QTest::newRow("mode 1") << 0 << 1 << "gd_nzzk_readme.txt"
                            << "使用帮助---滚动—内置小号字库";
    QTest::newRow("mode 2") << 0 << 2 << "fstwdx_readme.txt"
                            << "使用帮助---滚动—大号图文短信";
    QTest::newRow("mode 3") << 0 << 3 << "fstwdx_readme.txt"
                            << "使用帮助---滚动—小号图文短信";
    QTest::newRow("mode 4") << 0 << 4 << "fszhkj_readme.txt"
                            << "使用帮助---滚动—组合快捷信息";
    QTest::newRow("mode 5") << 0 << 5 << "dytp_readme.txt"
                            << "使用帮助---静止—调用预存图片";
    QTest::newRow("mode 6") << 0 << 6 << "jz_user_char_readme.txt"
                            << "使用帮助---静止—自定义字体";
    QTest::newRow("mode 7") << 0 << 7 << "jz_ls_tp_readme.txt"
                            << "使用帮助---静止—临时图片";
    QTest::newRow("mode 8") << 0 << 8 << "jz_nzzk_readme.txt"
                            << "使用帮助---静止—内置大号字库";
    QTest::newRow("mode 9") << 0 << 9 << "jz_nzzk_readme.txt"
                            << "使用帮助---静止—内置小号字库";
}

void HelpTopicsTest::topics()
{
    QFETCH(int, panel);
    QFETCH(int, mode);
    QFETCH(QString, file);
    QFETCH(QString, caption);
    const HelpTopic topic = panelHelpTopic(PanelId(panel), publish::SendMode(mode));
    QCOMPARE(topic.file, file);
    QCOMPARE(helpCaption(topic), caption);
    // These two topics take neither panel nor mode, so the same answers are expected whatever row
    // is running.
    QCOMPARE(addressBookHelpTopic().file, QStringLiteral("edit_addr_readme.txt"));
    QCOMPARE(helpCaption(addressBookHelpTopic()), QStringLiteral("使用帮助---编辑设备地址"));
    QCOMPARE(otherFunctionsHelpTopic().file, QStringLiteral("other_readme.txt"));
    QCOMPARE(helpCaption(otherFunctionsHelpTopic()), QStringLiteral("使用帮助---其他功能"));
}

void HelpTopicsTest::readingHelpFiles()
{
    QTemporaryDir dir;
    // The second argument names the help folder, which does not exist yet; the first read below
    // relies on that.
    const store::AppPaths paths(dir.path(), dir.filePath("help"));
    const HelpTopic topic = addressBookHelpTopic();
    QCOMPARE(readHelpText(paths, topic), QStringLiteral("帮助文件未找到"));
    QVERIFY(QDir(dir.path()).mkpath("help"));
    QVERIFY(store::writeText(paths.helpFolder() + "/" + topic.file, "一\r\n二\r\n三\r\n"));
    // The line breaks between lines stay CR LF while the one that ends the text is dropped: three
    // terminated lines come back with two breaks.
    QCOMPARE(readHelpText(paths, topic), QStringLiteral("一\r\n二\r\n三"));
    // An empty file must give an empty text, not the notice for a missing one.
    QVERIFY(store::writeText(paths.helpFolder() + "/" + topic.file, ""));
    QCOMPARE(readHelpText(paths, topic), QString());
}

void HelpTopicsTest::helpBelongsToTheProgram()
{
    // The records in a data folder elsewhere, the help texts beside the program.
    QTemporaryDir data;
    // The first argument stands for the program's name, as in a real argument list.
    const store::AppPaths paths =
        store::AppPaths::fromArguments({"console", "--data-dir", data.path()});
    QCOMPARE(paths.programFolder(), QDir(data.path()).absolutePath());
    QCOMPARE(paths.helpFolder(), QCoreApplication::applicationDirPath() + "/help");
    const QString text = readHelpText(paths, otherFunctionsHelpTopic());
    // This needs the help texts to lie in a help folder beside the test's own executable.
    QVERIFY(text != QStringLiteral("帮助文件未找到"));
    QVERIFY(!text.isEmpty());
    QVERIFY(!QDir(data.path()).exists("help"));
}

// No widget is made here, so a QCoreApplication is enough; applicationDirPath still needs that
// application object.
QTEST_GUILESS_MAIN(HelpTopicsTest)
#include "tst_help_topics.moc"
