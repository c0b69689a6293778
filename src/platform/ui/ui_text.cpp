// Text layout: UTF-8 to glyphs, greedy line breaking at the rectangle's width, and the nine
// alignments. The result is cached on the Text until what it depends on changes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/ui/font.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

namespace {

struct Cell {
  const Glyph* glyph;  // null for a line break
  float advance;
  bool space;
  bool breakAfter;  // a line may end after this cell
  bool missing;
};

struct Line {
  size_t begin, end;  // cells
  float width;        // without trailing spaces
};

// Horizontal and vertical factors of an alignment: 0 left/bottom, 0.5 centre, 1 right/top.
float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return 0;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return 1;
    default:
      return 0.5f;
  }
}

float AlignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 1;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 0;
    default:
      return 0.5f;
  }
}

}  // namespace

namespace {
float& GlobalTextScale() {
  static float scale = 1;
  return scale;
}
}  // namespace

void Text::SetGlobalScale(float scale) {
  GlobalTextScale() = std::isfinite(scale) ? std::clamp(scale, 0.5f, 2.f) : 1.f;
}
float Text::globalScale() {
  return GlobalTextScale();
}

struct TextLayoutAccess {
  static int Layout(Text& t, Rect rect);
};

int TextLayoutAccess::Layout(Text& t, Rect rect) {
  Font& font = Font::Get(t.bold);
  uint64_t generation = Font::Generation();
  float size = std::max(0.f, t.fontSize * (t.fixedSize ? 1.f : GlobalTextScale()));
  const float requested = size;
  if (t.laidText_ == t.text && t.laidSize_ == size && t.laidWidth_ == rect.width &&
      t.laidHeight_ == rect.height && t.laidAlignment_ == t.alignment && t.laidWrap_ == t.wrap &&
      t.laidBold_ == t.bold && t.laidFontGeneration_ == generation) {
    return t.lineCount_;
  }

  // A text grown by the global scale that no longer fits its box (a word broken inside, or
  // more lines than the box holds) steps back towards its designed size until it does.
  const float designed = std::max(0.f, t.fontSize);
  const std::u32string codePoints = DecodeUtf8(t.text);
  std::vector<Cell> cells;
  std::vector<Line> lines;
  float scale = 1, lineHeight = 0, total = 0;
  int missing = 0;
  for (;;) {
    scale = size / font.pixelSize();
    cells.clear();
    cells.reserve(codePoints.size());
    missing = 0;
    bool brokenWord = false;
    for (char32_t cp : codePoints) {
      if (cp == U'\n') {
        cells.push_back({nullptr, 0, false, true, false});
        continue;
      }
      if (cp == U'\r') continue;
      if (cp == U'\t') cp = U' ';
      const Glyph* g = font.Find(cp);
      bool isMissing = g == nullptr;
      if (isMissing) {
        ++missing;
        g = &font.MissingBox();
      }
      bool space = cp == U' ';
      // Lines break after spaces and after a hyphen inside a word ("интернет-соединение").
      bool breakAfter = space || cp == U'-' || cp == 0x2013 || cp == 0x2014;
      cells.push_back({g, g->advance * scale, space, breakAfter, isMissing});
    }

    // Greedy breaking: a line takes cells until the next one would overflow the width, then
    // ends at the last break opportunity, or before that cell when a word is wider than a line.
    const bool wrap = t.wrap && rect.width > 0;
    const float maxWidth = rect.width + 1e-3f;
    lines.clear();
    const size_t n = cells.size();
    size_t i = 0;
    while (n > 0) {
      const size_t begin = i;
      size_t end = n, next = n;
      bool hardBreak = false;
      float x = 0;
      size_t lastBreak = SIZE_MAX;
      for (size_t j = begin; j < n; ++j) {
        const Cell& c = cells[j];
        if (!c.glyph) {
          end = j;
          next = j + 1;
          hardBreak = true;
          break;
        }
        if (wrap && !c.space && j > begin && x + c.advance > maxWidth) {
          end = lastBreak != SIZE_MAX ? lastBreak + 1 : j;
          brokenWord = brokenWord || lastBreak == SIZE_MAX;
          next = end;
          break;
        }
        x += c.advance;
        if (c.breakAfter) lastBreak = j;
      }
      float width = 0, run = 0;
      for (size_t j = begin; j < end; ++j) {
        run += cells[j].advance;
        if (!cells[j].space) width = run;  // trailing blanks do not count for alignment
      }
      lines.push_back({begin, end, width});
      i = next;
      if (!hardBreak)
        while (i < n && cells[i].space) ++i;  // a wrapped line swallows the blanks at its break
      if (i >= n) {
        if (hardBreak) lines.push_back({n, n, 0});  // the text ends in a line break
        break;
      }
    }

    lineHeight = font.lineHeight() * scale;
    total = lineHeight * float(lines.size());
    const bool fits = !brokenWord && (rect.height <= 0 || total <= rect.height + 1e-3f);
    if (fits || size <= designed + 1e-3f) break;
    size = std::max(designed, size * 0.94f);
  }
  const float ax = AlignX(t.alignment), ay = AlignY(t.alignment);
  // Top of the block inside the rectangle, which is at (0, 0) here (glyphs are relative).
  float top = rect.height * ay + total * (1 - ay);
  t.glyphs_.clear();
  float widest = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    widest = std::max(widest, line.width);
    float baseline = top - font.ascent() * scale - float(k) * lineHeight;
    float pen = ax * (rect.width - line.width);
    for (size_t j = line.begin; j < line.end; ++j) {
      const Cell& c = cells[j];
      const Glyph& g = *c.glyph;
      if (g.size.x > 0 && g.size.y > 0) {
        float x0 = pen + g.offset.x * scale;
        float yTop = baseline - g.offset.y * scale;
        float h = g.size.y * scale;
        t.glyphs_.push_back({{x0, yTop - h, g.size.x * scale, h}, g.uv});
      }
      pen += c.advance;
    }
  }

  t.lineCount_ = cells.empty() ? 0 : int(lines.size());
  t.missingGlyphs_ = missing;
  t.preferredSize_ = {widest, cells.empty() ? 0 : total};
  t.laidText_ = t.text;
  t.laidSize_ = requested;
  t.laidWidth_ = rect.width;
  t.laidHeight_ = rect.height;
  t.laidAlignment_ = t.alignment;
  t.laidWrap_ = t.wrap;
  t.laidBold_ = t.bold;
  // Looking glyphs up may have grown the atlas; the layout is then for the new generation.
  t.laidFontGeneration_ = Font::Generation();
  if (t.laidFontGeneration_ != generation) return Layout(t, rect);
  return t.lineCount_;
}

int Text::Layout() {
  Rect r{0, 0, 0, 0};
  if (gameObject().GetComponent<RectTransform>()) r = ComputeUiNode(gameObject()).rect;
  return TextLayoutAccess::Layout(*this, r);
}

int LayoutTextIn(Text& text, const Rect& rect) {
  return TextLayoutAccess::Layout(text, rect);
}

}  // namespace sk
