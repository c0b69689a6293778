// Shared pieces for the classes' driver tables: references and assets answer by name, and the
// argument readers turn a wrong shape into an error line, never a crash.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/exposure.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace sk::expose {

/// An object reference answers with the object's name, or null when unset or gone.
template <class T>
Json RefName(const Ref<T>& r) {
  if (!r) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>)
    return r->name;
  else
    return r->gameObject().name;
}

template <class T>
Json RefNames(const std::vector<Ref<T>>& list) {
  Json out = Json::array();
  for (auto& r : list) out.push_back(RefName(r));
  return out;
}

/// An asset (texture, clip, sprite) answers with its name, or null.
template <class P>
Json AssetName(const P& p) {
  return p ? Json(p->name) : Json(nullptr);
}

template <class P>
Json AssetNames(const std::vector<P>& list) {
  Json out = Json::array();
  for (auto& p : list) out.push_back(AssetName(p));
  return out;
}

/// Reads argument i of an operation; false when it is missing or of the wrong shape.
template <class V>
bool Arg(const Json& args, size_t i, V& out) {
  return args.is_array() && args.size() > i && ReadExposed(args[i], out);
}

inline ExposureReply BadArgs(const char* expected) {
  return ExposureReply::Fail(std::string("expected arguments ") + expected);
}

}  // namespace sk::expose
