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
    static const char *const files[] = {"gd_nzzk_readme.txt",      "gd_nzzk_readme.txt",
                                        "fstwdx_readme.txt",       "fstwdx_readme.txt",
                                        "fszhkj_readme.txt",       "dytp_readme.txt",
                                        "jz_user_char_readme.txt", "jz_ls_tp_readme.txt",
                                        "jz_nzzk_readme.txt",      "jz_nzzk_readme.txt"};
    const int mode = qBound(0, publish::modeNumber(sendMode), publish::kSendModeCount - 1);
    return {QString::fromLatin1(files[mode]), publish::sendModeNames().at(mode)};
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
    if (!lines)
        return QStringLiteral("帮助文件未找到");
    return lines->join(QStringLiteral("\r\n"));
}

} // namespace caption::app
