#include "content/board_frames.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "content/textures.h"

namespace sk::content {

namespace {

constexpr int kW = 256, kH = 32;
constexpr float kScale = 3;  // font pixels are 3 texels: 21 texels tall
constexpr float kTextY = (kH - 7 * kScale) * 0.5f;

struct Colours {
  Color bg, fg, accent;
};

Colours Hex(unsigned bg, unsigned fg, unsigned accent) {
  return {Color::Hex(bg), Color::Hex(fg), Color::Hex(accent)};
}

/// A frame with the board's trim: accent bars along the top and bottom edges.
TexturePtr Frame(const std::string& name, int i, const Colours& c) {
  auto t = MakeTexture(kW, kH, c.bg, name + std::to_string(i));
  Painter p(*t);
  p.Rect(0, 0, kW, 3, c.accent);
  p.Rect(0, kH - 3, kW, kH, c.accent);
  return t;
}

void Centred(Painter& p, const std::string& words, Color c, float dx = 0) {
  float w = Painter::TextWidth(words, kScale);
  p.Text(words, (kW - w) * 0.5f + dx, kTextY, kScale, c);
}

// Each animation paints any one of its frames on its own, so a run that never draws can
// know every frame's name and size without painting it.

// A slogan scrolling right to left, wrapping round: one loop in `frames` steps.
TexturePtr Scroll(const std::string& name, const std::string& words, int frames, Colours c, int i) {
  const float loop = float(kW);
  auto t = Frame(name, i, c);
  Painter p(*t);
  float x = -loop * float(i) / float(frames);
  Centred(p, words, c.fg, x);
  Centred(p, words, c.fg, x + loop);
  return t;
}

// The slogan flashing: colours swapped on alternate frames, the trim lit in between.
constexpr int kFlashFrames = 4;
TexturePtr Flash(const std::string& name, const std::string& words, Colours c, int i) {
  const Colours looks[kFlashFrames] = {c, {c.accent, c.bg, c.fg}, c, {c.fg, c.bg, c.accent}};
  auto t = Frame(name, i, looks[i]);
  Painter p(*t);
  Centred(p, words, looks[i].fg);
  return t;
}

// Chevrons marching towards the slogan from both ends.
TexturePtr Chevrons(const std::string& name, const std::string& words, int frames, Colours c,
                    int i) {
  auto t = Frame(name, i, c);
  Painter p(*t);
  Centred(p, words, c.fg);
  for (int k = 0; k < 3; ++k) {
    float off = 6 + float(k) * 14 + 14 * float(i) / float(frames);
    Color col = k == i * 3 / frames ? c.accent : c.fg;
    // ">" on the left and "<" on the right, pointing at the slogan.
    for (float side : {-1.f, 1.f}) {
      float x = side < 0 ? off : kW - off, tip = x - side * 6;
      p.Line({x, 9}, {tip, 16}, 2.5f, col);
      p.Line({tip, 16}, {x, 23}, 2.5f, col);
    }
  }
  return t;
}

// A band of light sweeping across the slogan.
TexturePtr Sweep(const std::string& name, const std::string& words, int frames, Colours c, int i) {
  auto t = Frame(name, i, c);
  Painter p(*t);
  float x = -40 + (kW + 80) * float(i) / float(frames - 1);
  Color glow = c.fg;
  glow.a = 0.35f;
  p.Rect(x - 20, 3, x + 20, kH - 3, glow);
  Centred(p, words, c.fg);
  return t;
}

// One word per frame.
TexturePtr Words(const std::string& name, const std::vector<std::string>& words, Colours c, int i) {
  auto t = Frame(name, i, c);
  Painter p(*t);
  Centred(p, words[size_t(i)], i % 2 ? c.accent : c.fg);
  return t;
}

// A ball rolling along under the slogan's ends, left to right.
TexturePtr RollingBall(const std::string& name, const std::string& words, int frames, Colours c,
                       int i) {
  auto t = Frame(name, i, c);
  Painter p(*t);
  Centred(p, words, c.fg);
  float x = 12 + (kW - 24) * float(i) / float(frames - 1);
  p.Circle(x, 16, 9, Color::White());
  p.Ring(x, 16, 9, 1.5f, Color::Hex(0x222222));
  float a = float(i) * 1.3f;  // the panel turns as it rolls
  p.Circle(x + 4 * std::cos(a), 16 + 4 * std::sin(a), 3, Color::Hex(0x222222));
  return t;
}

struct Animation {
  std::string name;  // frame i is named name + i
  int frames;
  std::function<TexturePtr(int)> paint;
};

const std::array<Animation, 8>& Animations() {
  static const std::vector<std::string> penalty = {"PENALTY", "AIM", "CURVE", "SCORE!"};
  static const std::vector<std::string> countdown = {"3", "2", "1", "KICK!", "GOAL!"};
  static const std::array<Animation, 8> all = {
      Animation{"BoardSpotKick", 8,
                [](int i) {
                  return Scroll("BoardSpotKick", "SPOT KICK", 8, Hex(0x0b3d91, 0xffffff, 0xffc72c),
                                i);
                }},
      Animation{
          "BoardGoal", kFlashFrames,
          [](int i) { return Flash("BoardGoal", "GOAL!", Hex(0xd62828, 0xffffff, 0x003049), i); }},
      Animation{"BoardPlayOn", 6,
                [](int i) {
                  return Chevrons("BoardPlayOn", "PLAY ON", 6, Hex(0x111111, 0x39ff14, 0xffffff),
                                  i);
                }},
      Animation{"BoardTopCorner", 6,
                [](int i) {
                  return Sweep("BoardTopCorner", "TOP CORNER", 6, Hex(0xffc72c, 0x1d3557, 0xe63946),
                               i);
                }},
      Animation{"BoardPenalty", int(penalty.size()),
                [](int i) {
                  return Words("BoardPenalty", penalty, Hex(0x2a9d8f, 0xffffff, 0xe9c46a), i);
                }},
      Animation{"BoardShootOut", 8,
                [](int i) {
                  return RollingBall("BoardShootOut", "SHOOT OUT", 8,
                                     Hex(0xffffff, 0xe63946, 0x1d3557), i);
                }},
      Animation{"BoardFreeKick", 7,
                [](int i) {
                  return Scroll("BoardFreeKick", "SPOT ON!", 7, Hex(0x5a189a, 0xffffff, 0xff9e00),
                                i);
                }},
      Animation{"BoardCountdown", int(countdown.size()),
                [](int i) {
                  return Words("BoardCountdown", countdown, Hex(0x03045e, 0xffffff, 0x00b4d8), i);
                }},
  };
  return all;
}

}  // namespace

int BoardAnimationCount() {
  return int(Animations().size());
}

std::vector<TexturePtr> MakeBoardAnimation(int index, bool onDemand) {
  const int n = BoardAnimationCount();
  const Animation& a = Animations()[size_t(((index % n) + n) % n)];
  std::vector<TexturePtr> frames;
  for (int i = 0; i < a.frames; ++i) {
    if (!onDemand) {
      frames.push_back(a.paint(i));
      continue;
    }
    auto paint = a.paint;
    auto t = Texture::OnDemand(
        kW, kH, [paint, i](std::vector<uint8_t>& px) { px = std::move(paint(i)->pixels()); });
    t->name = a.name + std::to_string(i);
    frames.push_back(std::move(t));
  }
  return frames;
}

const std::vector<TexturePtr>& BoardAnimation(int index) {
  const int n = BoardAnimationCount();
  index = ((index % n) + n) % n;
  static std::array<std::vector<TexturePtr>, 8> cache;
  std::vector<TexturePtr>& frames = cache[size_t(index)];
  if (frames.empty()) frames = MakeBoardAnimation(index, PicturesOnDemand());
  return frames;
}

}  // namespace sk::content
