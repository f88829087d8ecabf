#include "app/wire_log_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace caption::app {

WireLogWindow::WireLogWindow(QWidget *parent) : QWidget(parent, Qt::Window)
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

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("WireLogText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setMaximumBlockCount(kKeptLines);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("WireLogWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000"));
    m_warning->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("筛选"), this));
    bar->addWidget(m_filter, 1);
    bar->addWidget(copy);
    bar->addWidget(m_keep);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_warning);

    connect(m_filter, &QLineEdit::textChanged, this, &WireLogWindow::refilter);
    connect(copy, &QPushButton::clicked, this, &WireLogWindow::copyLines);
    connect(m_keep, &QCheckBox::toggled, this, &WireLogWindow::keepInFileChanged);
}

const QString &WireLogWindow::caption()
{
    static const QString text = QStringLiteral("通信记录");
    return text;
}

bool WireLogWindow::matches(const QString &line) const
{
    return line.contains(m_filter->text(), Qt::CaseInsensitive);
}

void WireLogWindow::addLine(const QString &line)
{
    m_lines.append(line);
    if (m_lines.size() > kKeptLines)
        m_lines.removeFirst();
    if (matches(line))
        m_text->appendPlainText(line);
}

void WireLogWindow::refilter()
{
    QStringList shown;
    for (const QString &line : std::as_const(m_lines))
        if (matches(line))
            shown << line;
    m_text->setPlainText(shown.join(QLatin1Char('\n')));
    m_text->moveCursor(QTextCursor::End);
}

QStringList WireLogWindow::shownLines() const
{
    const QString text = m_text->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void WireLogWindow::copyLines()
{
    QString selected = m_text->textCursor().selectedText();
    const QString text = selected.isEmpty()
                             ? shownLines().join(QLatin1Char('\n'))
                             : selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

void WireLogWindow::setKeepInFile(bool keep)
{
    const QSignalBlocker quiet(m_keep);
    m_keep->setChecked(keep);
}

void WireLogWindow::showWarning(const QString &text)
{
    m_warning->setText(text);
    m_warning->show();
}

} // namespace caption::app
