/*
 * Maps the panel in front to a help file and a caption suffix, and loads that file's text for the
 * viewer. The four editor panels have fixed topics; the send panel breaks out of the switch and
 * takes both strings from the traits of its send mode.
 */
#include "app/help_topics.h"

#include "store/app_paths.h"
#include "store/text_files.h"

namespace caption::app {

HelpTopic panelHelpTopic(PanelId panel, publish::SendMode sendMode)
{
    switch (panel) {
    case PanelId::ScrollParameters:
        return {QStringLiteral("edit_gdcs_readme.txt"), QStringLiteral("设置滚动参数")};
    case PanelId::StaticPictures:
        return {QStringLiteral("edit_jztw_readme.txt"), QStringLiteral("编辑静止图文及台标")};
    case PanelId::Shortcuts:
        return {QStringLiteral("edit_zhkj_readme.txt"), QStringLiteral("编辑组合滚动快捷")};
    case PanelId::PictureMessages:
        return {QStringLiteral("edit_dx_readme.txt"), QStringLiteral("编辑滚动图文短信")};
    case PanelId::Send:
        break;
    }
    // Reached for the send panel; the editor panels have returned without looking at sendMode.
    const publish::SendModeTraits &traits = publish::traitsOf(sendMode);
    return {QString::fromLatin1(traits.helpFile), QString::fromUtf8(traits.caption)};
}

HelpTopic addressBookHelpTopic()
{
    return {QStringLiteral("edit_addr_readme.txt"), QStringLiteral("编辑设备地址")};
}

HelpTopic otherFunctionsHelpTopic()
{
    return {QStringLiteral("other_readme.txt"), QStringLiteral("其他功能")};
}

QString helpCaption(const HelpTopic &topic)
{
    return QStringLiteral("使用帮助---") + topic.captionSuffix;
}

QString readHelpText(const store::AppPaths &paths, const HelpTopic &topic)
{
    const std::optional<QStringList> lines =
        store::readLines(paths.helpFolder() + QLatin1Char('/') + topic.file);
    // Only a failed read gives the notice; an empty list of lines joins to an empty text.
    if (!lines)
        return QStringLiteral("帮助文件未找到");
    return lines->join(QStringLiteral("\r\n"));
}

} // namespace caption::app
