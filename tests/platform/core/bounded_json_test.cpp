/*
 * Tests the limits on JSON text and on file reads, pairing each refusal with its exact error
 * message. Parsing is tried on both sides of the depth limit, and reading on files, a device, a
 * directory and a missing path.
 */
#include "platform/core/bounded_json.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace sk {
namespace {

// Nested(2, '[', ']') gives "[[1]]"; the inner value adds no level of its own.
std::string Nested(int levels, char open, char close, const std::string& inner = "1") {
  return std::string(size_t(levels), open) + inner + std::string(size_t(levels), close);
}

TEST(BoundedJsonTest, DepthAndLengthAreRefusedBeforeAnythingIsBuilt) {
  JsonLimits limits;
  limits.maxDepth = 4;
  limits.maxBytes = 64;
  struct Case {
    std::string text;
    const char* error;  // empty: accepted
  };
  // Only brackets and braces count as levels, so four around a 1 pass and a fifth, even an empty
  // object, fails. The 60 open brackets stay under 64 bytes, which leaves depth as the reason for
  // refusal.
  const Case cases[] = {
      {"1", ""},
      {Nested(4, '[', ']'), ""},
      {Nested(5, '[', ']'), "nested deeper than 4 levels"},
      {R"({"a":{"b":{"c":{"d":1}}}})", ""},
      {R"({"a":{"b":{"c":{"d":{}}}}})", "nested deeper than 4 levels"},
      {std::string(65, ' '), "longer than 64 bytes"},
      {"[1,", "not valid JSON"},
      // The attack itself: far past the stack, and unclosed.
      {std::string(60, '['), "nested deeper than 4 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    std::optional<nlohmann::json> v = ParseBoundedJson(c.text, limits, error);
    EXPECT_EQ(v.has_value(), *c.error == 0);
    EXPECT_EQ(error, c.error);
  }
}

TEST(BoundedJsonTest, AHundredThousandLevelsAreRefusedWithTheDefaultLimits) {
  std::string error;
  EXPECT_FALSE(ParseBoundedJson(Nested(100'000, '[', ']'), JsonLimits{}, error));
  EXPECT_EQ(error, "nested deeper than 32 levels");
  std::string objects;
  // Five bytes per level, so the whole text is 600,001 bytes and must still be refused for its
  // depth.
  for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
  EXPECT_FALSE(ParseBoundedJson(objects + "1" + std::string(100'000, '}'), JsonLimits{}, error));
  EXPECT_EQ(error, "nested deeper than 32 levels");
}

TEST(BoundedJsonTest, FilesAreReadOnlyUpToTheirLimit) {
  testing::TempDir dir;
  std::string small = dir.File("small.json"), big = dir.File("big.json");
  std::ofstream(small) << "{}";
  std::ofstream(big) << std::string(5000, ' ');
  std::string error;
  EXPECT_EQ(ReadBoundedFile(small, 4096, error), "{}");
  EXPECT_FALSE(ReadBoundedFile(big, 4096, error));
  EXPECT_EQ(error, "larger than 4096 bytes");
  // An endless device stops at the limit instead of filling memory.
  EXPECT_FALSE(ReadBoundedFile("/dev/zero", 1 << 20, error));
  // The device never reports an end, so the limit has to act on bytes read, not on a size asked
  // for beforehand.
  EXPECT_EQ(error, "larger than 1048576 bytes");
  EXPECT_FALSE(ReadBoundedFile(dir.path(), 4096, error));
  EXPECT_EQ(error, "is a directory");
  EXPECT_FALSE(ReadBoundedFile(dir.File("missing.json"), 4096, error));
  // This is the system's own wording for a missing file, passed on as it is.
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace sk
