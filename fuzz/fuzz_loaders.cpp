// Every file the console reads, with any bytes in it: loaded values stay in their lists.
#include "fuzz_support.h"

#include "admin/address_book.h"
#include "app/help_topics.h"
#include "app/startup_files.h"
#include "link/addressing.h"
#include "link/port_map.h"
#include "publish/static_settings.h"
#include "settings/scroll_params.h"
#include "store/app_paths.h"
#include "store/device_model.h"
#include "store/slot_records.h"
#include "store/text_files.h"

#include <cstddef>
#include <cstdint>

using namespace caption;

namespace {

void addressBook(const store::AppPaths &paths, const QByteArray &bytes)
{
    // data.txt, then after the first NUL the check marks.
    const qsizetype split = bytes.indexOf('\0');
    // Bytes "ab", NUL, "cd" put "ab" in the book and "cd" in the marks. Without a NUL everything
    // goes to the book and the marks file is written empty, so old marks cannot be read.
    fuzz::writeFile(paths.addressBookFile(), bytes.left(split < 0 ? bytes.size() : split));
    fuzz::writeFile(paths.saveFile("Lv1Checked.TXT"),
                    split < 0 ? QByteArray() : bytes.mid(split + 1));
    fuzz::SilentDialogs dialogs;
    admin::AddressBook book(paths, dialogs);
    book.load();
    // A file that cannot be read counts as no lines.
    const qsizetype lines =
        store::readLines(paths.addressBookFile()).value_or(QStringList()).size();
    // Two lines make a row, and an odd last line still gives one: five lines make three rows, none
    // make none.
    FUZZ_CHECK(book.rows().size() == (lines + 1) / 2);
    const std::optional<link::AddressTarget> target =
        link::resolveAddressTarget(link::AddressingMode::Queue, "0", book.rows(), dialogs);
    // Exactly one of the two must happen: a target, or a message to the user. The same dialogs
    // were given to the book, so a message during load() counts here as well.
    FUZZ_CHECK(target.has_value() != (dialogs.shown > 0));
    // A queue that is returned holds 1 to 255 addresses, so its length fits in one byte.
    if (target)
        FUZZ_CHECK(!target->queue.isEmpty() && target->queue.size() <= 255);
}

// The kind picks one of the four record files. However many lines the bytes make, the list must
// come back with exactly that file's number of slots.
void slotRecords(const store::AppPaths &paths, quint8 kind, const QByteArray &bytes)
{
    const store::SlotRecordFile files[] = {store::kLargeMessages, store::kSmallMessages,
                                           store::kShortcuts, store::kStaticPictures};
    const store::SlotRecordFile &file = files[kind % 4];
    fuzz::writeFile(paths.saveFile(file.name + ".TXT"), bytes);
    const store::SlotList list = store::loadSlotList(paths, file);
    FUZZ_CHECK(list.lines.size() == file.slotCount);
}

// The kind picks send mode 6, 7, 8 or 9, each with the settings file named for it.
void staticSettings(const store::AppPaths &paths, quint8 kind, const QByteArray &bytes)
{
    const auto mode = publish::SendMode(6 + kind % 4);
    fuzz::writeFile(paths.saveFile(publish::staticSettingsFile(mode)), bytes);
    // The loader is told how many fonts there are, so a stored font number must come back as 0 to
    // 4.
    constexpr int kFonts = 5;
    const publish::StaticSettings s =
        publish::loadStaticSettings(paths, mode, publish::StaticSettings{}, kFonts);
    // Each value is held to the range from 0 up to its list's length, whatever number the file
    // had.
    FUZZ_CHECK(s.font >= 0 && s.font < kFonts);
    FUZZ_CHECK(s.brightness >= 0 && s.brightness < 4);
    FUZZ_CHECK(s.lineSpacing >= 0 && s.lineSpacing < 17);
    FUZZ_CHECK(s.horizontalOffset >= 0 && s.horizontalOffset < 73);
    FUZZ_CHECK(s.verticalAdjust >= 0 && s.verticalAdjust < 41);
    FUZZ_CHECK(s.extraHeight >= 0 && s.extraHeight < 21);
    FUZZ_CHECK(s.background >= 0 && s.background < 17);
}

void scrollParams(const store::AppPaths &paths, const QByteArray &bytes)
{
    fuzz::writeFile(paths.saveFile("GDCS.txt"), bytes);
    const settings::ScrollParams p = settings::loadScrollParams(paths, settings::ScrollParams{});
    // Every list is checked against its own number of items, so a list that grows or shrinks needs
    // no change here.
    for (int list = 0; list < settings::ListCount; ++list) {
        const int count = int(settings::scrollListItems(settings::ScrollList(list)).size());
        FUZZ_CHECK(p.lists[list] >= 0 && p.lists[list] < count);
    }
    // What is read back is written back the same.
    if (const std::optional<settings::ScrollParams> parsed =
            settings::parseGdcs(settings::gdcsText(p), settings::ScrollParams{}))
        FUZZ_CHECK(parsed->lists == p.lists);
}

// Whatever the file says, or fails to say, the ports 1 to 12 must each have some device path.
void portMap(const store::AppPaths &paths, const QByteArray &bytes)
{
    fuzz::writeFile(paths.saveFile("ports.txt"), bytes);
    const link::PortMap map = link::PortMap::load(paths.saveFile("ports.txt"));
    for (int n = 1; n <= 12; ++n)
        FUZZ_CHECK(!map.devicePath(n).isEmpty());
}

// The same bytes go to several small files in turn. Where the result is thrown away, the test is
// only that the reader copes with them and returns.
void smallFiles(const store::AppPaths &paths, const QByteArray &bytes)
{
    fuzz::writeFile(paths.saveFile(store::TextRecord::ScrollLarge + ".TXT"), bytes);
    (void)store::readTextRecord(paths, store::TextRecord::ScrollLarge);
    fuzz::writeFile(paths.saveFile("xinghao.txt"), bytes);
    (void)store::readDeviceModel(paths);
    fuzz::writeFile(paths.saveFile("end_fs_mode.txt"), bytes);
    // No mode at all is an accepted answer; one that is returned must have a number from 0 to 9.
    if (const std::optional<publish::SendMode> mode = app::readLastSendMode(paths))
        FUZZ_CHECK(publish::modeNumber(*mode) >= 0 && publish::modeNumber(*mode) <= 9);
    const app::HelpTopic topic = app::addressBookHelpTopic();
    // The file name comes from the topic itself, so the reader finds these bytes under the name it
    // looks for.
    fuzz::writeFile(paths.helpFolder() + '/' + topic.file, bytes);
    (void)app::readHelpText(paths, topic);
}

} // namespace

// The first byte chooses the loader by its remainder by 6, and the quotient is passed on as the
// kind. So 13 goes to slotRecords with kind 2, which is the shortcuts file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no selector byte. One byte is enough, and then the loaders are given an
    // empty file.
    if (size < 1)
        return 0;
    const quint8 selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The help folder inside the scratch folder too: the default is the program's own.
    const QString scratch = fuzz::scratchFolder().path();
    const store::AppPaths paths(scratch, scratch + QStringLiteral("/help"));
    // The save folder has to be there before the loaders' test files are written into it.
    paths.ensureSaveFolder();
    switch (selector % 6) {
    case 0:
        addressBook(paths, bytes);
        break;
    case 1:
        // The quotient runs from 0 to 42, so all four files can be reached.
        slotRecords(paths, selector / 6, bytes);
        break;
    case 2:
        staticSettings(paths, selector / 6, bytes);
        break;
    case 3:
        scrollParams(paths, bytes);
        break;
    case 4:
        portMap(paths, bytes);
        break;
    // Only remainder 5 arrives here.
    default:
        smallFiles(paths, bytes);
        break;
    }
    return 0;
}
