/*
 * Measures the real windows with the console's font and reports controls that overlap, stick out
 * of their parent or hold a text too large for them. layoutFaults walks the visible widgets from a
 * top window downwards and calls textFaults for each one it meets. The tests bring a window into a
 * given state, collect the fault lines as strings and hand them to REPORT_LAYOUT_FAULTS, which
 * prints them all before failing. initTestCase sets the look first, since the measurements mean
 * nothing in another font.
 */
#include "app/console_look.h"
#include "app/main_window.h"
#include "app/secondary_window.h"
#include "line_fixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace caption;

namespace {

// Controls are checked as a whole; what lies inside them is their own business.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLabel *>(w);
}

// A bare frame with nothing inside: a border or a joining line drawn around or between
// controls, which may lie over what it surrounds.
bool isDecoration(const QWidget *w)
{
    // The meta-object is compared exactly because a cast would also accept subclasses: QLabel is a
    // QFrame too, and a label must never pass as a border.
    return w->metaObject() == &QFrame::staticMetaObject && w->children().isEmpty();
}

// Gives a fault line something to find the widget by: the object name, else the quoted text of a
// label or button, else the class name.
QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (const auto *label = qobject_cast<const QLabel *>(w))
            name = QLatin1Char('"') + label->text() + QLatin1Char('"');
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            name = QLatin1Char('"') + button->text() + QLatin1Char('"');
        else
            name = QString::fromLatin1(w->metaObject()->className());
    }
    return name;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QSize textSize(const QFontMetrics &metrics, const QString &text)
{
    // The large rectangle keeps the text from being wrapped or cut. The width returned is the
    // advance of the first line, the height that of the whole block, so "ab\ncd" gives the width
    // of "ab" and two lines of height.
    const QRect box = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
    return {metrics.horizontalAdvance(text.split(QLatin1Char('\n')).first()), box.height()};
}

// What does not fit in one control: its texts against its contents rectangle.
QStringList textFaults(const QWidget *w)
{
    QStringList faults;
    const QFontMetrics metrics = w->fontMetrics();
    // Adds a fault to the list when either dimension is too small; an exact fit passes. The
    // callers add their own allowance to need beforehand.
    const auto fits = [&](const QString &text, const QSize &need, const QSize &room) {
        if (need.width() > room.width() || need.height() > room.height())
            faults << QStringLiteral("%1: \"%2\" needs %3×%4, has %5×%6")
                          .arg(nameOf(w), text)
                          .arg(need.width())
                          .arg(need.height())
                          .arg(room.width())
                          .arg(room.height());
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || label->wordWrap())
            return faults;
        // Label texts here may break lines with CR LF; without the CR the measurement sees plain
        // line feeds. The fault line still quotes the text as it was set.
        const QString text = QString(label->text()).remove(QLatin1Char('\r'));
        // contentsRect leaves out the frame but not the label's margin, so the margin is charged
        // on both sides. An unset indent is -1 and must not reduce the need: margin 3 with indent
        // -1 gives 6.
        const int inset = 2 * label->margin() + qMax(0, label->indent());
        fits(label->text(), textSize(metrics, text) + QSize(inset, 0),
             label->contentsRect().size());
    } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        // The text beside the indicator, as the style lays it out.
        const auto *button = static_cast<const QAbstractButton *>(w);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<const QCheckBox *>(w);
        // The style subtracts the indicator and its gap, so the room compared is what is left for
        // the text, not the width of the whole button.
        const QRect contents = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
        fits(button->text(), textSize(metrics, button->text()) + QSize(2, 0), contents.size());
    } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        // The text and a few pixels of bevel on each side.
        fits(button->text(), textSize(metrics, button->text()) + QSize(8, 4), w->size());
    } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // Each entry is measured, not just the current one, because any of them may be chosen
        // later. The field excludes the drop-down arrow.
        for (int i = 0; i < combo->count(); ++i)
            fits(combo->itemText(i), textSize(metrics, combo->itemText(i)) + QSize(2, 0),
                 field.size());
    }
    return faults;
}

// Overlaps, controls outside their parent, and texts that do not fit, under top.
QStringList layoutFaults(const QWidget *top)
{
    QStringList faults;
    // A queue of containers still to be looked into; the walk goes level by level and ends when no
    // container is left.
    QList<const QWidget *> containers{top};
    while (!containers.isEmpty()) {
        const QWidget *parent = containers.takeFirst();
        QList<const QWidget *> shown;
        for (const QWidget *child :
             parent->findChildren<const QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Child windows have coordinates of their own and are left out. A child counts as
            // visible only if its ancestors up to the window are shown, so a top window that is
            // still hidden yields an empty list and the check would pass without having looked at
            // anything.
            if (!child->isWindow() && child->isVisible())
                shown << child;
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QWidget *a = shown.at(i);
            // A child's geometry is in its parent's coordinates, and so is rect(), which starts at
            // 0,0; the two can be compared directly.
            if (!parent->rect().contains(a->geometry()))
                faults << QStringLiteral("%1 %2 outside %3 %4")
                              .arg(nameOf(a), rectText(a->geometry()), nameOf(parent),
                                   rectText(parent->rect()));
            // Starting at i + 1 takes each pair once. Neighbours that merely touch do not
            // intersect: a control at x 0 with width 10 covers 0 to 9, the next may start at 10.
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QWidget *b = shown.at(j);
                if (!a->geometry().intersects(b->geometry()))
                    continue;
                // A border is excused only if it encloses the other widget completely; one that
                // cuts across a control is still reported.
                if ((isDecoration(a) && a->geometry().contains(b->geometry())) ||
                    (isDecoration(b) && b->geometry().contains(a->geometry())))
                    continue;
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(nameOf(a), rectText(a->geometry()), nameOf(b),
                                   rectText(b->geometry()));
            }
            faults += textFaults(a);
            // The walk stops at controls, whose inner widgets, such as a scroll area's viewport,
            // overlap by design.
            if (!isControl(a))
                containers << a;
        }
    }
    return faults;
}

