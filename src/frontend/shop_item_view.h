// What one item page of the outfit shop shows beyond the shop's own controls: the item's
// picture (made the first time the page is shown), a "worn" mark on the item the player
// wears, the wear button resting while it is worn, and the price dimmed while the balance
// cannot pay it. It only reads the store; buying and wearing stay with the shop's handlers.
#pragma once

#include <functional>

#include "platform/asset/texture.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Button;
class GameObject;
class Image;
class Text;

class ShopItemView : public Behaviour {
 public:
  int tab = 0;  // 0 shirts, 1 shorts, 2 socks, 3 boots, 4 hair styles
  int id = 0;
  int32_t price = 0;
  Ref<Image> picture;
  std::function<SpritePtr()> makePicture;
  Ref<GameObject> wornMark;
  Ref<Button> wearButton;
  Ref<Text> priceText;
  Ref<Image> coinIcon;
  Color priceColor = Color::White();

  void OnEnable() override;
  void Update() override;

  /// Whether this page's item is the one worn (the stored worn value names it).
  bool Worn() const;
  /// Whether the balance pays the price.
  bool Affordable() const;

 private:
  void Refresh();
};

}  // namespace sk
