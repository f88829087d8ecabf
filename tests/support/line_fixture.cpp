/*
 * Starts a virtual line in the temporary folder and enters its path as COM1 in the ports file,
 * then builds the session on top.
 */
#include "line_fixture.h"

#include <QFile>

namespace caption::test {

sim::LineOptions LineFixture::defaultOptions()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, 115200, 0x12});
    return options;
}

LineFixture::LineFixture(sim::LineOptions options) : paths(folder.path())
{
    // Has to precede mapPort, which opens its file inside this folder.
    paths.ensureSaveFolder();
    if (options.linkPath.isEmpty())
        options.linkPath = folder.filePath(QStringLiteral("line"));
    line = std::make_unique<sim::InProcessLine>(options);
    started = line->start();
    mapPort(1, options.linkPath);
    session = std::make_unique<link::SerialSession>(serialLine, dialogs, paths);
}

void LineFixture::mapPort(int number, const QString &path)
{
    QFile file(paths.saveFile(QStringLiteral("ports.txt")));
    // Appending keeps earlier mappings, so a test can add ports after COM1.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QStringLiteral("COM%1=%2\n").arg(number).arg(path).toUtf8());
}

} // namespace caption::test
