/*
 * Keeps one process-wide map from class name to table and serves calls, reads and writes by name
 * on the class's live instance. Call, Get and Set resolve the class and instance through Live
 * first, so those errors are reported before any about the op or field. Failed lookups come back
 * as error replies. The ReadExposed overloads check a JSON value's type before converting it, and
 * the typed setters made by ExposureBuilder depend on their false result to reject a value.
 */
#include "platform/core/exposure.h"

#include <cmath>
#include <limits>

namespace sk {

namespace {
std::map<std::string, ExposureTable, std::less<>>& Tables() {
  // Built on first use, so a registration can't run before the map exists. The transparent
  // std::less<> lets lookups take a string_view without making a string.
  static std::map<std::string, ExposureTable, std::less<>> tables;
  return tables;
}

// Finds the class and its live instance, or says why not.
Behaviour* Live(std::string_view className, const ExposureTable** table, ExposureReply* error) {
  *table = Exposure::Find(className);
  if (!*table) {
    *error = ExposureReply::Fail("unknown target '" + std::string(className) + "'");
    return nullptr;
  }
  // The instance is asked for again on each access, as it may come and go; a table with no
  // instance function counts as having none live.
  Behaviour* b = (*table)->instance ? (*table)->instance() : nullptr;
  if (!b) *error = ExposureReply::Fail("no live '" + std::string(className) + "'");
  return b;
}
}  // namespace

namespace Exposure {

void Register(std::string className, ExposureTable table) {
  Tables().insert_or_assign(std::move(className), std::move(table));
}

void Unregister(std::string_view className) {
  auto it = Tables().find(className);
  if (it != Tables().end()) Tables().erase(it);
}

// The pointer holds until the class is unregistered; registering the name again replaces the
// contents behind it.
const ExposureTable* Find(std::string_view className) {
  auto it = Tables().find(className);
  return it == Tables().end() ? nullptr : &it->second;
}

std::vector<std::string> ClassNames() {
  std::vector<std::string> out;
  for (auto& [name, table] : Tables()) out.push_back(name);
  return out;
}

ExposureReply Call(std::string_view className, std::string_view op, const Json& args) {
  const ExposureTable* table = nullptr;
  ExposureReply error;
  Behaviour* b = Live(className, &table, &error);
  if (!b) return error;
  auto it = table->ops.find(op);
  if (it == table->ops.end())
    return ExposureReply::Fail("unknown op '" + std::string(op) + "' on '" +
                               std::string(className) + "'");
  if (!args.is_array()) return ExposureReply::Fail("'args' must be an array");
  return it->second(*b, args);
}

ExposureReply Get(std::string_view className, std::string_view field) {
  const ExposureTable* table = nullptr;
  ExposureReply error;
  Behaviour* b = Live(className, &table, &error);
  if (!b) return error;
  auto it = table->fields.find(field);
  // An entry with no getter is reported as unknown, just like a missing one.
  if (it == table->fields.end() || !it->second.get)
    return ExposureReply::Fail("unknown field '" + std::string(field) + "' on '" +
                               std::string(className) + "'");
  return it->second.get(*b);
}

ExposureReply Set(std::string_view className, std::string_view field, const Json& value) {
  const ExposureTable* table = nullptr;
  ExposureReply error;
  Behaviour* b = Live(className, &table, &error);
  if (!b) return error;
  auto it = table->fields.find(field);
  if (it == table->fields.end())
    return ExposureReply::Fail("unknown field '" + std::string(field) + "' on '" +
                               std::string(className) + "'");
  if (!it->second.set)
    return ExposureReply::Fail("field '" + std::string(field) + "' on '" + std::string(className) +
                               "' is read-only");
  return it->second.set(*b, value);
}

}  // namespace Exposure

bool ReadExposed(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  // Tested before out is written, so a refused value leaves it as it was.
  if (!std::isfinite(v)) return false;
  out = float(v);
  return true;
}

bool ReadExposed(const Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  // The JSON library keeps signed and unsigned integers apart, so each is range-checked in its own
  // type before narrowing: 3000000000 is refused instead of wrapping negative. A number held as
  // floating point, such as 2.0, was already refused above.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int>::max())) return false;
    out = int(u);
    return true;
  }
  int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = int(v);
  return true;
}

bool ReadExposed(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool ReadExposed(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool ReadExposed(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2) return false;
  // Elements are written as they are read, so [1, "a"] returns false with out.x already 1; use out
  // only after true.
  return ReadExposed(j[0], out.x) && ReadExposed(j[1], out.y);
}

bool ReadExposed(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  return ReadExposed(j[0], out.x) && ReadExposed(j[1], out.y) && ReadExposed(j[2], out.z);
}

}  // namespace sk
