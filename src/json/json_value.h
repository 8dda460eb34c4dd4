#pragma once

// A JSON value that owns its data: null, true or false, a number (a double),
// a string (UTF-8, a zero character allowed), an array or an object. An
// object keeps its members in the order of the text it came from, repeated
// names included, so that nothing of the text is decided away here.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tamlo::json {

class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;

    Value() = default;  // null
    explicit Value(bool value) : data_(value) {}
    explicit Value(double value) : data_(value) {}
    explicit Value(std::string value) : data_(std::move(value)) {}
    // Without it a string literal would become a bool.
    explicit Value(const char* value) : data_(std::string(value)) {}
    explicit Value(Array value) : data_(std::move(value)) {}
    explicit Value(Object value) : data_(std::move(value)) {}

    Kind GetKind() const { return static_cast<Kind>(data_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // Each of these requires the value to be of its kind; on another kind
    // (a caller's mistake) it gives an empty one: false, 0, "", [] or {}.
    bool AsBool() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const Array& AsArray() const;
    const Object& AsObject() const;

    // The last member named `key`, as JavaScript's JSON.parse keeps the last
    // of repeated names; nullptr when there is none or this is no object.
    const Value* Find(std::string_view key) const;

    // Equal kinds and equal contents, members in the same order; numbers are
    // equal when they are the same double, so -0 and 0 differ (they are
    // written differently) and equal values have the same WriteJson text.
    friend bool operator==(const Value& a, const Value& b);

private:
    // The order of the alternatives is the order of Kind.
    std::variant<std::monostate, bool, double, std::string, Array, Object> data_;
};

}  // namespace tamlo::json
