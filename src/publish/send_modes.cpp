#include "publish/send_modes.h"

namespace caption::publish {

const QStringList &sendModeNames()
{
    static const QStringList names{
        QStringLiteral("滚动—内置大号字库"), QStringLiteral("滚动—内置小号字库"),
        QStringLiteral("滚动—大号图文短信"), QStringLiteral("滚动—小号图文短信"),
        QStringLiteral("滚动—组合快捷信息"), QStringLiteral("静止—调用预存图片"),
        QStringLiteral("静止—自定义字体"),   QStringLiteral("静止—临时图片"),
        QStringLiteral("静止—内置大号字库"), QStringLiteral("静止—内置小号字库")};
    return names;
}

} // namespace caption::publish
