#pragma once

// The program's JSON polyfill, in ECMAScript 3: the head of every editing
// script. Run inside the procedure, its `var JSON` is local there, so this
// JSON.stringify is the one that serialises, whatever the engine provides.
//
// - declares JSON and makes it an object when it holds none;
// - when Date.prototype.toJSON is not a function: defines it (UTC ISO 8601
//   with whole seconds and a Z, null for an invalid date) and the toJSON of
//   String, Number and Boolean, which return the primitive value;
// - JSON.stringify(value, replacer, space): compact unless `space` is given;
//   escapes quote, backslash and the control characters (\b \t \n \f \r,
//   else \u00XX) and, as a \uXXXX escape, U+007F-U+009F, U+00AD,
//   U+0600-U+0604, U+070F, U+17B4, U+17B5, U+200C-U+200F, U+2028-U+202F,
//   U+2060-U+206F, U+FEFF and U+FFF0-U+FFFF; non-finite numbers are null;
// - JSON.parse(text, reviver): a strict JSON reader (no eval).

namespace tamlo {

extern const char Json2Script[];

}  // namespace tamlo
