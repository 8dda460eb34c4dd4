#pragma once

// The texts the program shows a user, each written once, in UTF-8. Two
// kinds stay with their own code: the command line's help and messages
// (src/cli, which prints nothing else) and a history file's problems (the
// history library stands alone).
//
// The windows take a text as UTF-8. Those that travel through the core as
// code page 936 (a result box's text, a message box's, the script engine's
// status) are also kept converted (GbkText).

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/text.h"

namespace tamlo {

enum class UserText {
    // The result box's text when the source box is empty.
    EmptySource,
    // What a service routine returns when anything below it went wrong.
    ServiceFallback,
    // The fatal box: its caption and its texts.
    ErrorCaption,
    WindowFailure,
    OutOfMemory,
    // %1 the library file, %2 the function it lacks.
    MissingClient,
    // A message box's caption when none is given.
    MessageCaption,
    // The script engine's call status.
    ScriptNoEngine,
    ScriptException,
    ScriptResultMismatch,
    ScriptOtherFailure,
    // The refusals of JSON editing.
    EditBadStart,
    EditBadCount,
    // Why a JSON file was refused (json/json_reader.h).
    JsonIncomplete,
    JsonNotUtf8,
    JsonNotAValue,
    JsonExtraContent,
    JsonMissingQuote,
    JsonControlCharacter,
    JsonBadEscape,
    JsonLoneSurrogate,
    JsonBadNumber,
    JsonNumberOutOfRange,
    JsonTooDeep,
    JsonMissingName,
    JsonMissingColon,
    JsonMissingCommaOrBracket,
    JsonMissingCommaOrBrace,
    JsonOutOfMemory,

    // The result box's menu.
    MenuCopy,
    MenuSelectAll,
    MenuQrCode,
    MenuHistory,

    // The history dialog.
    HistoryTitle,
    HistoryFilterHint,
    HistoryTimeColumn,
    HistoryServiceColumn,
    HistoryShortColumn,
    HistorySourceColumn,
    HistoryCopied,
    HistoryCopy,
    HistoryClear,
    HistoryClearQuestion,
    // Followed by what kept the latest shortening out of the file.
    HistoryNotRecorded,

    // The QR dialog.
    QrTitle,
    QrTooLong,
    QrSave,
    QrSaveTitle,
    QrPngFiles,
    // Followed by the file's path.
    QrCannotSave,
    QrSavedTo,

    // Services a user added: the menu entry, the dialog that lists them and
    // the message after start when a definition could not be read.
    MenuServices,
    ServicesTitle,
    ServicesNameColumn,
    ServicesFileColumn,
    ServicesHostColumn,
    ServicesNone,
    ServicesAdd,
    ServicesRemove,
    ServicesAddTitle,
    ServicesDefinitionFiles,
    // %1 the service's name.
    ServicesRemoveQuestion,
    ServicesNoFolder,
    ServicesNotLoaded,
    // Asking what a service's definition leaves to the user.
    QuestionsOk,
    QuestionsCancel,
    QuestionsType,
    QuestionsChoose,
    // The hint line when the user declined to answer.
    QuestionsDeclined,

    Close,

