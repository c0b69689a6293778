// The UI font: DejaVu Sans found through fontconfig (or a file chosen in the settings),
// rasterised with stb_truetype into one atlas at a single size and scaled when drawn.
//
// The atlas starts with ASCII, Latin-1, Latin Extended-A, Cyrillic and common punctuation,
// which covers every letter of the game's six languages; any other code point the face has is
// added on first use while the atlas has room. A code point the face lacks has no glyph and
// the text draws the missing-glyph box instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/asset/texture.h"
#include "platform/core/math.h"

namespace sk {

/// Code point for bytes that are not valid UTF-8.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFFu;

/// Decodes UTF-8; each malformed sequence (bad lead or continuation byte, overlong form,
/// surrogate, beyond U+10FFFF, cut short) becomes one kInvalidCodePoint.
std::u32string DecodeUtf8(std::string_view text);

struct Glyph {
  Rect uv;         // in the atlas, v down from the first row
  Vec2 offset{0};  // top-left of the bitmap from the pen on the baseline, pixels, y down
  Vec2 size{0};    // bitmap size in pixels (zero for blanks)
  float advance = 0;
};

class Font {
 public:
  /// Uses this font file instead of the fontconfig match (empty: back to fontconfig). Fonts
  /// already loaded are dropped, so the next text laid out uses the new face.
  static void SetOverridePath(std::string path);
  static const std::string& OverridePath();
  /// The UI font, loaded on first use. Never fails: without any loadable face it is an empty
  /// font whose every code point is missing.
  static Font& Get(bool bold = false);
  /// Bumped whenever the loaded fonts change; laid-out texts compare it.
  static uint64_t Generation();
  /// The file fontconfig picks for a family and style ("DejaVu Sans", bold), or empty.
  static std::string FindSystemFont(std::string_view family, bool bold);

  /// Loads a face from a file, rasterising the start-up ranges at `pixelSize` per em.
  Font(const std::string& path, float pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool loaded() const { return face_ != nullptr; }
  const std::string& path() const { return path_; }
  /// Glyph of a code point, or null when the face has none (or the atlas is full).
  const Glyph* Find(char32_t codePoint);
  bool HasGlyph(char32_t codePoint) { return Find(codePoint) != nullptr; }
  /// The box drawn for a missing glyph.
  const Glyph& MissingBox() const { return box_; }

  /// Pixels per em of the atlas; a text of size s scales everything by s / pixelSize().
  float pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }    // above the baseline, pixels
  float descent() const { return descent_; }  // below the baseline, pixels (positive)
  float lineHeight() const { return lineHeight_; }
  const TexturePtr& atlas() const { return atlas_; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Face;
  bool Rasterise(char32_t codePoint, int glyphIndex, Glyph& out);
  bool Allocate(int w, int h, int& x, int& y);
  void MakeBox();
  void Grow();

  std::string path_;
  float pixelSize_;
  std::unique_ptr<Face> face_;
  TexturePtr atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_set<char32_t> missing_;
  Glyph box_;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool full_ = false;
};

}  // namespace sk
