#include "link/port_choice.h"

#include "link/frames.h"
#include "link/port_errors.h"
#include "link/port_map.h"
#include "link/serial_session.h"
#include "store/text_files.h"

#include <optional>

namespace caption::link {

namespace {

namespace ChoiceFiles {
const QString Port = QStringLiteral("COM.TXT");
const QString Baud = QStringLiteral("BTL.TXT");
} // namespace ChoiceFiles

constexpr int kLastPortIndex = 12;

// The rate each port was last set to, beside the console's own: BTL_COM3.TXT.
QString portBaudFile(int portNumber)
{
    return QStringLiteral("BTL_COM%1.TXT").arg(portNumber);
}

// The first line of a choice file; nothing when the file is missing or unreadable.
std::optional<QString> savedChoiceText(const store::AppPaths &paths, const QString &file)
{
    return store::readFirstLine(paths.saveFile(file));
}

// The index a choice file holds when it is a number 0-last; nothing otherwise.
std::optional<int> savedChoice(const store::AppPaths &paths, const QString &file, int last)
{
    const std::optional<QString> line = savedChoiceText(paths, file);
    bool isNumber = false;
    const int index = line ? line->trimmed().toInt(&isNumber) : -1;
    if (!isNumber || index < 0 || index > last)
        return std::nullopt;
    return index;
}

// Writes an index as the whole file; false when it could not be written.
bool saveChoice(const store::AppPaths &paths, const QString &file, int index)
{
    return store::writeText(paths.saveFile(file), QString::number(index));
}

// The index a choice file names, or its default when the file is missing (which is then
// created) or holds something else (left as it is).
int restoredIndex(const store::AppPaths &paths, const QString &file, int last, int fallback)
{
    if (!savedChoiceText(paths, file)) {
        (void)saveChoice(paths, file, fallback);
        return fallback;
    }
    return savedChoice(paths, file, last).value_or(fallback);
}

} // namespace

int savedBaudCode(const store::AppPaths &paths)
{
    return savedChoice(paths, ChoiceFiles::Baud, kBaudCodeCount - 1).value_or(kDefaultBaudCode);
}

int consolePortNumber(const store::AppPaths &paths)
{
    const int index = savedChoice(paths, ChoiceFiles::Port, kLastPortIndex).value_or(1);
    return index >= 1 ? index : 1;
}

int savedBaudCodeOf(const store::AppPaths &paths, int portNumber)
{
    if (portNumber == consolePortNumber(paths))
        return savedBaudCode(paths);
    return savedChoice(paths, portBaudFile(portNumber), kBaudCodeCount - 1)
        .value_or(kDefaultBaudCode);
}

PortChoice::PortChoice(SerialSession &session, store::AppPaths paths, QObject *parent)
    : QObject(parent), m_session(session), m_paths(std::move(paths))
{
    setStatusText(m_session.portItemText(), m_session.settings());
    connect(&m_session, &SerialSession::commErrorShown, this, &PortChoice::commErrorShown);
}

const QStringList &PortChoice::portListItems()
{
    static const QStringList items = [] {
        QStringList list{QStringLiteral("关闭")};
        for (int n = 1; n <= kLastPortIndex; ++n)
            list << QStringLiteral("COM%1").arg(n);
        return list;
    }();
    return items;
}

const QStringList &PortChoice::baudListItems()
{
    static const QStringList items = [] {
        QStringList list;
        for (const qint32 rate : kBaudRates)
            list << QString::number(rate);
        return list << QStringLiteral("退出");
    }();
    return items;
}

void PortChoice::setStatusText(const QString &portItem, const QString &settings)
{
    m_statusText =
        QStringLiteral("  串 口：") + portItem + QStringLiteral("\r\n 波特率：") + settings;
    emit statusChanged(m_statusText);
}

void PortChoice::setPortListIndex(int index)
{
    if (m_portListIndex == index)
        return;
    m_portListIndex = index;
    emit portListIndexChanged(index);
}

void PortChoice::commErrorShown(int code)
{
    if (code == PortError::NotFound && m_listAttached)
        selectPort(kPortClosedIndex, false);
}

void PortChoice::selectPort(int index, bool secondaryShown)
{
    if (index < 0 || index >= portListItems().size())
        return;
    setPortListIndex(index);
    if (index == kPortClosedIndex) {
        // "关闭" neither closes nor forgets the port.
        setStatusText(portListItems().at(index), m_session.settings());
        m_paths.ensureSaveFolder();
        (void)saveChoice(m_paths, ChoiceFiles::Port, kPortClosedIndex);
        return;
    }
    m_session.setPortNumber(index);
    if (!secondaryShown) {
        // Open and close at once: the port exists and is free.
        if (const int code = m_session.ensureOpen(); code != PortError::None) {
            m_session.showCommError(code);
            return;
        }
        m_session.closeQuietly();
    }
    m_paths.ensureSaveFolder();
    m_session.closeQuietly();
    (void)saveChoice(m_paths, ChoiceFiles::Port, index);
    m_session.setPortNumber(index);
    setStatusText(portListItems().at(index), m_session.settings());
}

void PortChoice::selectBaud(int index, bool secondaryShown)
{
    if (index < 0 || index > kBaudExitIndex)
        return;
    if (index == kBaudExitIndex)
        return;
    m_baudListIndex = index;
    emit baudListIndexChanged(index);
    setStatusText(portListItems().value(m_portListIndex),
                  SerialSession::settingsFor(baudRateOf(index)));
    if (secondaryShown)
        return;
    m_paths.ensureSaveFolder();
    (void)changeBaud(index, true);
}

int PortChoice::restoredPortIndex()
{
    return restoredIndex(m_paths, ChoiceFiles::Port, kLastPortIndex, 1);
}

int PortChoice::restoredBaudCode()
{
    return restoredIndex(m_paths, ChoiceFiles::Baud, kBaudCodeCount - 1, kDefaultBaudCode);
}

void PortChoice::takePort(int portNumber)
{
    m_session.setPortNumber(portNumber);
    m_session.setSettings(
        SerialSession::settingsFor(baudRateOf(savedBaudCodeOf(m_paths, portNumber))));
}

void PortChoice::saveBaudChoice(int baudCode)
{
    m_paths.ensureSaveFolder();
    const int port = comPortNumber(m_session.portItemText());
    if (port > 0)
        (void)saveChoice(m_paths, portBaudFile(port), baudCode);
    // BTL.TXT is the console's port's: the console's own change, or one on its port or on a
    // device path, which may well be the console's line.
    if (m_listAttached || port <= 0 || port == consolePortNumber(m_paths))
        (void)saveChoice(m_paths, ChoiceFiles::Baud, baudCode);
}

void PortChoice::takeSavedChoice()
{
    m_session.setSettings(SerialSession::settingsFor(baudRateOf(savedBaudCode(m_paths))));
    const int index = savedChoice(m_paths, ChoiceFiles::Port, kLastPortIndex).value_or(1);
    m_session.setPortNumber(index >= 1 ? index : 1);
}

bool PortChoice::changeBaud(int baudCode, bool save)
{
    if (!m_session.runOnOpenPort(
            [&] { return m_session.writeAndDrain(buildBaudChange(baudCode)); }))
        return false;
    if (save)
        saveBaudChoice(baudCode);
    m_session.setSettings(SerialSession::settingsFor(baudRateOf(baudCode)));
    return true;
}

} // namespace caption::link
