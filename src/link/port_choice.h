#pragma once

#include "link/baud_rates.h"
#include "store/app_paths.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The operator's port and rate choice as the console keeps it in savefiles/: COM.TXT holds the
// port list position (0 "关闭", 1-12), BTL.TXT the baud code 0-7 of the console's port, and
// BTL_COMn.TXT the code each port was last set to, so a line is spoken to at its own rate.
namespace caption::link {

class SerialSession;

// The baud code saved with the last rate change of the console's port; the default code
// without a valid one.
int savedBaudCode(const store::AppPaths &paths);

// The console's port: the saved port choice, COM1 while the list is on "关闭".
int consolePortNumber(const store::AppPaths &paths);

// The baud code a port was last set to: the console's for its own port; the default code for
// a port never set.
int savedBaudCodeOf(const store::AppPaths &paths, int portNumber);

// The port list and the baud list behind the session: their positions, the status text that
// tells the port and rate, and the choice kept in the two files.
class PortChoice : public QObject
{
    Q_OBJECT

public:
    PortChoice(SerialSession &session, store::AppPaths paths, QObject *parent = nullptr);

    static constexpr int kPortClosedIndex = 0;
    static constexpr int kBaudExitIndex = kBaudCodeCount;
    static const QStringList &portListItems();
    static const QStringList &baudListItems();

    SerialSession &session() const { return m_session; }
    int portListIndex() const { return m_portListIndex; }
    int baudListIndex() const { return m_baudListIndex; }
    QString statusText() const { return m_statusText; }

    // The saved list positions the console starts with; a missing file is created with the
    // default (COM1, 115200), one holding something else is left as it is.
    int restoredPortIndex();
    int restoredBaudCode();
    // The saved choice taken by the session without a word to the devices: the rate of the
    // last rate change, and the saved port (COM1 while the list is on "关闭").
    void takeSavedChoice();
    // Another port than the console's, at the rate it was last set to (the command line's
    // --port COMn).
    void takePort(int portNumber);

    // Whether the lists stand behind the choice: when they do, a port that does not exist
    // puts the port list back on "关闭" (and the saved port choice with it).
    void setListAttached(bool attached) { m_listAttached = attached; }

    // The handlers of the port list and the baud list. While the secondary window is shown
    // they only restore the choice and talk to no device.
    void selectPort(int index, bool secondaryShown);
    void selectBaud(int index, bool secondaryShown);
    // Tells the devices to take the rate of a baud code, then takes it too, and keeps the
    // choice in BTL.TXT when asked. False after a port failure, which is shown.
    bool changeBaud(int baudCode, bool save);

signals:
    void statusChanged(const QString &text);
    void portListIndexChanged(int index);
    void baudListIndexChanged(int index);

private:
    void setStatusText(const QString &portItem, const QString &settings);
    void setPortListIndex(int index);
    void commErrorShown(int code);
    void saveBaudChoice(int baudCode);

    SerialSession &m_session;
    store::AppPaths m_paths;
    int m_portListIndex = 1;
    int m_baudListIndex = kDefaultBaudCode;
    QString m_statusText;
    bool m_listAttached = true;
};

} // namespace caption::link
