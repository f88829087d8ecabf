#pragma once

#include <QWidget>

#include <deque>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace caption::link {
class WireLog;
struct WireLogLine;
} // namespace caption::link

namespace caption::app {

// "通信记录": the session's wire log, one line per write and reply, read in Chinese, with a
// filter, copy, and the choice to keep the lines in savefiles/wire.log. The lines are the
// log's own; the window spells them out only while it is shown.
class WireLogWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WireLogWindow(link::WireLog &log, QWidget *parent = nullptr);

    static const QString &caption();

    void setKeepInFile(bool keep);
    void showWarning(const QString &text);
    QStringList shownLines() const;

signals:
    void keepInFileChanged(bool keep);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addLine(const link::WireLogLine &line);
    void render();
    bool matches(const QString &line) const;
    void append(const QString &line);
    void copyLines();
    void showLineStarts();

    link::WireLog &m_log;
    qint64 m_lastSerial = 0;              // the newest line the text has taken or passed over
    std::deque<qsizetype> m_shownLengths; // of the lines in the text, oldest first
    qsizetype m_shownChars = 0;
    QLineEdit *m_filter = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QCheckBox *m_keep = nullptr;
    QLabel *m_warning = nullptr;
};

} // namespace caption::app
