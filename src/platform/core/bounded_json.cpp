#include "platform/core/bounded_json.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace sk {

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits,
                                               std::string& error) {
  using Json = nlohmann::json;
  if (text.size() > limits.maxBytes) {
    error = "longer than " + std::to_string(limits.maxBytes) + " bytes";
    return std::nullopt;
  }
  // nlohmann's parser itself keeps its own stack on the heap; it is everything done with the
  // value afterwards (copies, dumps, comparisons) that recurses, so the depth is refused here.
  // A container opening at callback depth d is the (d + 1)-th level of nesting.
  bool tooDeep = false;
  auto depthGuard = [&](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= limits.maxDepth)
      tooDeep = true;
    return !tooDeep;
  };
  Json value = Json::parse(text.begin(), text.end(), depthGuard, /*allow_exceptions=*/false,
                           limits.allowComments);
  if (tooDeep) {
    error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return std::nullopt;
  }
  if (value.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> ReadBoundedFile(const std::string& path, size_t maxBytes,
                                           std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // Read one byte past the limit rather than trusting a size: devices and pipes have none.
  std::string text;
  char buf[16384];
  while (in && text.size() <= maxBytes) {
    in.read(buf, std::streamsize(sizeof buf));
    text.append(buf, size_t(in.gcount()));
  }
  if (text.size() > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  if (in.bad()) {
    error = "read error";
    return std::nullopt;
  }
  return text;
}

}  // namespace sk
