#include "json/json_value.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tamlo::json {

namespace {

// What an accessor gives for a value of another kind: an empty one, never
// a read through a null pointer.
template <class T, class Data>
const T& Held(const Data& data)
{
    static const T empty{};
    const T* held = std::get_if<T>(&data);
    assert(held != nullptr && "the value is of another kind");
    return held != nullptr ? *held : empty;
}

}  // namespace

bool Value::AsBool() const { return Held<bool>(data_); }
double Value::AsNumber() const { return Held<double>(data_); }
const std::string& Value::AsString() const { return Held<std::string>(data_); }
const Value::Array& Value::AsArray() const { return Held<Array>(data_); }
const Value::Object& Value::AsObject() const { return Held<Object>(data_); }

const Value* Value::Find(std::string_view key) const
{
    const Object* object = std::get_if<Object>(&data_);
    if (object == nullptr) {
        return nullptr;
    }
    const auto last =
        std::find_if(object->rbegin(), object->rend(), [key](const Member& member) { return member.first == key; });
    return last == object->rend() ? nullptr : &last->second;
}

bool operator==(const Value& a, const Value& b)
{
    const double* x = std::get_if<double>(&a.data_);
    const double* y = std::get_if<double>(&b.data_);
    if (x != nullptr && y != nullptr) {
        return *x == *y && std::signbit(*x) == std::signbit(*y);
    }
    // The containers compare element by element, back through this operator.
    return a.data_ == b.data_;
}

}  // namespace tamlo::json
