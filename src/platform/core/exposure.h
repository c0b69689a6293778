// What the automation driver may see and do on each script class: per class, how to reach the
// live instance, its operations and its fields. Each game class fills its table from an
// explicit registration function that the app calls at start-up (static initialisers would be
// dropped by the static libraries).
//
//   ExposureBuilder<Offline>("Offline", [] { return Offline::Instance.get(); })
//       .Op("ShootBtnDown", [](Offline& o, const Json&) { o.ShootBtnDown(); return Json(); })
//       .Field("status", [](Offline& o) { return ExposeValue(o.status); })
//       .Field("shootPower", &Offline::shootPower)
//       .Register();
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class Behaviour;
using Json = nlohmann::json;

/// The outcome of an operation or a field access: a value, or an error message.
struct ExposureReply {
  bool ok = true;
  Json value;
  std::string error;

  ExposureReply() = default;
  template <class T>
  requires(!std::same_as<std::decay_t<T>, ExposureReply> && std::constructible_from<Json, T>)
      ExposureReply(T&& v)
      : value(std::forward<T>(v)) {}
  static ExposureReply Fail(std::string message) {
    ExposureReply r;
    r.ok = false;
    r.error = std::move(message);
    return r;
  }
};

struct ExposureField {
  std::function<ExposureReply(Behaviour&)> get;
  /// Optional; a field without a setter is read-only.
  std::function<ExposureReply(Behaviour&, const Json& value)> set;
};

struct ExposureTable {
  /// The single live instance of the class, or null while there is none.
  std::function<Behaviour*()> instance;
  /// Operations take the driver's "args" array.
  std::map<std::string, std::function<ExposureReply(Behaviour&, const Json& args)>, std::less<>>
      ops;
  std::map<std::string, ExposureField, std::less<>> fields;
};

namespace Exposure {
/// Adds or replaces the table of `className`.
void Register(std::string className, ExposureTable table);
void Unregister(std::string_view className);
const ExposureTable* Find(std::string_view className);
std::vector<std::string> ClassNames();

/// Runs an operation on the live instance. Unknown class, no live instance, unknown op and
/// a non-array `args` are errors.
ExposureReply Call(std::string_view className, std::string_view op, const Json& args);
ExposureReply Get(std::string_view className, std::string_view field);
ExposureReply Set(std::string_view className, std::string_view field, const Json& value);
}  // namespace Exposure

// [SECTION] Values as the driver sees them: vectors as arrays, enums by name.

inline Json ExposeValue(Vec2 v) {
  return Json::array({v.x, v.y});
}
inline Json ExposeValue(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}
inline Json ExposeValue(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}
/// Enumerations answer with their value's name: the class provides EnumName(E) beside the enum.
template <class E>
requires std::is_enum_v<E> Json ExposeValue(E e) {
  return Json(std::string(EnumName(e)));
}
template <class T>
requires(!std::is_enum_v<T> && std::constructible_from<Json, const T&>) Json
    ExposeValue(const T& v) {
  return Json(v);
}

/// Reads a driver value into `out`; false when it has the wrong shape.
bool ReadExposed(const Json& j, float& out);
bool ReadExposed(const Json& j, int& out);
bool ReadExposed(const Json& j, bool& out);
bool ReadExposed(const Json& j, std::string& out);
bool ReadExposed(const Json& j, Vec2& out);
bool ReadExposed(const Json& j, Vec3& out);

// [SECTION] Typed builder

template <class T>
class ExposureBuilder {
 public:
  ExposureBuilder(std::string className, std::function<T*()> instance)
      : name_(std::move(className)) {
    table_.instance = [instance = std::move(instance)]() -> Behaviour* { return instance(); };
  }

  template <class Fn>
  ExposureBuilder& Op(std::string name, Fn fn) {
    table_.ops[std::move(name)] = [fn = std::move(fn)](Behaviour& b, const Json& args) {
      return ExposureReply(fn(static_cast<T&>(b), args));
    };
    return *this;
  }

  /// A read-only field from a getter returning anything ExposeValue takes (or a Json).
  template <class Fn>
  requires std::invocable<Fn, T&> ExposureBuilder& Field(std::string name, Fn get) {
    table_.fields[std::move(name)].get = [get = std::move(get)](Behaviour& b) {
      return ExposureReply(ExposeValue(get(static_cast<T&>(b))));
    };
    return *this;
  }

  /// A data member: readable, and writable when ReadExposed knows its type.
  template <class M>
  ExposureBuilder& Field(std::string name, M T::*member) {
    ExposureField& f = table_.fields[std::move(name)];
    f.get = [member](Behaviour& b) {
      return ExposureReply(ExposeValue(static_cast<T&>(b).*member));
    };
    if constexpr (requires(const Json& j, M& m) { ReadExposed(j, m); }) {
      f.set = [member](Behaviour& b, const Json& v) {
        M value{};
        if (!ReadExposed(v, value)) return ExposureReply::Fail("value has the wrong type");
        static_cast<T&>(b).*member = value;
        return ExposureReply();
      };
    }
    return *this;
  }

  void Register() { Exposure::Register(name_, std::move(table_)); }

 private:
  std::string name_;
  ExposureTable table_;
};

}  // namespace sk
