// Procedural textures and sprites: the striped pitch, advertising boards, the net, the ball's
// panels, the shadow blob, the lamps and the HUD's rounded panels. Each takes what it needs to
// come out the same every time; none reads files.
#pragma once

#include <string>
#include <string_view>

#include "platform/asset/texture.h"
#include "platform/core/math.h"

namespace sk::content {

/// A run that never draws (headless) paints the avatars and the outfits only when something
/// reads their pixels; sizes and names are there at once. Set before the first picture is
/// asked for; off by default.
void SetPicturesOnDemand(bool onDemand);
bool PicturesOnDemand();

/// Small painter over a Texture, with soft (anti-aliased) edges. y grows upwards (row 0 at
/// the bottom, as uv v = 0).
class Painter {
 public:
  explicit Painter(Texture& tex) : tex_(tex) {}
  void Fill(Color c);
  void Rect(float x0, float y0, float x1, float y1, Color c);
  /// Rounded rectangle with radius r; `border` > 0 draws an outline of that width instead.
  void RoundRect(float x0, float y0, float x1, float y1, float r, Color c, float border = 0);
  void Circle(float cx, float cy, float r, Color c);
  void Ring(float cx, float cy, float r, float width, Color c);
  /// Capsule-ended line.
  void Line(Vec2 a, Vec2 b, float width, Color c);
  /// Upper-case block letters, digits and a few signs; `scale` pixels per font pixel.
  void Text(std::string_view text, float x, float y, float scale, Color c);
  static float TextWidth(std::string_view text, float scale);

 private:
  void Blend(int x, int y, Color c, float coverage);
  Texture& tex_;
};

TexturePtr MakeTexture(int w, int h, Color fill, std::string name);

TexturePtr PitchTexture();           // two mowing stripes and a little grass noise
TexturePtr RunoffTexture();          // the darker surround outside the lines
TexturePtr NetTexture();             // a white mesh on transparency
TexturePtr BallTexture();            // classic panels
TexturePtr ShadowTexture();          // a soft dark blob
TexturePtr ConcreteTexture();        // the stands' steps
TexturePtr BoardTexture(int index);  // one of several advertising designs
int BoardDesignCount();
TexturePtr PaletteTexture();  // 16 flat colours for the crowd, sampled by cell
Vec2 PaletteUv(int cell);
Color PaletteColor(int cell);
TexturePtr GloveTexture();
TexturePtr WhiteTexture();
/// The game's icon, `size` pixels square, painted with y up like every texture here.
TexturePtr AppIconTexture(int size);

/// A UI sprite of a freshly painted texture (its rows are turned top first, as the UI reads).
SpritePtr MakeSprite(TexturePtr tex, std::string name);
SpritePtr LampEmptySprite();
SpritePtr LampGoalSprite();
SpritePtr LampOutSprite();
/// A rounded panel, white so that the image colour tints it.
SpritePtr PanelSprite();
SpritePtr CircleSprite();
SpritePtr RingSprite();
SpritePtr PauseIconSprite();
SpritePtr BallIconSprite();
SpritePtr RibbonSprite(bool win);
/// The HUD sprite `key` (a sprite's name) made again, painted now or on demand, for a sprite
/// already asked for above; null for any other name.
SpritePtr HudSpriteMadeAfresh(const std::string& key, bool onDemand);

}  // namespace sk::content
