#pragma once

#include <QByteArray>
#include <QString>

// Files the programs read or replace are ordinary files only: a FIFO would hang the read, a
// device node never ends, and a save file renamed over either would replace it.
namespace caption::store {

enum class FileRefusal {
    None,
    Missing,
    NotRegular,
    TooLarge,
    Unreadable,
};

// More than any record, settings file, address book or port map can hold.
constexpr qint64 kTextFileCap = 64 * 1024;
// More than the largest picture the limits accept, in any format the programs read.
constexpr qint64 kPictureFileCap = 16 * 1024 * 1024;

struct FileRead
{
    QByteArray bytes;
    FileRefusal refusal = FileRefusal::None;
    bool ok() const { return refusal == FileRefusal::None; }
};

// The bytes of a regular file (a link to one is followed) of at most cap bytes; anything
// else is refused without waiting on it.
FileRead readRegularFile(const QString &path, qint64 cap);

// None when the programs may write the path: it does not exist or is a regular file.
FileRefusal checkOutputPath(const QString &path);

// Why a file was refused, to follow its name: "不是普通文件 / not a regular file".
QString refusalReason(FileRefusal refusal);

// The path and why it was refused: "PATH：不是普通文件 / not a regular file".
QString refusalText(const QString &path, FileRefusal refusal);

} // namespace caption::store
