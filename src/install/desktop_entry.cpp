/*
 * Builds the text of a freedesktop launcher and writes it as an executable file. The program path
 * passes through two layers, quoted as an Exec argument and then escaped as a string value,
 * because a reader undoes them in the opposite order. Swapping the two would give the reader a
 * different path.
 */
#include "install/desktop_entry.h"

#include <QFile>
#include <QSaveFile>

namespace caption::install {

// Works in one pass over the source, so a backslash added by one escape is not escaped again.
QString escapeDesktopString(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString quoteExecArgument(const QString &argument)
{
    // Inside double quotes only these four need a backslash; '%' starts a field code anywhere.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // Doubling makes the percent sign literal: a$5% becomes "a\$5%%" with its quotes, and
        // escapeDesktopString later doubles that backslash.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

QString desktopEntryText(const Launcher &launcher)
{
    // The single arg() call with four values fills the markers in one pass, so a "%1" inside a
    // name or path is not taken for a marker.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Path=%3\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "Categories=AudioVideo;Video;\n")
        .arg(escapeDesktopString(launcher.name),
             escapeDesktopString(quoteExecArgument(launcher.program)),
             escapeDesktopString(launcher.workingFolder), escapeDesktopString(launcher.icon));
}

bool writeLauncherFile(const QString &path, const Launcher &launcher)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, which also reports
    // earlier write errors; a failure leaves an existing launcher as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntryText(launcher).toUtf8());
    if (!file.commit())
        return false;
    // Runs after commit, when the file stands at its final path. A false from here still leaves
    // the launcher written.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
}

} // namespace caption::install
