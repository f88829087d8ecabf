#pragma once

#include <QList>
#include <QString>

namespace caption::admin {

// What an item of the other-functions area does.
enum class ItemAction {
    AddressWriter,
    BaudList,
    PortList,
    ReadParameters,
    DeletePowerOn,
    DisplayItemsList,
    StatusReport,
    CaptionSwitch, // value: 0 off, 1 on
    Restart,
    DisplayFunction, // value: function 8-17
    Help,
};

struct OtherFunctionItem
{
    int index; // Label2(index)
    int group; // 1-4; 0 for the help label
    QString caption;
    ItemAction action;
    int value = 0;
};

// The twenty items in display order (group by group, top to bottom), then "使用帮助".
const QList<OtherFunctionItem> &otherFunctionItems();
const OtherFunctionItem *otherFunctionItem(int index);

// What the last-operation label shows after a click: the caption without its numbered
// first character; the help label's caption as it is.
QString lastOperationText(const OtherFunctionItem &item);

constexpr int kHelpItemIndex = 20;

} // namespace caption::admin
