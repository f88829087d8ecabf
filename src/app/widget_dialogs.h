/*
 * Implements the dialog interface with real widgets, holding nothing but the window that its
 * dialogs open over, so code that knows only base::Dialogs can ask and warn without touching
 * widgets.
 */
#pragma once

#include "base/dialogs.h"

class QWidget;

namespace caption::app {

// The console's dialogs: QMessageBox and QFileDialog over the main window.
class WidgetDialogs final : public base::Dialogs
{
public:
    explicit WidgetDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    // Takes effect from the next dialog, since each call reads the parent afresh. The pointer is
    // not owned or tracked: clear or replace it before that widget is destroyed.
    void setParent(QWidget *parent) { m_parent = parent; }

    void showMessage(const QString &text, const QString &title, base::MessageIcon icon) override;
    void showDetailedMessage(const QString &text, const QString &title, base::MessageIcon icon,
                             const QString &informativeText) override;
    bool askYesNo(const QString &text, const QString &title, base::MessageIcon icon,
                  bool noIsDefault) override;
    void showTimedNotice(const QString &text, const QString &title, int seconds) override;
    QString chooseOpenFile(const QString &caption, const QString &folder,
                           const QList<base::FileFilter> &filters) override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace caption::app
