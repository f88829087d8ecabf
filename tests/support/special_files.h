#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace caption::test {

// What may stand where a program expects a file of its own: each must be refused by name,
// quickly, and left as it was.
enum class SpecialFile { Fifo, DeviceNode, LinkToZero, Huge, Folder };

inline const char *specialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return "FIFO";
    case SpecialFile::DeviceNode:
        return "device node";
    case SpecialFile::LinkToZero:
        return "link to /dev/zero";
    case SpecialFile::Huge:
        return "200 MB file";
    case SpecialFile::Folder:
        return "folder";
    }
    return "?";
}

constexpr qint64 kHugeFileBytes = 200 * 1000 * 1000;

// Makes one at the path; false when this machine does not let it be made (a device node
// needs the right to make one).
inline bool makeSpecialFile(SpecialFile kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case SpecialFile::DeviceNode:
        // The same device as /dev/null, under a name of the test's own.
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    case SpecialFile::LinkToZero:
        return ::symlink("/dev/zero", name.constData()) == 0;
    case SpecialFile::Huge: {
        // Sparse: it takes no disk, yet says its size.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(kHugeFileBytes);
    }
    case SpecialFile::Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    }
    return false;
}

// Whether the path still holds what makeSpecialFile put there.
inline bool specialFileIntact(SpecialFile kind, const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    switch (kind) {
    case SpecialFile::Fifo:
        return S_ISFIFO(status.st_mode);
    case SpecialFile::DeviceNode:
        return S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3);
    case SpecialFile::LinkToZero:
        return S_ISLNK(status.st_mode) && QFileInfo(path).symLinkTarget() == "/dev/zero";
    case SpecialFile::Huge:
        return S_ISREG(status.st_mode) && status.st_size == kHugeFileBytes;
    case SpecialFile::Folder:
        return S_ISDIR(status.st_mode);
    }
    return false;
}

} // namespace caption::test
