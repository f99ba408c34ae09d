#pragma once

#include "platform/core/Value.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace vaelgrim {

class BitmapData;
struct TextFormat;

// Small shared functions. Stateless: the shared instance (mainRoot::tools) and any other
// instance behave alike, and every function can also be called as Tools::name(...).
class Tools {
public:
    // number with n decimals, halves upward; n = 0 counts as 1.
    static double Round(double number, int n);

    // "0.9.4" → 900400: each part scaled to three digits, zero parts dropped, the rest
    // joined and read as a 32-bit integer (wrapping).
    static std::int32_t convertVersion(std::string_view value);

    // value with "0" in front up to size characters; longer values unchanged.
    static std::string setLeadZero(std::string_view value, int size);

    // Local time as "DD.MM.YYYY hh:mm:ss".
    static std::string getConvertedDate(std::chrono::system_clock::time_point date);

    // fallback when value is null (or absent), else value.
    static Value isNull(const Value& value, const Value& fallback) {
        return value.isNull() ? fallback : value;
    }
    template <typename T> static T isNull(const std::optional<T>& value, T fallback) {
        return value ? *value : std::move(fallback);
    }

    // from <= value <= to.
    static bool valueBetween(double value, double from, double to) { return from <= value && value <= to; }

    // The object's exact class; equal to typeid(C) only for instances of C itself, never
    // of a class derived from C. Null gives a class that equals no real class.
    //   if (Tools::getClass(target) == typeid(Cell)) ...
    template <typename T> static std::type_index getClass(const T* object) {
        return object ? std::type_index(typeid(*object)) : std::type_index(typeid(std::nullptr_t));
    }
    template <typename P>
    requires requires(const P& p) { p.get(); }
    static std::type_index getClass(const P& pointer) { return getClass(pointer.get()); }

    // A transparent size x size picture (at least 1 x 1) with the text centred in it. The
    // format's font size is first lowered one point at a time, down to 1 pt, until the
    // text is no wider than size; the lowered size stays in the caller's format.
    static std::shared_ptr<BitmapData> StrToBmp(const std::string& text, TextFormat& format, double size);
};

} // namespace vaelgrim
