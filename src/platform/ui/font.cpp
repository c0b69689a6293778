// [SECTION] UTF-8
// [SECTION] Finding and loading the face
// [SECTION] The atlas
// [SECTION] The shared fonts
#include "platform/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace sk {

// [SECTION] UTF-8

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kInvalidCodePoint);  // a stray continuation byte or 0xF8..0xFF
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    if (!ok) {
      // Resynchronise at the byte that broke the sequence.
      out.push_back(kInvalidCodePoint);
      i = j;
      continue;
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kInvalidCodePoint;
    out.push_back(cp);
    i = j;
  }
  return out;
}

// [SECTION] Finding and loading the face

namespace {

// The start-up ranges: every letter of Turkish, English, German, Russian, French and Italian
// lies in the first four.
constexpr std::pair<char32_t, char32_t> kBakedRanges[] = {
    {0x20, 0x7E},      // ASCII
    {0xA0, 0xFF},      // Latin-1: ä ö ü ß é è à ç ê ô ...
    {0x100, 0x17F},    // Latin Extended-A: İ ı ş ğ Ş Ğ œ ...
    {0x400, 0x45F},    // Cyrillic: А-я, Ё ё
    {0x2013, 0x2014},  // dashes
    {0x2018, 0x201E},  // quotes
    {0x2022, 0x2022},  // bullet
    {0x2026, 0x2026},  // ellipsis
    {0x20AC, 0x20AC},  // euro
};

constexpr float kAtlasPixelSize = 56;  // per em; large titles stay sharp, small text scales down
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 2048;
constexpr int kPadding = 2;  // keeps bilinear samples of neighbours apart
constexpr size_t kMaxFontFileBytes = 64u << 20;

bool LooksLikeFont(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  uint32_t tag = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
  return tag == 0x00010000u || tag == 0x4F54544Fu /*OTTO*/ || tag == 0x74727565u /*true*/ ||
         tag == 0x74746366u /*ttcf*/;
}

}  // namespace

namespace {
struct FontCache {
  std::string overridePath;
  std::unique_ptr<Font> regular, bold;
  uint64_t generation = 1;
};
FontCache& Cache() {
  static FontCache cache;
  return cache;
}
}  // namespace

struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 1;
};

std::string Font::FindSystemFont(std::string_view family, bool bold) {
  // A private configuration, destroyed after the lookup: fontconfig's process-wide one is
  // never freed, and we only ask once or twice per run.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string name(family);
  std::string path;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))) {
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return path;
}

Font::Font(const std::string& path, float pixelSize) : path_(path), pixelSize_(pixelSize) {
  // Coverage only, one byte a pixel: the renderer samples it in all four channels.
  atlas_ = std::make_shared<Texture>(kAtlasWidth, kAtlasWidth, Color::Clear(), PixelFormat::R8);
  atlas_->name = "font atlas";
  atlas_->repeat = false;
  MakeBox();

  auto face = std::make_unique<Face>();
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      in.seekg(0, std::ios::end);
      auto size = static_cast<long long>(in.tellg());
      in.seekg(0);
      if (size > 0 && size_t(size) <= kMaxFontFileBytes) {
        face->data.resize(size_t(size));
        in.read(reinterpret_cast<char*>(face->data.data()), size);
        if (!in) face->data.clear();
      }
    }
  }
  // stb_truetype trusts its input; only well-formed local font files get this far.
  int offset = LooksLikeFont(face->data) ? stbtt_GetFontOffsetForIndex(face->data.data(), 0) : -1;
  if (offset >= 0 && stbtt_InitFont(&face->info, face->data.data(), offset)) {
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, pixelSize_);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    ascent_ = float(asc) * face->scale;
    descent_ = -float(desc) * face->scale;
    lineHeight_ = float(asc - desc + gap) * face->scale;
    face_ = std::move(face);
  } else {
    // No face: every code point is missing and draws as the box. Font::Get says why.
    ascent_ = 0.93f * pixelSize_;
    descent_ = 0.24f * pixelSize_;
    lineHeight_ = 1.17f * pixelSize_;
    return;
  }

  for (auto [first, last] : kBakedRanges)
    for (char32_t cp = first; cp <= last; ++cp) Find(cp);
  atlas_->MarkChanged();
}

Font::~Font() = default;

// [SECTION] The atlas