// Every fault on a line of its own; the first one fails the test.
#define REPORT_LAYOUT_FAULTS(faults)                                                               \
    do {                                                                                           \
        for (const QString &fault : faults)                                                        \
            qWarning().noquote() << "layout:" << fault;                                            \
        QVERIFY2(faults.isEmpty(), qPrintable(faults.value(0)));                                   \
    } while (false)

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void secondaryWindowFaces();
    void progressDialog();
};

void LayoutTest::initTestCase()
{
    app::applyConsoleLook();
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei")));
    // QFontInfo tells the font really in use, whereas the QFont would repeat the requested family
    // even after a fallback.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("WenQuanYi Zen Hei"));
}

void LayoutTest::mainWindow_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("expanded");
    // Both heights with ten send modes and four other panels make 2 × (10 + 4) = 28 cases.
    for (const bool expanded : {false, true}) {
        const char *height = expanded ? "expanded" : "collapsed";
        for (int mode = 0; mode < 10; ++mode)
            QTest::addRow("send panel, mode %d, %s", mode, height) << 0 << mode << expanded;
        for (int panel = 1; panel <= 4; ++panel)
            QTest::addRow("panel %d, %s", panel, height) << panel << 0 << expanded;
    }
}

void LayoutTest::mainWindow()
{
    QFETCH(int, panel);
    QFETCH(int, mode);
    QFETCH(bool, expanded);
    // Declared before the window, so that it is destroyed after it: the window works on the
    // fixture's session and dialogs.
    test::LineFixture line;
    app::MainWindow window(line.context());
    window.startUp();
    window.setSendMode(mode);
    window.showPanel(app::PanelId(panel));
    if (expanded)
        window.toggleOtherFunctions();
    // Lets pending layout and show events run, so that the geometries read below are the final
    // ones.
    QCoreApplication::processEvents();
    // LAYOUT_SHOTS=DIR keeps a picture of each case, for a person to look at.
    if (const QString shots = qEnvironmentVariable("LAYOUT_SHOTS"); !shots.isEmpty())
        window.grab().save(QStringLiteral("%1/%2.png").arg(shots, QTest::currentDataTag()));
    const QStringList faults = layoutFaults(&window);
    REPORT_LAYOUT_FAULTS(faults);
}

void LayoutTest::secondaryWindowFaces()
{
    test::LineFixture line;
    app::MainWindow window(line.context());
    app::SecondaryWindow *secondary = window.secondaryWindow();
    secondary->showWelcome();
    // One window shows all three faces in turn, so the faults must be gathered after each call,
    // before the next face replaces it. They are reported together at the end.
    QStringList faults = layoutFaults(secondary);
    secondary->showAddressWriter();
    faults += layoutFaults(secondary);
    secondary->showTextWindow(QStringLiteral("字幕信息"), 9500, QStringLiteral("x"), false);
    faults += layoutFaults(secondary);
    REPORT_LAYOUT_FAULTS(faults);
}

void LayoutTest::progressDialog()
{
    test::LineFixture line;
    QVERIFY(line.started);
    app::MainWindow window(line.context());
    window.startUp();
    // 2000 bytes at 9600 baud: about two seconds of line time, so the dialog shows.
    line.session->setSettings(link::SerialSession::settingsFor(9600));
    QStringList faults;
    bool seen = false;
    // The dialog exists during the write alone, so it is measured from inside the progress signal.
    // The lambda uses locals by reference, which works because the write finishes within this
    // function.
    connect(line.session.get(), &link::SerialSession::transferProgress, this,
            [&](qint64 sent, qint64 total) {
                auto *dialog = window.findChild<QProgressDialog *>("TransferProgress");
                // The dialog may not exist or be shown yet, and at the last step it may be on its
                // way out; the first step with a visible dialog is measured and the rest are
                // skipped.
                if (seen || sent >= total || !dialog || !dialog->isVisible())
                    return;
                seen = true;
                faults = layoutFaults(dialog);
                if (const QString shots = qEnvironmentVariable("LAYOUT_SHOTS"); !shots.isEmpty())
                    dialog->grab().save(shots + QStringLiteral("/progress.png"));
            });
    QCOMPARE(line.session->ensureOpen(), 0);
    QCOMPARE(line.session->writeAndDrain(QByteArray(2000, 'x')), 0);
    line.session->closeQuietly();
    // Without this a dialog that never appeared would leave the fault list empty and the test
    // would pass.
    QVERIFY(seen);
    REPORT_LAYOUT_FAULTS(faults);
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
