// The house adverts as the player sees them: a full-screen card for one of the studio's other
// games over everything else, a countdown, and a large close button that is always reachable.
// While one shows, the game underneath gets no pointer or key (the card covers every control)
// and its sound is turned down.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/house_ads.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {
class GameObject;
class Text;
class Image;
class Scene;
}  // namespace sk

namespace sk::content {

struct HouseCreative {
  const char* title;
  const char* tagline;
  Color top, bottom;
};
/// The studio's games the house adverts promote.
const HouseCreative& HouseCreativeAt(int index);

class HouseAdOverlay : public ads::HouseAdPresenter {
 public:
  /// How far the game's sound is turned down under an advert.
  static constexpr float kDuck = 0.2f;

  void Open(Kind kind, int creative, float seconds, std::function<void()> onClose) override;
  void SetRemaining(float seconds) override;
  void Close() override;

 private:
  Ref<GameObject> root_;
  Ref<Text> countdown_;
  Ref<Image> bar_;
  Kind kind_ = Kind::Rewarded;
  float total_ = 0;
};

/// Puts the advert manager into a scene being built, unless one lives already.
void AddAdsManager(Scene& scene);

}  // namespace sk::content
