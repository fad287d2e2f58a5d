/*
 * Builds the node trees for test adverts: a banner strip at each screen edge and a full-screen
 * card, styled from an AdLook. Everything is created once and left inactive, and the returned
 * views point at the parts a caller shows, fills in or listens to. Positions are node centres
 * measured from the parent's centre, with y growing downwards, so most of the arithmetic turns
 * edge distances into centres. Buttons carry commands that start with the look's prefix, which
 * keeps the commands of different looks apart if their prefixes differ.
 */
#include "platform/services/ad_overlay.h"

#include <algorithm>

#include "platform/services/ad_sdk.h"

namespace platform::services {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace colors = kit::colors;

namespace {

constexpr float kW = engine::kUIReferenceWidth, kH = engine::kUIReferenceHeight;

// The largest size up to `fontSize` at which `text` fits on one line of `width`.
float FittingSize(std::string_view text, float width, float fontSize, bool bold) {
  while (fontSize > 28 && engine::MeasureText(text, fontSize, bold) > width) fontSize -= 2;
  // From 46 the loop tries 46, 44 and so on down to 28, then gives up: text still too wide there
  // is returned at that size.
  return fontSize;
}

// The yellow "Test Ad" tag, as wide as its text needs.
float BadgeWidth(std::string_view text, float fontSize) {
  // Adds 56 units of padding but stays at 200 or more: a text 120 wide gets 200, one 180 wide gets
  // 236.
  return std::max(200.0f, engine::MeasureText(text, fontSize, true) + 56.0f);
}

GameObject& Strip(GameObject& root, const AdLook& look, bool top, engine::UIButton** button) {
  // Places the strip flush with its edge. With a height of 1920 and a strip of 160, the top one is
  // centred at -880 and spans -960 to -800.
  const float y = (top ? -1.0f : 1.0f) * (kH - kBannerStripHeight) * 0.5f;
  GameObject& strip =
      kit::Node(root, std::string(look.commandPrefix) + (top ? "BannerTop" : "BannerBottom"),
                {0, y}, {kW, kBannerStripHeight});
  kit::Fill(strip, Color::RGB(0xf7f8fa), true);
  *button = &strip.AddComponent<engine::UIButton>(std::string(look.commandPrefix) +
                                                  (top ? "BannerTop" : "BannerBottom"));
  (*button)->pressedScale = 1.0f;
  // A hairline on the edge that faces the game, so the strip reads as a separate surface.
  GameObject& line = kit::Node(
      strip, "Edge", {0, (top ? 1.0f : -1.0f) * (kBannerStripHeight * 0.5f - 2)}, {kW, 4});
  kit::Fill(line, look.accent, false);

  // The badge starts 40 units in from the left edge; half its width is added because nodes are
  // placed by their centre.
  const float badgeW = BadgeWidth(look.badge, 38);
  GameObject& badge = kit::Node(strip, "Badge", {-kW * 0.5f + 40 + badgeW * 0.5f, 0}, {badgeW, 72});
  kit::Rounded(badge, {badgeW, 72}, 36, colors::kBadge, false);
  kit::Label(badge, "BadgeText", {0, 0}, {badgeW, 72}, look.badge, 38, colors::kInk, true);

  const float textLeft = -kW * 0.5f + 40 + badgeW + 36;
  // What remains after the right margin of 40, the 220 wide "Open" shape and a gap of 30. With a
  // width of 1080 and a badge of 200, the text starts at -264 and gets 514 units.
  const float textW = kW * 0.5f - 40 - 220 - 30 - textLeft;
  constexpr std::string_view kHeadline = "Sample banner";
  kit::Label(strip, "Headline", {textLeft + textW * 0.5f, -22}, {textW, 60}, kHeadline,
             FittingSize(kHeadline, textW, 46, true), colors::kInk, true, engine::TextAlign::Left);
  kit::Label(strip, "Network", {textLeft + textW * 0.5f, 30}, {textW, 44}, look.network,
             FittingSize(look.network, textW, 38, false), colors::kMuted, false,
             engine::TextAlign::Left);

  // Looks like a button but has no UIButton of its own; the one on the whole strip handles the
  // tap.
  GameObject& cta = kit::Node(strip, "Open", {kW * 0.5f - 40 - 110, 0}, {220, 88});
  kit::Rounded(cta, {220, 88}, 44, look.accent, false);
  kit::Label(cta, "OpenText", {0, 0}, {220, 88}, "Open", 44, colors::kWhite, true);

  strip.SetActive(false);
  return strip;
}

}  // namespace

// Both strips always exist, so switching edges only means activating one and deactivating the
// other.
BannerStripView BuildBannerStrips(GameObject& overlayRoot, const AdLook& look) {
  BannerStripView v;
  v.top = &Strip(overlayRoot, look, true, &v.topButton);
  v.bottom = &Strip(overlayRoot, look, false, &v.bottomButton);
  return v;
}

FullscreenAdView BuildFullscreenAd(GameObject& overlayRoot, const AdLook& look) {
  FullscreenAdView v;
  const std::string& p = look.commandPrefix;
  v.root = &kit::Node(overlayRoot, p + "Fullscreen", {0, 0}, {kW, kH});
  kit::Fill(*v.root, colors::kDim, true);

  const Vec2 cardSize{920, 1360};
  GameObject& card = kit::Card(*v.root, p + "Card", {0, 0}, cardSize, 56, colors::kCard);
  // Negative, as the card's upper edge lies above its centre: -680 here. Offsets added to it count
  // down from that edge, so the content at top + 520 is centred at -160 and spans -480 to 160.
  const float top = -cardSize.y * 0.5f;

  const float badgeW = BadgeWidth(look.badge, 40);
  GameObject& badge =
      kit::Node(card, "Badge", {-cardSize.x * 0.5f + 50 + badgeW * 0.5f, top + 80}, {badgeW, 76});
  kit::Rounded(badge, {badgeW, 76}, 38, colors::kBadge, false);
  kit::Label(badge, "BadgeText", {0, 0}, {badgeW, 76}, look.badge, 40, colors::kInk, true);
  kit::Label(card, "Network", {cardSize.x * 0.5f - 50 - 210, top + 80}, {420, 60}, look.network, 40,
             colors::kMuted, false, engine::TextAlign::Right);

  // The ad itself: tapping it is an ad click.
  GameObject& content = kit::Node(card, "Content", {0, top + 520}, {800, 640});
  kit::Rounded(content, {800, 640}, 40, Color::RGB(0xf1f4f9), true);
  v.content = &content.AddComponent<engine::UIButton>(p + "Content");
  v.content->pressedScale = 0.99f;
  GameObject& disc = kit::Node(content, "Disc", {0, -95}, {320, 320});
  // A radius of half the side makes the square a circle.
  kit::Rounded(disc, {320, 320}, 160, look.accent, false);
  GameObject& ball = kit::Node(disc, "Ball", {0, 0}, {220, 220});
  kit::Fill(ball, colors::kWhite, false).sprite = kit::IconSprite("ball_large");
  // Title, body and countdown start empty for the caller to fill in.
  v.title = &kit::Label(content, "Title", {0, 130}, {760, 80}, "", 60, colors::kInk, true);
  v.body = &kit::Label(content, "Body", {0, 232}, {740, 110}, "", 46, colors::kMuted);

  v.progressTrack = &kit::Node(card, "Track", {0, top + 920}, {760, 28});
  kit::Rounded(*v.progressTrack, {760, 28}, 14, colors::kLine, false);
  GameObject& bar = kit::Node(*v.progressTrack, "Bar", {0, 0}, {760, 28});
  // The bar is built at the track's full size; progress is shown through fillAmount and not by
  // resizing the node.
  v.progress = &kit::Rounded(bar, {760, 28}, 14, look.accent, false);
  v.progress->fillAmount = 0;
  v.countdown = &kit::Label(card, "Countdown", {0, top + 1000}, {800, 70}, "", 50, colors::kInk);

  v.close =
      kit::AddButton(card, "Close", {0, top + 1190}, {620, 150}, "Close", p + "Close", look.accent);
  v.root->SetActive(false);
  return v;
}

}  // namespace platform::services
