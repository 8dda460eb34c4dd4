/*
 * Turns the bytes of a service definition file into a ServiceDefinition, or into a problem text
 * for the user. ReadServiceDefinition checks the size, drops a UTF-8 byte order mark and parses
 * the JSON. Reader then works through the object's fields in a fixed order, and each step returns
 * false once Fail has stored the problem as "field：what". The order carries state: the version
 * sets the template syntax and RegexList fills the named patterns before any template is read. The
 * name comes last because a nameless service takes its host from the already-read request URL.
 */
#include "services/definition_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "json/json_reader.h"
#include "json/json_value.h"
#include "services/bounded_regex.h"
#include "services/definition_request.h"
#include "text/ascii.h"

namespace tamlo {

namespace {

using json::Value;

// The UTF-8 byte order mark, dropped before parsing.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Version 12.3.1 and older wrote another shape of object; 14 brought the
// brace syntax.
constexpr std::array<int, 3> LastOldShape{12, 3, 1};
// Versions are compared as arrays, element by element: {12,3,1} and below is refused, {14,0,0} and
// above reads braces, and anything between reads dollars, so 13.2 reads the dollar syntax.
constexpr std::array<int, 3> FirstBraceSyntax{14, 0, 0};

// The placeholders a request may hold: what the reply holds is not there yet.
bool BelongsToTheRequest(PlaceholderKind kind)
{
    switch (kind) {
    case PlaceholderKind::Input:
    case PlaceholderKind::Random:
    case PlaceholderKind::Select:
    case PlaceholderKind::Prompt:
    case PlaceholderKind::Base64: return true;
    case PlaceholderKind::Response:
    case PlaceholderKind::ResponseUrl:
    case PlaceholderKind::Header:
    case PlaceholderKind::Json:
    case PlaceholderKind::Regex: return false;
    }
    // Reached only for a value outside the listed enumerators, which counts as not belonging.
    return false;
}

// "12.4.1" as numbers, three of them (missing ones are 0); empty when the
// text is no version.
std::optional<std::array<int, 3>> VersionNumbers(std::string_view text)
{
    std::array<int, 3> numbers{};
    std::size_t index = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (true) {
        int number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc() || number < 0) {
            return std::nullopt;
        }
        if (index < numbers.size()) {
            numbers[index] = number;
        }
        ++index;
        if (next == end) {
            return numbers;
        }
        if (*next != '.') {
            return std::nullopt;
        }
        at = next + 1;
    }
}

bool IsTokenCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // The characters an HTTP token allows; CheckHeaders requires a header name made of these only.
    return IsAsciiLetter(byte) || IsAsciiDigit(byte) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool HasControl(std::string_view text)
{
    // Bytes below 0x20 and DEL count as control characters; bytes 0x80 and above do not, so UTF-8
    // text passes.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Quoted(std::string_view text) { return "“" + std::string(text) + "”"; }

class Reader {
public:
    explicit Reader(const Value& root) : root_(root) {}

    DefinitionReading Read()
    {
        ServiceDefinition read;
        if (ReadAll(read)) {
            return {std::move(read), {}};
        }
        return {std::nullopt, std::move(problem_)};
    }

private:
    bool ReadAll(ServiceDefinition& read)
    {
        // The && chain stops at the first failing step, so problem_ holds that step's message.
        // CheckHeaders runs after the headers are read, and CheckInputIsSent runs after every part
        // of the request is read.
        return ReadVersion() && ReadDestination() && ReadRegexList() && ReadMethod(read) && ReadRequestUrl(read) &&
               ReadPairs("Parameters", read.parameters) && ReadPairs("Headers", read.headers) &&
               CheckHeaders(read.headers) && ReadBody(read) && ReadResultTemplate("URL", read.url) &&
               ReadResultTemplate("ErrorMessage", read.errorMessage) && CheckInputIsSent(read) && ReadName(read);
    }

    bool Fail(std::string_view field, std::string what)
    {
        // Each call overwrites problem_; only the first failure is reached because every caller
        // returns at once.
        problem_ = std::string(field) + "：" + std::move(what);
        return false;
    }

    // The member named `name`: the last of that name, or the last whose name
    // differs only in case (the format's own reader ignores case).
    const Value* Field(std::string_view name) const
    {
        if (const Value* exact = root_.Find(name)) {
            return exact;
        }
        // The case-insensitive search keeps the last match in object order; for example, with
        // "name" and "NAME" present but no exact "Name", it returns "NAME".
        const Value* found = nullptr;
        for (const auto& [key, value] : root_.AsObject()) {
            if (LowerAscii(key) == LowerAscii(name)) {
                found = &value;
            }
        }
        return found;
    }

    // A text field: nullopt when absent; false from `ok` when of another type.
    std::optional<std::string> TextField(std::string_view name, bool& ok)
    {
        const Value* value = Field(name);
        // A JSON null counts as absent.
        if (value == nullptr || value->IsNull()) {
            return std::nullopt;
        }
        if (value->GetKind() != Value::Kind::String) {
            // An absent field leaves `ok` untouched, so every caller starts it at true.
            ok = Fail(name, "应为文字");
            return std::nullopt;
        }
        return value->AsString();
    }

    bool ReadVersion()
    {
        bool ok = true;
        const std::optional<std::string> version = TextField("Version", ok);
        if (!ok) {
            return false;
        }
        if (!version) {
            // A file without a version counts as the old format.
            return Fail("Version", "缺少版本：这是旧版格式的文件，请用新版的上传工具重新导出");
        }
        const std::optional<std::array<int, 3>> numbers = VersionNumbers(*version);
        if (!numbers) {
            return Fail("Version", "无法识别的版本 " + Quoted(*version));
        }
        // For example, "12.3" becomes {12,3,0}, which is <= {12,3,1} and refused; "12.3.2" is
        // accepted and reads dollars.
        if (*numbers <= LastOldShape) {
            return Fail("Version", "版本 " + *version + " 是旧版格式，请用新版的上传工具重新导出");
        }
        syntax_ = *numbers >= FirstBraceSyntax ? TemplateSyntax::Braces : TemplateSyntax::Dollars;
        return true;
    }

    bool ReadDestination()
    {
        bool ok = true;
        const std::optional<std::string> types = TextField("DestinationType", ok);
        if (!ok) {
            return false;
        }
        std::size_t at = 0;
        const std::string list = types.value_or("");
        // The list is split at commas, lowercased and trimmed of spaces; "ImageUploader,
        // URLShortener" matches on its second piece. An absent field makes an empty list, which is
        // checked once as an empty type and fails. Using <= also checks the empty piece after a
        // trailing comma.
        while (at <= list.size()) {
            std::size_t end = list.find(',', at);
            end = end == std::string::npos ? list.size() : end;
            std::string type = LowerAscii(list.substr(at, end - at));
            type.erase(0, type.find_first_not_of(' '));
            type.erase(type.find_last_not_of(' ') + 1);
            if (type == "urlshortener" || type == "urlsharingservice") {
                return true;
            }
            at = end + 1;
        }
        return Fail("DestinationType", "不是缩短网址的服务（应含有 URLShortener 或 URLSharingService）");
    }

    bool ReadRegexList()
    {
        const Value* list = Field("RegexList");
        if (list == nullptr || list->IsNull()) {
            return true;
        }
        if (list->GetKind() != Value::Kind::Array) {
            return Fail("RegexList", "应为文字的数组");
        }
        for (const Value& pattern : list->AsArray()) {
            if (pattern.GetKind() != Value::Kind::String) {
                return Fail("RegexList", "应为文字的数组");
            }
            if (!CheckRegex("RegexList", {pattern.AsString()})) {
                return false;
            }
            // Patterns are kept in file order, each compiled first; the later ReadTemplate calls
            // resolve against this list.
            regexList_.push_back(pattern.AsString());
        }
        return true;
    }

    bool ReadMethod(ServiceDefinition& read)
    {
        bool ok = true;
        // Matching ignores case, and an absent or null field means POST. The given text is kept
        // unlowered for the message.
        const std::string given = TextField("RequestMethod", ok).value_or("POST");
        const std::string method = LowerAscii(given);
        if (!ok) {
            return false;
        }
        constexpr std::pair<std::string_view, RequestMethod> Methods[] = {
            {"get", RequestMethod::Get},     {"post", RequestMethod::Post},     {"put", RequestMethod::Put},
            {"patch", RequestMethod::Patch}, {"delete", RequestMethod::Delete},
        };
        const auto* found = std::find_if(std::begin(Methods), std::end(Methods),
                                         [&method](const auto& known) { return known.first == method; });
        if (found == std::end(Methods)) {
            return Fail("RequestMethod", "不认识的请求方法 " + Quoted(given));
        }
        read.method = found->second;
        return true;
    }

    // Reads a template of the request: none of the reply's placeholders.
    bool ReadRequestTemplate(std::string_view field, const std::string& text, DefinitionTemplate& into)
    {
        TemplateReading reading = ReadTemplate(text, syntax_, regexList_);
        if (!reading.read) {
            return Fail(field, std::move(reading.problem));
        }
        for (const TemplatePiece& piece : reading.read->pieces) {
            // Only Input, Random, Select, Prompt and Base64 placeholders pass here.
            if (piece.placeholder && !BelongsToTheRequest(piece.placeholder->kind)) {
                return Fail(field, "请求里不能用回复的占位符（它们只用于 URL 和 ErrorMessage）");
            }
        }
        into = std::move(*reading.read);
        return true;
    }

    bool ReadRequestUrl(ServiceDefinition& read)
    {
        bool ok = true;
        const std::optional<std::string> address = TextField("RequestURL", ok);
        if (!ok) {
            return false;
        }
        if (!address || address->empty()) {
            return Fail("RequestURL", "缺少请求的网址");
        }
        if (!ReadRequestTemplate("RequestURL", *address, read.requestUrl)) {
            return false;
        }
        // The scheme and the host are plain text: what the user types can
        // never send the request elsewhere.
        const std::string_view head = read.requestUrl.pieces.front().placeholder
                                          ? std::string_view()
                                          : std::string_view(read.requestUrl.pieces.front().literal);
        const std::string lower = LowerAscii(head);
        // The head is the first piece's literal text, or empty when the template starts with a
        // placeholder, which then fails this scheme test.
        const std::size_t schemeEnd = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
        if (schemeEnd == 0) {
            return Fail("RequestURL", "应以 http:// 或 https:// 开头");
        }
        const std::size_t hostEnd = head.find_first_of("/?#", schemeEnd);
        const bool wholeHostIsText = hostEnd != std::string_view::npos || read.requestUrl.pieces.size() == 1;
        if (!wholeHostIsText || (hostEnd == std::string_view::npos ? head.size() : hostEnd) == schemeEnd) {
            return Fail("RequestURL", "主机名必须直接写出，不能为空或含有占位符");
        }
        for (const TemplatePiece& piece : read.requestUrl.pieces) {
            // Only literal parts are checked; what placeholders put in is not known yet.
            if (!piece.placeholder && (HasControl(piece.literal) || piece.literal.find(' ') != std::string::npos)) {
                return Fail("RequestURL", "网址里不能有空白或控制字符");
            }
        }
        // RequestHost reads the host and port from the URL now in `read`; an empty result is taken
        // as invalid.
        if (RequestHost(read).empty()) {
            return Fail("RequestURL", "主机名或端口无效");
        }
        return true;
    }

    // An object of text values (Parameters, Headers, Arguments).
    bool ReadPairs(std::string_view field, std::vector<NamedTemplate>& into)
    {
        // Absent or null is no pairs. Pairs keep the object's order, and a problem names the place
        // as "Headers.Accept" and the like.
        const Value* pairs = Field(field);
        if (pairs == nullptr || pairs->IsNull()) {
            return true;
        }
        if (pairs->GetKind() != Value::Kind::Object) {
            return Fail(field, "应为对象（名称与文字）");
        }
        for (const auto& [name, value] : pairs->AsObject()) {
            const std::string place = std::string(field) + "." + name;
            if (value.GetKind() != Value::Kind::String) {
                return Fail(place, "应为文字");
            }
            NamedTemplate pair{name, {}};
            if (!ReadRequestTemplate(place, value.AsString(), pair.value)) {
                return false;
            }
            into.push_back(std::move(pair));
        }
        return true;
    }

    bool CheckHeaders(const std::vector<NamedTemplate>& headers)
    {
        for (const NamedTemplate& header : headers) {
            // An empty name is refused as well.
            if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), IsTokenCharacter)) {
                return Fail("Headers", "请求头的名称 " + Quoted(header.name) + " 无效");
            }
            for (const TemplatePiece& piece : header.value.pieces) {
                if (!piece.placeholder && HasControl(piece.literal)) {
                    return Fail("Headers." + header.name, "请求头的值不能含有换行或控制字符");
                }
            }
        }
        return true;
    }

    bool ReadBody(ServiceDefinition& read)
    {
        bool ok = true;
        // Absent means None. Binary has its own message, checked before the table lookup.
        const std::string given = TextField("Body", ok).value_or("None");
        const std::string body = LowerAscii(given);
        if (!ok) {
            return false;
        }
        constexpr std::pair<std::string_view, RequestBody> Bodies[] = {
            {"none", RequestBody::None},
            {"formurlencoded", RequestBody::FormUrlEncoded},
            {"multipartformdata", RequestBody::MultipartFormData},
            {"json", RequestBody::Json},
            {"xml", RequestBody::Xml},
        };
        if (body == "binary") {
            return Fail("Body", "Binary（上传文件）不能用于缩短网址");
        }
        const auto* found = std::find_if(std::begin(Bodies), std::end(Bodies),
                                         [&body](const auto& known) { return known.first == body; });
        if (found == std::end(Bodies)) {
            return Fail("Body", "不认识的请求体类型 " + Quoted(given));
        }
        read.body = found->second;
        // Arguments are read only here, once the body type is known to decide whether they are
        // allowed; for example, Json with any Arguments fails.
        if (!ReadPairs("Arguments", read.arguments)) {
            return false;
        }
        const bool isForm = read.body == RequestBody::FormUrlEncoded || read.body == RequestBody::MultipartFormData;
        if (!isForm && !read.arguments.empty()) {
            return Fail("Arguments", "只用于 FormURLEncoded 或 MultipartFormData 的请求体");
        }
        // Data is read only for JSON and XML bodies and is ignored otherwise.
        if (read.body != RequestBody::Json && read.body != RequestBody::Xml) {
            return true;
        }
        const std::optional<std::string> data = TextField("Data", ok);
        if (!ok) {
            return false;
        }
        if (!data || data->empty()) {
            return Fail("Data", "请求体为 JSON 或 XML 时不能为空");
        }
        return ReadRequestTemplate("Data", *data, read.data);
    }

    bool ReadResultTemplate(std::string_view field, DefinitionTemplate& into)
    {
        bool ok = true;
        const std::optional<std::string> text = TextField(field, ok);
        // An absent field leaves `into` as it was and succeeds; a field of the wrong type returns
        // false.
        if (!ok || !text) {
            return ok;
        }
        TemplateReading reading = ReadTemplate(*text, syntax_, regexList_);
        if (!reading.read) {
            return Fail(field, std::move(reading.problem));
        }
        for (const TemplatePiece& piece : reading.read->pieces) {
            // Each Regex placeholder's pattern is compiled and its group checked here, so a broken
            // pattern is refused at reading time rather than when a reply arrives.
            if (piece.placeholder && piece.placeholder->kind == PlaceholderKind::Regex &&
                !CheckRegex(field, piece.placeholder->arguments)) {
                return false;
            }
        }
        into = std::move(*reading.read);
        return true;
    }

    // A pattern compiles, and the group asked for is one of its own.
    bool CheckRegex(std::string_view field, const std::vector<std::string>& arguments)
    {
        std::string problem;
        const std::optional<BoundedRegex> regex = BoundedRegex::Compile(arguments[0], problem);
        if (!regex) {
            return Fail(field, std::move(problem));
        }
        // arguments[0] is the pattern and arguments[1], when present, the group; RegexList entries
        // pass only the pattern, so only compiling is checked for them.
        if (arguments.size() > 1 && !regex->HasGroup(arguments[1])) {
            return Fail(field, "正则表达式里没有组 " + Quoted(arguments[1]));
        }
        return true;
    }

    bool CheckInputIsSent(const ServiceDefinition& read)
    {
        const auto sends = [](const DefinitionTemplate& part) { return part.HasPlaceholder(PlaceholderKind::Input); };
        const auto anySends = [&sends](const std::vector<NamedTemplate>& pairs) {
            return std::any_of(pairs.begin(), pairs.end(),
                               [&sends](const NamedTemplate& pair) { return sends(pair.value); });
        };
        // {input} may appear in any request part: the URL, Parameters, Headers, Arguments or Data.
        if (sends(read.requestUrl) || anySends(read.parameters) || anySends(read.headers) || anySends(read.arguments) ||
            sends(read.data)) {
            return true;
        }
        return Fail("RequestURL", "请求里没有 {input}：要缩短的网址不会被发送");
    }

    bool ReadName(ServiceDefinition& read)
    {
        bool ok = true;
        std::string name = TextField("Name", ok).value_or("");
        if (!ok) {
            return false;
        }
        // Only spaces are trimmed, so a tab at either end is then refused as a control character.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (HasControl(name)) {
            return Fail("Name", "名称不能含有控制字符");
        }
        // As the format's own reader does: a nameless service goes by its host.
        read.name = name.empty() ? RequestHost(read) : name;
        return true;
    }

    const Value& root_;
    std::string problem_;
    // Overwritten by ReadVersion before any template is read.
    TemplateSyntax syntax_ = TemplateSyntax::Braces;
    std::vector<std::string> regexList_;
};

}  // namespace

DefinitionReading ReadServiceDefinition(std::string_view fileBytes)
{
    // The size limit applies to the raw bytes, before the byte order mark is dropped.
    if (fileBytes.size() > MaxDefinitionBytes) {
        return {std::nullopt, "文件超过 1 MiB"};
    }
    if (fileBytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        fileBytes.remove_prefix(ByteOrderMark.size());
    }
    const json::ReadResult parsed = json::ReadJson(fileBytes);
    if (!parsed.value) {
        // The offset is counted from after any byte order mark, and the +1 makes the first byte
        // number 1.
        return {std::nullopt, "不是有效的 JSON（第 " + std::to_string(parsed.failure.offset + 1) + " 个字节：" +
                                  parsed.failure.reason + "）"};
    }
    if (parsed.value->GetKind() != Value::Kind::Object) {
        return {std::nullopt, "内容不是 JSON 对象"};
    }
    // Reader holds only a reference to the parsed root, which lives in `parsed` until this return
    // completes.
    return Reader(*parsed.value).Read();
}

}  // namespace tamlo