bool Font::Allocate(int w, int h, int& x, int& y) {
  // Shelf packing: glyphs go left to right on rows as tall as their tallest glyph.
  w += kPadding;
  h += kPadding;
  if (w > atlas_->width()) return false;
  if (shelfX_ + w > atlas_->width()) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  while (shelfY_ + h > atlas_->height()) {
    if (atlas_->height() * 2 > kAtlasMaxHeight) return false;
    Grow();
  }
  x = shelfX_ + kPadding / 2;
  y = shelfY_ + kPadding / 2;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void Font::Grow() {
  // Double the height; the old rows keep their pixels, so only the v coordinates change.
  int oldH = atlas_->height();
  auto bigger =
      std::make_shared<Texture>(atlas_->width(), oldH * 2, Color::Clear(), atlas_->format());
  std::copy(atlas_->pixels().begin(), atlas_->pixels().end(), bigger->pixels().begin());
  bigger->name = atlas_->name;
  bigger->repeat = false;
  atlas_ = bigger;
  auto rescale = [](Glyph& g) {
    g.uv.y *= 0.5f;
    g.uv.height *= 0.5f;
  };
  for (auto& [cp, g] : glyphs_) rescale(g);
  rescale(box_);
}

void Font::MakeBox() {
  // A hollow rectangle of about a capital's height, in the atlas like any glyph.
  int w = int(std::lround(pixelSize_ * 0.55f));
  int h = int(std::lround(pixelSize_ * 0.72f));
  int stroke = std::max(2, int(std::lround(pixelSize_ * 0.06f)));
  int x = 0, y = 0;
  if (!Allocate(w, h, x, y)) return;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      bool edge = i < stroke || j < stroke || i >= w - stroke || j >= h - stroke;
      if (edge) atlas_->SetPixel(x + i, y + j, Color::White());
    }
  }
  float aw = float(atlas_->width()), ah = float(atlas_->height());
  box_.uv = {float(x) / aw, float(y) / ah, float(w) / aw, float(h) / ah};
  box_.offset = {pixelSize_ * 0.08f, -float(h)};
  box_.size = {float(w), float(h)};
  box_.advance = float(w) + pixelSize_ * 0.16f;
}

bool Font::Rasterise(char32_t, int glyphIndex, Glyph& out) {
  const stbtt_fontinfo& info = face_->info;
  float s = face_->scale;
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &lsb);
  out.advance = float(advance) * s;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, glyphIndex, s, s, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  out.offset = {float(x0), float(y0)};
  if (w <= 0 || h <= 0 || stbtt_IsGlyphEmpty(&info, glyphIndex)) {
    out.size = {0, 0};
    return true;  // a blank such as the space: advance only
  }
  int ax = 0, ay = 0;
  if (!Allocate(w, h, ax, ay)) return false;
  std::vector<unsigned char> bitmap(size_t(w) * size_t(h));
  stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, s, s, glyphIndex);
  std::vector<uint8_t>& px = atlas_->pixels();
  const size_t stride = size_t(atlas_->width());
  for (int j = 0; j < h; ++j)
    std::copy_n(&bitmap[size_t(j) * size_t(w)], size_t(w),
                &px[size_t(ay + j) * stride + size_t(ax)]);
  float aw = float(atlas_->width()), ah = float(atlas_->height());
  out.uv = {float(ax) / aw, float(ay) / ah, float(w) / aw, float(h) / ah};
  out.size = {float(w), float(h)};
  return true;
}

const Glyph* Font::Find(char32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  if (!face_ || cp == kInvalidCodePoint || cp > 0x10FFFF) return nullptr;
  if (missing_.count(cp)) return nullptr;  // asked before: the face lacks it
  int index = stbtt_FindGlyphIndex(&face_->info, int(cp));
  Glyph g;
  if (index == 0) {
    missing_.insert(cp);
    return nullptr;
  }
  int heightBefore = atlas_->height();
  if (!Rasterise(cp, index, g)) {
    missing_.insert(cp);
    if (!full_) Log::Error("font: the glyph atlas is full; further new characters show boxes");
    full_ = true;
    return nullptr;
  }
  atlas_->MarkChanged();
  auto [it, inserted] = glyphs_.emplace(cp, g);
  if (atlas_->height() != heightBefore) ++Cache().generation;  // every uv moved
  return &it->second;
}

// [SECTION] The shared fonts

void Font::SetOverridePath(std::string path) {
  FontCache& c = Cache();
  if (path == c.overridePath) return;
  c.overridePath = std::move(path);
  c.regular.reset();
  c.bold.reset();
  ++c.generation;
}

const std::string& Font::OverridePath() {
  return Cache().overridePath;
}

uint64_t Font::Generation() {
  return Cache().generation;
}

Font& Font::Get(bool bold) {
  FontCache& c = Cache();
  std::unique_ptr<Font>& slot = bold ? c.bold : c.regular;
  if (slot) return *slot;
  std::string path = c.overridePath;
  if (!path.empty()) {
    // The chosen file serves both weights, so the UI keeps one look.
    slot = std::make_unique<Font>(path, kAtlasPixelSize);
    if (slot->loaded()) return *slot;
    Log::Error("font: the font path setting '" + path + "' does not load; using DejaVu Sans");
  }
  path = FindSystemFont("DejaVu Sans", bold);
  if (path.empty() && bold) path = FindSystemFont("DejaVu Sans", false);
  slot = std::make_unique<Font>(path, kAtlasPixelSize);
  if (!slot->loaded()) {
    Log::Error(path.empty()
                   ? std::string("font: fontconfig finds no font for DejaVu Sans; text shows boxes")
                   : "font: cannot load '" + path + "'; text shows boxes");
  }
  ++c.generation;
  return *slot;
}

}  // namespace sk
