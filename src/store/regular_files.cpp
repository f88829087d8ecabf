/*
 * Reads whole files within a size cap and turns whatever stands in the way into a FileRefusal. A
 * path is checked by name, opened, checked again through the descriptor and only then read, and
 * refusalOf applies the same test both times. The remaining functions check an output path and
 * word a refusal for the operator.
 */
#include "store/regular_files.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace caption::store {

namespace {

FileRefusal refusalOf(const struct stat &status, qint64 cap)
{
    if (!S_ISREG(status.st_mode))
        return FileRefusal::NotRegular;
    // A file of exactly cap bytes still passes.
    if (status.st_size > cap)
        return FileRefusal::TooLarge;
    return FileRefusal::None;
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 cap)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // Looked at before opening: opening a FIFO waits for a writer, a terminal may reset.
    if (::stat(name.constData(), &status) != 0)
        return {{}, errno == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable};
    if (const FileRefusal refusal = refusalOf(status, cap); refusal != FileRefusal::None)
        return {{}, refusal};
    // Should a FIFO have taken the name since the first look, O_NONBLOCK makes the open return at
    // once instead of waiting for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {{}, errno == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable};
    // Looked at again through the open file: the name may have been swapped meanwhile.
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return {{}, FileRefusal::Unreadable};
    }
    if (const FileRefusal refusal = refusalOf(status, cap); refusal != FileRefusal::None) {
        ::close(fd);
        return {{}, refusal};
    }
    QFile file;
    // With AutoCloseHandle the file closes fd on every later return; after a failed open it must
    // be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {{}, FileRefusal::Unreadable};
    }
    // A file that grew since it was looked at is still read no further than the cap.
    FileRead read{file.read(cap + 1), FileRefusal::None};
    // The one byte asked for beyond the cap tells a full file from a longer one: with a cap of
    // 65536, 65537 bytes mean too large.
    if (read.bytes.size() > cap)
        return {{}, FileRefusal::TooLarge};
    if (file.error() != QFileDevice::NoError)
        return {{}, FileRefusal::Unreadable};
    return read;
}

FileRefusal checkOutputPath(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileRefusal::None;
    // stat follows links, so a link is judged by its target.
    return S_ISREG(status.st_mode) ? FileRefusal::None : FileRefusal::NotRegular;
}

QString refusalReason(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::None:
        return {};
    case FileRefusal::Missing:
        return QStringLiteral("文件不存在");
    case FileRefusal::NotRegular:
        return QStringLiteral("不是普通文件");
    case FileRefusal::TooLarge:
        return QStringLiteral("文件太大");
    case FileRefusal::Unreadable:
        return QStringLiteral("无法读取");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString refusalText(const QString &path, FileRefusal refusal)
{
    return QDir::toNativeSeparators(path) + QStringLiteral("：") + refusalReason(refusal);
}

} // namespace caption::store
