#include "sim/device_model.h"

#include "link/baud_rates.h"
#include "link/frames.h"

namespace caption::sim {

using namespace link;

VirtualDevice::VirtualDevice(const DeviceConfig &config)
{
    m_state.address = config.address;
    m_state.baudRate = config.baudRate;
    m_state.version = config.version;
}

bool VirtualDevice::isAddressedBy(const Frame &frame) const
{
    if (frame.address() == m_state.address)
        return true;
    if (frame.address() != kEveryDevice)
        return false;
    return frame.queueCount == 0 || frame.queue().contains(char(m_state.address));
}

void VirtualDevice::applyDisplayFunction(quint8 function)
{
    quint8 &items = m_state.displayItems;
    switch (function) {
    case 8:
        m_state.intervalEnabled = 0;
        break;
    case 9:
        items &= ~1;
        m_state.intervalEnabled = 0;
        break;
    case 10:
        items |= 1;
        m_state.intervalEnabled = 1;
        break;
    case 12:
        items &= ~2;
        break;
    case 13:
        items |= 2;
        break;
    case 14:
        items &= ~4;
        break;
    case 15:
        items |= 4;
        break;
    case 16:
        items |= 1;
        break;
    case 17:
        m_state.repetitions = 26;
        break;
    default:
        if (function <= 7)
            items = function;
        break;
    }
}

QList<QByteArray> VirtualDevice::apply(const Frame &f)
{
    DeviceState &s = m_state;
    m_ignored.clear();
    const auto ignore = [this](const char *what, int value) {
        m_ignored = QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what)).arg(value);
    };
    const QByteArray data = f.data();
    switch (f.command()) {
    case Command::ReadVersion:
        return {QByteArray(1, char(s.version))};
    case Command::ReadAddress:
        return {QByteArray(1, char(s.address))};
    case Command::WriteAddress:
        if (f.at(5) != kEveryDevice)
            s.address = f.at(5);
        break;
    case Command::DisplayFunction:
        applyDisplayFunction(f.at(5));
        break;
    case Command::DeviceControl:
        if (f.at(4) == 5) {
            ++s.restarts;
        } else if (f.at(4) == 6) {
            s.powerOnCodes.clear();
            s.powerOnPage = 0;
            s.powerOnShortcut = 0;
            s.powerOnSeconds = 0;
        }
        break;
    case Command::BaudChange:
        if (f.at(4) == kBaudChangeConfirmation && f.at(5) < kBaudCodeCount)
            s.baudRate = baudRateOf(f.at(5));
        break;
    case Command::CaptionSwitch:
        s.captionsOn = f.at(4) != 0;
        break;
    case Command::ScrollParameters:
        s.repetitions = quint8(data.at(0));
        s.verticalPosition = quint16(quint8(data.at(1)) << 8 | quint8(data.at(2)));
        s.brightness = quint8(data.at(3));
        s.background = quint8(data.at(4));
        s.barTop = quint8(data.at(5));
        s.barBottom = quint8(data.at(6));
        s.speed = quint8(data.at(7));
        s.horizontalOffset = quint8(data.at(8));
        s.interval = quint16(quint8(data.at(11)) << 8 | quint8(data.at(12)));
        break;
    case Command::ScrollText: {
        const quint8 font = quint8(data.at(0));
        const QByteArray codes = data.mid(3);
        const bool append = f.at(5) != 0;
        const quint8 size = font & 1;
        s.scrollCodes = append ? s.scrollCodes + codes : codes;
        s.scrollFont = size;
        if (font & 32)
            s.powerOnCodes = s.scrollCodes;
        s.lastOperation = quint16(0x8000 | (append ? 0x200 : 0) | (size ? 0x100 : 0));
        break;
    }
    case Command::StaticText:
        s.staticCodes = data;
        s.currentPage = 1;
        break;
    case Command::AutoClose:
        s.autoCloseSeconds = f.word(5);
        break;
    case Command::StoreShortcut:
        if (f.at(4) < s.shortcuts.size()) {
            s.shortcuts[f.at(4)] = data;
            s.shortcutFonts[f.at(4)] = f.at(5);
            if (f.at(9))
                s.powerOnShortcut = f.at(4);
        } else {
            ignore("shortcut", f.at(4));
        }
        break;
    case Command::StoreMessage: {
        auto &messages = f.at(6) == 0 ? s.largeMessages : s.smallMessages;
        if (f.at(7) < messages.size())
            messages[f.at(7)] = data;
        else
            ignore("message slot", f.at(7));
        break;
    }
    case Command::CallMessage:
    case Command::CallMessageInFront: {
        const bool inFront = f.command() == Command::CallMessageInFront;
        const quint16 kind = (f.at(4) ? 0x100 : 0) + (inFront ? 0x200 : 0);
        s.lastOperation = quint16(0x8400 + kind + f.at(5));
        break;
    }
    case Command::ReadStatus:
        return statusReply();
    case Command::CallShortcut:
        if (f.at(6))
            s.powerOnShortcut = f.at(4);
        else
            s.lastOperation = f.at(4);
        break;
    case Command::StorePicture: {
        const quint8 location = f.at(11);
        if (location < s.pictures.size()) {
            s.pictures[location] = {data, f.at(4), f.word(5), f.at(7), f.word(8), f.at(10)};
            if (location == 1)
                s.currentPage = 1;
            if (location >= 2 && f.at(13))
                s.powerOnPage = quint8(location - 2);
        } else {
            ignore("picture location", location);
        }
        break;
    }
    case Command::CallPicture:
        if (f.at(4)) {
            s.powerOnPage = f.at(5);
            s.powerOnSeconds = f.word(7);
        } else if (f.at(5) + 2u < s.pictures.size()) {
            s.currentPage = quint8(f.at(5) + 2);
        } else {
            ignore("page", f.at(5));
        }
        break;
    case Command::PictureParameters: {
        const quint8 location = f.at(8);
        if (location < s.pictures.size()) {
            StoredPicture &picture = s.pictures[location];
            picture.horizontalOffset = f.at(4);
            picture.verticalPosition = f.word(5);
            picture.style = f.at(7);
        } else {
            ignore("picture location", location);
        }
        break;
    }
    default:
        break;
    }
    return {};
}

