/*
 * Saves a static mode's fields as eleven lines of text and reads them back by line number. Saving
 * and loading must therefore agree on the order and the count. A mode without a file name is not
 * saved, and loading it returns the current fields.
 */
#include "publish/static_settings.h"

#include "store/app_paths.h"
#include "store/text_files.h"

namespace caption::publish {

namespace {

// A list position from a line, when it names an entry of a list of `count`.
void applyPosition(const QString &line, int count, int &field)
{
    // toInt gives 0 for text that is no number, so without this flag a damaged line would select
    // the first entry.
    bool isNumber = false;
    const int value = line.trimmed().toInt(&isNumber);
    if (isNumber && value >= 0 && value < count)
        field = value;
}

} // namespace

QString staticSettingsFile(SendMode mode)
{
    return QString::fromLatin1(traitsOf(mode).staticSettingsFile);
}

// False means either that the mode has no file or that the write failed.
bool saveStaticSettings(const store::AppPaths &paths, SendMode mode, const StaticSettings &s)
{
    const QString name = staticSettingsFile(mode);
    if (name.isEmpty())
        return false;
    const QStringList lines{QString::number(s.horizontal ? 255 : 0),
                            QString::number(s.font),
                            QString::number(s.brightness),
                            s.dotSize,
                            QString::number(s.lineSpacing),
                            QString::number(s.horizontalOffset),
                            s.verticalPosition,
                            QString::number(s.verticalAdjust),
                            QString::number(s.extraHeight),
                            QString::number(s.background),
                            QString::number(s.bold ? 1 : 0)};
    paths.ensureSaveFolder();
    return store::writeLines(paths.saveFile(name), lines);
}

StaticSettings loadStaticSettings(const store::AppPaths &paths, SendMode mode,
                                  const StaticSettings &current, int fontCount)
{
    StaticSettings s = current;
    const QString name = staticSettingsFile(mode);
    if (name.isEmpty())
        return s;
    const std::optional<QStringList> lines = store::readLines(paths.saveFile(name));
    if (!lines || lines->size() != 11)
        return s;
    // With a count of 4, the brightness line below takes 0 to 3 and ignores 4. An empty font list
    // accepts no font position.
    applyPosition(lines->at(1), fontCount, s.font);
    applyPosition(lines->at(2), 4, s.brightness);
    // Taken as text without a check, like the vertical position below; the number fields check it
    // later.
    s.dotSize = lines->at(3);
    applyPosition(lines->at(4), 17, s.lineSpacing);
    applyPosition(lines->at(5), 73, s.horizontalOffset);
    s.verticalPosition = lines->at(6);
    applyPosition(lines->at(7), 41, s.verticalAdjust);
    applyPosition(lines->at(8), 21, s.extraHeight);
    applyPosition(lines->at(9), 17, s.background);
    // Only 0 and 1 are accepted, so a line such as 255 leaves the bold setting unchanged.
    int bold = s.bold ? 1 : 0;
    applyPosition(lines->at(10), 2, bold);
    s.bold = bold == 1;
    return s;
}

} // namespace caption::publish
