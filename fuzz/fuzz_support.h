#pragma once

#include "base/dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a property check that stops the run, dialogs that answer
// nothing, and a scratch program folder.
namespace caption::fuzz {

// A broken property is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

class SilentDialogs final : public base::Dialogs
{
public:
    void showMessage(const QString &, const QString &, base::MessageIcon) override { ++shown; }
    bool askYesNo(const QString &, const QString &, base::MessageIcon, bool) override
    {
        return false;
    }
    void showTimedNotice(const QString &, const QString &, int) override {}
    QString chooseOpenFile(const QString &, const QString &,
                           const QList<base::FileFilter> &) override
    {
        return {};
    }
    int shown = 0;
};

// One scratch program folder for the whole run, emptied of the files a run writes.
inline const QTemporaryDir &scratchFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace caption::fuzz
