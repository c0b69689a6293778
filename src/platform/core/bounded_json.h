// JSON that comes from outside the game (driver lines, the settings file, downloaded data):
// parsed only when it is short enough and shallow enough, so a hostile text can neither run the
// process out of memory nor overflow the stack in the recursive copies and dumps that follow.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sk {

struct JsonLimits {
  size_t maxBytes = 1 << 20;
  /// Containers inside containers: 1 allows `{"a":1}` but not `{"a":[1]}`.
  int maxDepth = 32;
  bool allowComments = false;
};

/// The parsed value, or nothing with `error` saying why in a few words ("nested deeper than 32
/// levels", "longer than 1048576 bytes", "not valid JSON").
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits,
                                               std::string& error);

/// Reads at most `maxBytes` from a file; larger files (or endless ones such as /dev/zero) are
/// refused rather than read to the end. Nothing with `error` set when it cannot be read.
std::optional<std::string> ReadBoundedFile(const std::string& path, size_t maxBytes,
                                           std::string& error);

}  // namespace sk
