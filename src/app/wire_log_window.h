#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace caption::app {

// "通信记录": the session's wire log, one line per write and reply, with a filter, copy, and
// the choice to keep the lines in savefiles/wire.log.
class WireLogWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WireLogWindow(QWidget *parent = nullptr);

    static const QString &caption();
    // The lines kept for the window; older ones drop off.
    static constexpr int kKeptLines = 20000;

    void addLine(const QString &line);
    void setKeepInFile(bool keep);
    void showWarning(const QString &text);
    QStringList shownLines() const;

signals:
    void keepInFileChanged(bool keep);

private:
    void refilter();
    bool matches(const QString &line) const;
    void copyLines();

    QStringList m_lines;
    QLineEdit *m_filter = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QCheckBox *m_keep = nullptr;
    QLabel *m_warning = nullptr;
};

} // namespace caption::app
