#include "json/json2_script.h"

namespace tamlo {

// Plain ASCII only: the text is code page 936 like every Text.
const char Json2Script[] = R"JS(/* JSON for old engines: stringify and parse. Public domain. */
var JSON;
if (typeof JSON !== "object" || JSON === null) {
JSON = {};
}
(function () {
var two = function (n) {
return n < 10 ? "0" + n : String(n);
};
var selfValue = function () {
return this.valueOf();
};
if (typeof Date.prototype.toJSON !== "function") {
Date.prototype.toJSON = function () {
if (!isFinite(this.valueOf())) {
return null;
}
return this.getUTCFullYear() + "-" + two(this.getUTCMonth() + 1) + "-" + two(this.getUTCDate()) +
"T" + two(this.getUTCHours()) + ":" + two(this.getUTCMinutes()) + ":" + two(this.getUTCSeconds()) + "Z";
};
Boolean.prototype.toJSON = selfValue;
Number.prototype.toJSON = selfValue;
String.prototype.toJSON = selfValue;
}
var hasOwn = Object.prototype.hasOwnProperty;
var isArray = function (v) {
return Object.prototype.toString.apply(v) === "[object Array]";
};
/* characters written as escapes */
var needsEscape = /[\\\"\u0000-\u001f\u007f-\u009f\u00ad\u0600-\u0604\u070f\u17b4\u17b5\u200c-\u200f\u2028-\u202f\u2060-\u206f\ufeff\ufff0-\uffff]/g;
var shortEscapes = {"\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r", "\"": "\\\"", "\\": "\\\\"};
var escapeOne = function (c) {
var e = shortEscapes[c];
if (typeof e === "string") {
return e;
}
return "\\u" + ("0000" + c.charCodeAt(0).toString(16)).slice(-4);
};
var quote = function (s) {
needsEscape.lastIndex = 0;
return "\"" + (needsEscape.test(s) ? s.replace(needsEscape, escapeOne) : s) + "\"";
};
var serialize = function (holder, key, replacer, gap, indent) {
var value = holder[key];
var inner, parts, i, k, v;
if (value && typeof value === "object" && typeof value.toJSON === "function") {
value = value.toJSON(key);
}
if (typeof replacer === "function") {
value = replacer.call(holder, key, value);
}
switch (typeof value) {
case "string":
return quote(value);
case "number":
return isFinite(value) ? String(value) : "null";
case "boolean":
return String(value);
case "object":
if (!value) {
return "null";
}
inner = indent + gap;
parts = [];
if (isArray(value)) {
for (i = 0; i < value.length; i += 1) {
v = serialize(value, i, replacer, gap, inner);
parts.push(v === undefined ? "null" : v);
}
if (parts.length === 0) {
return "[]";
}
return gap ? "[\n" + inner + parts.join(",\n" + inner) + "\n" + indent + "]" : "[" + parts.join(",") + "]";
}
var member = function (name) {
v = serialize(value, name, replacer, gap, inner);
if (v !== undefined) {
parts.push(quote(name) + (gap ? ": " : ":") + v);
}
};
if (replacer && typeof replacer === "object") {
for (i = 0; i < replacer.length; i += 1) {
if (typeof replacer[i] === "string") {
member(replacer[i]);
}
}
} else {
for (k in value) {
if (hasOwn.call(value, k)) {
member(k);
}
}
}
if (parts.length === 0) {
return "{}";
}
return gap ? "{\n" + inner + parts.join(",\n" + inner) + "\n" + indent + "}" : "{" + parts.join(",") + "}";
}
return undefined;
};
if (typeof JSON.stringify !== "function") {
JSON.stringify = function (value, replacer, space) {
var gap = "";
var i;
if (typeof space === "number") {
for (i = 0; i < space && i < 10; i += 1) {
gap += " ";
}
} else if (typeof space === "string") {
gap = space.slice(0, 10);
}
if (replacer && typeof replacer !== "function" &&
(typeof replacer !== "object" || typeof replacer.length !== "number")) {
throw new Error("JSON.stringify: bad replacer");
}
return serialize({"": value}, "", replacer, gap, "");
};
}
var unescapes = {"\"": "\"", "\\": "\\", "/": "/", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t"};
var readJson = function (text) {
var at = 0;
var fail = function () {
throw new SyntaxError("JSON.parse: unexpected text at " + at);
};
var space = function () {
var c = text.charAt(at);
while (c === " " || c === "\t" || c === "\n" || c === "\r") {
at += 1;
c = text.charAt(at);
}
};
var word = function (w, result) {
if (text.substring(at, at + w.length) !== w) {
fail();
}
at += w.length;
return result;
};
var digits = function () {
var start = at;
var c = text.charAt(at);
while (c >= "0" && c <= "9" && c !== "") {
at += 1;
c = text.charAt(at);
}
if (at === start) {
fail();
}
};
var number = function () {
var start = at;
var c;
if (text.charAt(at) === "-") {
at += 1;
}
if (text.charAt(at) === "0") {
at += 1;
} else {
digits();
}
if (text.charAt(at) === ".") {
at += 1;
digits();
}
c = text.charAt(at);
if (c === "e" || c === "E") {
at += 1;
c = text.charAt(at);
if (c === "+" || c === "-") {
at += 1;
}
digits();
}
return +text.substring(start, at);
};
var string = function () {
var out = "";
var start, c, hex;
at += 1;
start = at;
for (;;) {
c = text.charAt(at);
if (c === "" || c < " ") {
fail();
}
if (c === "\"") {
out += text.substring(start, at);
at += 1;
return out;
}
if (c === "\\") {
out += text.substring(start, at);
c = text.charAt(at + 1);
if (c === "u") {
hex = text.substring(at + 2, at + 6);
if (!/^[0-9a-fA-F]{4}$/.test(hex)) {
fail();
}
out += String.fromCharCode(parseInt(hex, 16));
at += 6;
} else if (c !== "" && typeof unescapes[c] === "string" && hasOwn.call(unescapes, c)) {
out += unescapes[c];
at += 2;
} else {
fail();
}
start = at;
} else {
at += 1;
}
}
};
var value = function () {
var c, result, key;
space();
c = text.charAt(at);
if (c === "{") {
at += 1;
result = {};
space();
if (text.charAt(at) === "}") {
at += 1;
return result;
}
for (;;) {
space();
if (text.charAt(at) !== "\"") {
fail();
}
key = string();
space();
word(":", null);
result[key] = value();
space();
if (text.charAt(at) === "}") {
at += 1;
return result;
}
word(",", null);
}
}
if (c === "[") {
at += 1;
result = [];
space();
if (text.charAt(at) === "]") {
at += 1;
return result;
}
for (;;) {
result.push(value());
space();
if (text.charAt(at) === "]") {
at += 1;
return result;
}
word(",", null);
}
}
if (c === "\"") {
return string();
}
if (c === "t") {
return word("true", true);
}
if (c === "f") {
return word("false", false);
}
if (c === "n") {
return word("null", null);
}
if (c === "-" || (c >= "0" && c <= "9" && c !== "")) {
return number();
}
return fail();
};
var result = value();
space();
if (at !== text.length) {
fail();
}
return result;
};
var revive = function (holder, key, reviver) {
var value = holder[key];
var k, v;
if (value && typeof value === "object") {
for (k in value) {
if (hasOwn.call(value, k)) {
v = revive(value, k, reviver);
if (v !== undefined) {
value[k] = v;
} else {
delete value[k];
}
}
}
}
return reviver.call(holder, key, value);
};
if (typeof JSON.parse !== "function") {
JSON.parse = function (source, reviver) {
var result = readJson(String(source));
return typeof reviver === "function" ? revive({"": result}, "", reviver) : result;
};
}
}());
)JS";

}  // namespace tamlo