    // The Windows console program, when it cannot hand over to the window:
    // %1 the system's reason; %2 the window program's path first.
    LaunchNoOwnPath,
    LaunchCannotStart,
};

inline constexpr UserText LastUserText = UserText::LaunchCannotStart;

constexpr std::string_view Utf8Text(UserText text)
{
    switch (text) {
    case UserText::EmptySource: return "原网址不能为空!";
    case UserText::ServiceFallback: return "发生未定义错误，请尝试其它短网址服务！";
    case UserText::ErrorCaption: return "错误";
    case UserText::WindowFailure: return "无法载入启动窗口";
    case UserText::OutOfMemory: return "内存不足，程序将结束";
    case UserText::MissingClient: return "无法从 %1 载入 %2，程序将结束";
    case UserText::MessageCaption: return "信息：";
    case UserText::ScriptNoEngine: return "对象为空";
    case UserText::ScriptException: return "发现异常";
    case UserText::ScriptResultMismatch: return "执行成功，但返回值类型不匹配";
    case UserText::ScriptOtherFailure: return "其他原因调用失败";
    case UserText::EditBadStart: return "JsonMod:开始位置错误";
    case UserText::EditBadCount: return "JsonMod:删除个数错误";
    case UserText::JsonIncomplete: return "内容不完整";
    case UserText::JsonNotUtf8: return "不是有效的 UTF-8";
    case UserText::JsonNotAValue: return "不是有效的值";
    case UserText::JsonExtraContent: return "多余的内容";
    case UserText::JsonMissingQuote: return "缺少右引号";
    case UserText::JsonControlCharacter: return "字符串中有控制字符";
    case UserText::JsonBadEscape: return "转义格式错误";
    case UserText::JsonLoneSurrogate: return "不成对的代理项";
    case UserText::JsonBadNumber: return "数字格式错误";
    case UserText::JsonNumberOutOfRange: return "数字超出范围";
    case UserText::JsonTooDeep: return "嵌套太深";
    case UserText::JsonMissingName: return "缺少成员名";
    case UserText::JsonMissingColon: return "缺少冒号";
    case UserText::JsonMissingCommaOrBracket: return "缺少逗号或右方括号";
    case UserText::JsonMissingCommaOrBrace: return "缺少逗号或右花括号";
    case UserText::JsonOutOfMemory: return "内存不足";

    case UserText::MenuCopy: return "复制(&C)\tCtrl+C";
    case UserText::MenuSelectAll: return "全选(&A)\tCtrl+A";
    case UserText::MenuQrCode: return "二维码…";
    case UserText::MenuHistory: return "历史记录…";

    case UserText::HistoryTitle: return "历史记录";
    case UserText::HistoryFilterHint: return "筛选：原网址或短网址中的文字";
    case UserText::HistoryTimeColumn: return "时间";
    case UserText::HistoryServiceColumn: return "服务";
    case UserText::HistoryShortColumn: return "短网址";
    case UserText::HistorySourceColumn: return "原网址";
    case UserText::HistoryCopied: return "已复制";
    case UserText::HistoryCopy: return "复制短网址";
    case UserText::HistoryClear: return "清除历史";
    case UserText::HistoryClearQuestion: return "确定要清除全部历史记录吗？";
    case UserText::HistoryNotRecorded: return "最近一次结果未记入历史：";

    case UserText::QrTitle: return "二维码";
    case UserText::QrTooLong: return "网址太长，无法生成二维码";
    case UserText::QrSave: return "保存…";
    case UserText::QrSaveTitle: return "保存二维码";
    case UserText::QrPngFiles: return "PNG 图片 (*.png)";
    case UserText::QrCannotSave: return "无法保存文件：";
    case UserText::QrSavedTo: return "已保存到 ";

    case UserText::MenuServices: return "服务…";
    case UserText::ServicesTitle: return "服务";
    case UserText::ServicesNameColumn: return "名称";
    case UserText::ServicesFileColumn: return "定义文件";
    case UserText::ServicesHostColumn: return "主机";
    case UserText::ServicesNone: return "尚未添加服务。可从定义文件 (.sxcu) 添加。";
    case UserText::ServicesAdd: return "添加…";
    case UserText::ServicesRemove: return "删除";
    case UserText::ServicesAddTitle: return "添加服务";
    case UserText::ServicesDefinitionFiles: return "服务定义 (*.sxcu)";
    case UserText::ServicesRemoveQuestion: return "确定要删除服务“%1”吗？";
    case UserText::ServicesNoFolder: return "找不到存放服务定义的文件夹";
    case UserText::ServicesNotLoaded: return "以下服务定义未能载入：";
    case UserText::QuestionsOk: return "确定";
    case UserText::QuestionsCancel: return "取消";
    case UserText::QuestionsType: return "请输入";
    case UserText::QuestionsChoose: return "请选择";
    case UserText::QuestionsDeclined: return "已取消";

    case UserText::Close: return "关闭";

    case UserText::LaunchNoOwnPath: return "无法确定本程序的位置（%1）";
    case UserText::LaunchCannotStart: return "无法启动窗口程序 %1（%2）";
    }
    return {};
}

// The text in code page 936. Every text is converted once, before main, so
// that a failure path (a failed allocation among them) can copy one of the
// short ones without allocating.
const Text& GbkText(UserText text);

// The UTF-8 text with %1, %2, ... replaced by `arguments` in turn.
std::string FillIn(UserText text, std::initializer_list<std::string_view> arguments);

}  // namespace tamlo
