// The strict JSON reader on any bytes. Properties:
//  - what it takes, written canonically and read again, is the same value,
//    and the canonical text is a fixpoint (written again, byte for byte);
//  - it takes what an independent judge takes (json_reader_judge.h:
//    nlohmann::json with the reader's own rules made explicit), and then
//    reads the tree nlohmann reads;
//  - a refusal points inside the input and gives a reason in UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "json/json_reader.h"
#include "json_reader_judge.h"
#include "text/code_page.h"

namespace {

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = tamlo::ReadUtf8Character(text, at).length;
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tamlo::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadResult read = ReadJson(text);

    if (read.value) {
        const std::string canonical = WriteJson(*read.value);
        const ReadResult again = ReadJson(canonical);
        FUZZ_CHECK(again.value.has_value());
        FUZZ_CHECK(*again.value == *read.value);
        FUZZ_CHECK(WriteJson(*again.value) == canonical);
    } else {
        FUZZ_CHECK(read.failure.offset <= size);
        FUZZ_CHECK(!read.failure.reason.empty());
        FUZZ_CHECK(IsUtf8(read.failure.reason));
    }

    nlohmann::ordered_json tree;
    const judge::Verdict verdict = judge::Judge(text, MaxReadNesting, tree);
    const std::string wrong = judge::Disagreement(text, read, verdict, tree);
    if (!wrong.empty()) {
        std::fprintf(stderr, "%s\n", wrong.c_str());
    }
    FUZZ_CHECK(wrong.empty());
    return 0;
}