QList<QByteArray> VirtualDevice::statusReply() const
{
    const DeviceState &s = m_state;
    const auto word = [](quint16 value) { return bigEndian16(value); };
    const quint16 length = quint16(s.scrollCodes.size());
    QByteArray head = word(length);
    head.append(char(s.scrollFont));

    const StoredPicture &logo = s.pictures[0];
    const StoredPicture &page = s.currentPage >= 2 ? s.pictures[s.currentPage] : s.pictures[1];
    QByteArray block;
    block.append(char(s.repetitions)).append(word(s.verticalPosition));
    block.append(char(s.brightness)).append(char(s.background));
    block.append(char(s.barTop)).append(char(s.barBottom)).append(char(s.displayItems));
    block.append(char(s.speed)).append(char(s.horizontalOffset));
    block.append(QByteArray(3, 0));
    block.append(word(s.interval));
    block.append(QByteArray(2, 0));
    block.append(char(s.powerOnPage))
        .append(char(s.powerOnShortcut))
        .append(word(s.powerOnSeconds));
    block.append(char(logo.widthBytes))
        .append(word(logo.height))
        .append(char(logo.horizontalOffset));
    block.append(word(logo.verticalPosition)).append(char(logo.style));
    block.append(char(page.widthBytes))
        .append(word(page.height))
        .append(char(page.horizontalOffset));
    block.append(word(page.verticalPosition)).append(char(page.style));
    block.append(char(s.currentPage)).append(word(s.lastOperation)).append(char(s.intervalEnabled));
    Q_ASSERT(block.size() == 39);
    return {head, s.scrollCodes + block};
}

} // namespace caption::sim
