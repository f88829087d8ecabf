/*
 * Shows the wire log as filtered text that is rebuilt from the log whenever the window appears or
 * the filter changes, and extended line by line in between. The text widget, the queue of line
 * lengths and the character total describe the same lines, so they are cleared, filled and trimmed
 * together. The newest serial taken keeps a line from entering twice. Hiding the window empties
 * all but that serial, and showing it renders afresh.
 */
#include "app/wire_log_window.h"

#include "link/wire_log.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace caption::app {

WireLogWindow::WireLogWindow(link::WireLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window), m_log(log)
{
    setObjectName(QStringLiteral("WireLogWindow"));
    setWindowTitle(caption());
    resize(900, 420);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("WireLogFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选：只显示含有这段文字的行"));
    m_filter->setClearButtonEnabled(true);
    auto *copy = new QPushButton(QStringLiteral("复制"), this);
    copy->setObjectName(QStringLiteral("WireLogCopy"));
    copy->setToolTip(QStringLiteral("复制选中的文字；未选中时复制显示的全部行"));
    m_keep = new QCheckBox(QStringLiteral("保存到 savefiles/wire.log"), this);
    m_keep->setObjectName(QStringLiteral("WireLogKeep"));
    m_keep->setToolTip(QStringLiteral("勾选后，已显示的行和以后的行都写入该文件"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("WireLogText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("WireLogWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000"));
    m_warning->setWordWrap(true);
    m_warning->hide();

    auto *bar = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("筛选(&F)"), this);
    filterLabel->setBuddy(m_filter);
    bar->addWidget(filterLabel);
    bar->addWidget(m_filter, 1);
    bar->addWidget(copy);
    bar->addWidget(m_keep);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_warning);

    connect(&m_log, &link::WireLog::lineRead, this, &WireLogWindow::addLine);
    // A filter changed while hidden needs no work: the next showEvent renders with it.
    connect(m_filter, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            render();
    });
    connect(copy, &QPushButton::clicked, this, &WireLogWindow::copyLines);
    connect(m_keep, &QCheckBox::toggled, this, &WireLogWindow::keepInFileChanged);
}

const QString &WireLogWindow::caption()
{
    static const QString text = QStringLiteral("通信记录");
    return text;
}

// An empty filter matches all lines, since any string contains the empty one.
bool WireLogWindow::matches(const QString &line) const
{
    return line.contains(m_filter->text(), Qt::CaseInsensitive);
}

void WireLogWindow::showEvent(QShowEvent *event)
{
    render();
    QWidget::showEvent(event);
}

void WireLogWindow::hideEvent(QHideEvent *event)
{
    // The text is only a view of the log's lines: nothing is kept of it while hidden.
    m_text->clear();
    // Left uncleared, these would count lines that are no longer in the text, and append() would
    // trim too early.
    m_shownLengths.clear();
    m_shownChars = 0;
    QWidget::hideEvent(event);
}

// Expects a line that has already passed the filter and holds no line break, because one entry in
// m_shownLengths stands for one text block.
void WireLogWindow::append(const QString &line)
{
    m_text->appendPlainText(line);
    m_shownLengths.push_back(line.size());
    m_shownChars += line.size();
    // The log keeps as much text as this; the oldest lines shown drop off with it.
    while (m_shownChars > link::kWireLogKeptChars && m_shownLengths.size() > 1) {
        // Selecting from the document's start to the start of the next block takes in the line
        // break too, so the whole first line goes. With a limit of 100, lines of 60 and 50 total
        // 110: the 60 is dropped and 50 remains. The size check in the loop keeps the newest line
        // even if it alone is over the limit.
        QTextCursor first(m_text->document());
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
        m_shownChars -= m_shownLengths.front();
        m_shownLengths.pop_front();
    }
}

void WireLogWindow::addLine(const link::WireLogLine &line)
{
    // Lines are spelt out only for a window that is looked at; on showing, it takes them all.
    if (!isVisible() || line.serial <= m_lastSerial)
        return;
    // Recorded before the filter is tried, so a line that does not match still counts as passed
    // over.
    m_lastSerial = line.serial;
    const QString text = line.textZh();
    if (!matches(text))
        return;
    QScrollBar *across = m_text->horizontalScrollBar();
    // Appending can move the view sideways; the old position is put back so that a reader scrolled
    // to the right stays there.
    const int left = across->value();
    append(text);
    across->setValue(left);
}

// Starts again from the log's kept lines, the one source that still has what an earlier filter
// left out. Any selection in the text is lost.
void WireLogWindow::render()
{
    m_text->clear();
    m_shownLengths.clear();
    m_shownChars = 0;
    const QList<link::WireLogLine> lines = m_log.keptLines();
    QStringList shown;
    for (const link::WireLogLine &line : lines) {
        const QString text = line.textZh();
        if (!matches(text))
            continue;
        shown << text;
        m_shownLengths.push_back(text.size());
        m_shownChars += text.size();
    }
    // An empty log leaves the serial as it was, so numbering goes on from the last line seen.
    m_lastSerial = lines.isEmpty() ? m_lastSerial : lines.last().serial;
    // Set in one call rather than through append(), which would lay out and trim once per line.
    m_text->setPlainText(shown.join(QLatin1Char('\n')));
    showLineStarts();
}

// The newest lines, from their start: time, port and rate in view.
void WireLogWindow::showLineStarts()
{
    QTextCursor last(m_text->document()->lastBlock());
    m_text->setTextCursor(last);
    m_text->ensureCursorVisible();
    m_text->horizontalScrollBar()->setValue(0);
}

// Splitting an empty string would give a list with one empty entry, so no text is turned into an
// empty list first.
QStringList WireLogWindow::shownLines() const
{
    const QString text = m_text->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void WireLogWindow::copyLines()
{
    QString selected = m_text->textCursor().selectedText();
    // Qt marks line breaks in selectedText() with U+2029, which other programs may not take as a
    // new line, so they become ordinary ones.
    const QString text = selected.isEmpty()
                             ? shownLines().join(QLatin1Char('\n'))
                             : selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

void WireLogWindow::setKeepInFile(bool keep)
{
    // Without the blocker, setting the box from code would emit keepInFileChanged as if the user
    // had ticked it, and the choice would be applied and saved again.
    const QSignalBlocker quiet(m_keep);
    m_keep->setChecked(keep);
}

// The label stays up once shown, and a later warning replaces its text. It can be set while the
// window is hidden and will be there when it opens.
void WireLogWindow::showWarning(const QString &text)
{
    m_warning->setText(text);
    m_warning->show();
}

} // namespace caption::app
