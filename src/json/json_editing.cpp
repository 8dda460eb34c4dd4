// The editing operations of JsonDocument: each builds a script body, runs it
// like a query and decides whether the result becomes the stored text.

#include <string>

#include "json/failure_boundary.h"
#include "json/json2_script.h"
#include "json/json_document.h"
#include "text/text_operations.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

// Ends every editing body: JSON.stringify is called with no space argument, so the compact text it
// returns is what may become the stored document.
constexpr const char* kSerialiseAndReturn = "var text1 = JSON.stringify(j);return text1;";

}  // namespace

// The value is pasted unquoted and read as a script expression, so a string needs its own quotes.
// With a path, where 1 puts it first through unshift and any other value last through push.
Text JsonDocument::AddMember(const Text& path, const Text& value, int where)
{
    return AtOperationBoundary(
        [&]() -> Text {
            std::string body = Json2Script;
            body += "var text=";
            body += value.Str();
            body += ";j.";
            if (path.IsEmpty()) {
                body += "push(text);";  // the value itself: always at the end
            } else {
                body += path.Str();
                body += where == 1 ? ".unshift(text);" : ".push(text);";
            }
            body += kSerialiseAndReturn;

            PrepareEngine();
            // BuildScript wraps the body as function a(){var j=<stored text>;<body>}, so j starts
            // as the stored document read as a script literal.
            Text result = RunPreparedScript(Text(), Text(std::move(body)));
            // Only a run that left no call status replaces the stored text; after a failure the
            // old text stays, though the result is still returned.
            if (CallStatus().IsEmpty()) {
                jsonText_ = result;
            }
            return result;
        },
        Text());
}

// Kind 1 pops the last element and kind 2 shifts off the first. Any other kind splices from start,
// removing count elements and inserting the non-empty items as script expressions. E.g. start 1,
// count 2 and items {"7"} turn [0,1,2,3] into [0,7,3].
Text JsonDocument::RemoveMembers(int kind, const Text& path, int start, int count, const std::vector<Text>& items)
{
    return AtOperationBoundary(
        [&]() -> Text {
            PrepareEngine();

            std::string removal;
            if (kind == 1 || kind == 2) {
                const char* call = kind == 1 ? "pop();" : "shift();";
                removal = path.IsEmpty() ? std::string("j.") + call : "j." + path.Str() + "." + call;
            } else {
                // Checked after PrepareEngine, so the engine may already be replaced; the message
                // comes back as the result and the stored text is kept.
                if (start < 0) {
                    return GbkText(UserText::EditBadStart);
                }
                if (count < 0) {
                    return GbkText(UserText::EditBadCount);
                }
                std::string splice = "splice(" + IntToText(start).Str() + "," + IntToText(count).Str();
                for (const Text& item : items) {
                    if (!item.IsEmpty()) {
                        splice += ",";
                        splice += item.Str();
                    }
                }
                splice += ");";
                removal = path.IsEmpty() ? "j." + splice : "j." + path.Str() + "." + splice;
            }

            std::string body = Json2Script;
            body += removal;
            body += kSerialiseAndReturn;
            Text result = RunPreparedScript(Text(), Text(std::move(body)));
            if (CallStatus().IsEmpty()) {
                jsonText_ = result;
            }
            return result;
        },
        Text());
}

Text JsonDocument::SetMember(const Text& path, const Text& value, int raw)
{
    return AtOperationBoundary(
        [&]() -> Text {
            std::string body = Json2Script;
            body += "j.";
            body += path.Str();
            // With raw 1 the value is assigned as a script expression; otherwise it goes between
            // double quotes as a string literal, its characters pasted as they are.
            if (raw == 1) {
                body += "=" + value.Str() + ";";
            } else {
                body += "=\"" + value.Str() + "\";";
            }
            body += kSerialiseAndReturn;

            PrepareEngine();
            Text result = RunPreparedScript(Text(), Text(std::move(body)));
            // Stored only when no call status was set and the result's text differs from the
            // value's.
            if (CallStatus().IsEmpty() && CompareText(result, value) != 0) {
                jsonText_ = result;
            }
            return result;
        },
        Text());
}

// The count is the number of names a for-in loop visits on the member at path, array indices or
// object keys, returned by the script as text.
int JsonDocument::MemberCount(const Text& path)
{
    return AtOperationBoundary(
        [&]() -> int {
            const TextArray parts = SplitText(path, Text("."));
            std::string body;
            if (parts.Count() == 0) {
                // The empty path: count the members of the value itself.
                body = "var aaa=0;for(var one in j){var aaa=aaa+1;}return aaa;";
            } else if (parts.Count() == 1) {
                // The whole path, so that a trailing dot stays part of the name.
                body = "var aaa=0;for(var one in j[\"" + path.Str() + "\"]){var aaa=aaa+1;}return aaa;";
            } else {
                // Several parts: those the loop takes are joined to j with dots, and the part
                // Item(Count) gives is looked up by a quoted name in brackets.
                body = "var ja=j";
                for (int i = 1; i < parts.Count(); ++i) {
                    body += ".";
                    body += parts.Item(i).Str();
                }
                body += ";var aaa=0;for(var one in ja[\"" + parts.Item(parts.Count()).Str() +
                        "\"]){var aaa=aaa+1;}return aaa;";
            }

            PrepareEngine();
            return TextToInt(RunPreparedScript(Text(), Text(std::move(body))));
        },
        0);
}

}  // namespace tamlo
