/*
 * Checks that EngineTextToGbk turns the engine's text, given here as UTF-8 bytes, into code page
 * 936 bytes. There is one table row per case. Broken or surrogate sequences come out as question
 * marks, and conversion ends at the first zero byte.
 */
#include "json/engine_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tamlo {
namespace {

// engine holds the input bytes and gbk the exact bytes that must come back; name only labels the
// row.
struct EngineTextCase {
    const char* name;
    std::string engine;
    std::string gbk;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const EngineTextCase& row, std::ostream* out) { *out << row.name; }

class EngineTextTest : public testing::TestWithParam<EngineTextCase> {};

// Compares the std::string from Str() byte for byte, so a mismatch prints the raw bytes on both
// sides.
TEST_P(EngineTextTest, BecomesGbk) { EXPECT_EQ(EngineTextToGbk(GetParam().engine).Str(), GetParam().gbk); }

// StopsAtZero builds its input with an explicit length of five, since a bare literal would already
// end at the zero; only "ab" may come back.
INSTANTIATE_TEST_SUITE_P(Cases, EngineTextTest,
                         testing::Values(EngineTextCase{"Chinese", "\xE4\xB8\xAD!", "\xD6\xD0!"},
                                         EngineTextCase{"EuroSign", "\xE2\x82\xAC", "\x80"},
                                         EngineTextCase{"TruncatedTail", "a\xE4\xB8", "a??"},
                                         EngineTextCase{"SurrogatePairIsOneCharacter",
                                                        "a\xED\xA0\xBD\xED\xB8\x80"
                                                        "b",
                                                        "a?b"},
                                         EngineTextCase{"LoneSurrogate",
                                                        "a\xED\xA0\xBD"
                                                        "b",
                                                        "a?b"},
                                         EngineTextCase{"StopsAtZero", std::string("ab\0cd", 5), "ab"}),
                         [](const testing::TestParamInfo<EngineTextCase>& param) {
                             // The row's name becomes the test's name, so each one must be unique
                             // and made only of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tamlo
