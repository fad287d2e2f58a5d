// UI layout into the letterboxed viewport, images and fills, and how taps become clicks.
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/render_builder.h"
#include "engine/scene.h"
#include "engine/text_mesh.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr Vec2 kMiddle{540, 960};

struct UiScene {
  Scene scene;
  GameObject& canvas;
  UiScene() : canvas(scene.CreateObject("Canvas")) { canvas.AddComponent<Canvas>(); }

  // An object of `w` x `h` reference pixels centred at `at` (relative to the parent's centre).
  GameObject& Box(const char* name, Vec2 at, float w, float h, GameObject* parent = nullptr) {
    GameObject& g = scene.CreateObject(name, parent ? parent : &canvas);
    g.transform().SetLocalPosition({at.x, at.y, 0});
    g.AddComponent<UIRect>(w, h);
    return g;
  }
  UIButton& Button(const char* name, Vec2 at, float w, float h, int* clicks,
                   GameObject* parent = nullptr) {
    GameObject& g = Box(name, at, w, h, parent);
    g.AddComponent<UIImage>();
    UIButton& b = g.AddComponent<UIButton>(name);
    b.onClick = [clicks] { ++*clicks; };
    return b;
  }

  void Frame(bool down, bool held, bool up, Vec2 at, bool key = false) {
    InputState in;
    in.pointerDown = down;
    in.pointerHeld = held;
    in.pointerUp = up;
    in.pointer = at;
    in.keyTap = key;
    scene.Frame(in, kFrame);
  }
  void Tap(Vec2 at) {
    Frame(true, true, false, at);
    Frame(false, false, true, at);
  }
  DrawList Build(float x = 0, float y = 0, float w = 1080, float h = 1920) {
    DrawList list;
    list.viewX = x;
    list.viewY = y;
    list.viewW = w;
    list.viewH = h;
    RenderBuilder().Build(scene, nullptr, list, 1);
    return list;
  }
};

const DrawQuad* QuadOfColour(const DrawList& list, Color c) {
  for (const DrawQuad& q : list.quads)
    if (q.color == c) return &q;
  return nullptr;
}

// ---- clicks ---------------------------------------------------------------------------------
TEST(UiButton, FiresOnlyOnReleaseOverItAfterAPressThatBeganOnIt) {
  const Vec2 on{540, 960}, edge{620, 990}, off{100, 100};
  struct Case {
    const char* name;
    Vec2 press, release;
    std::function<void(UIButton&)> duringPress;
    int clicks;
  } cases[] = {
      {"tap on it", on, on, nullptr, 1},
      {"drag within it", on, edge, nullptr, 1},
      {"released elsewhere", on, off, nullptr, 0},
      {"pressed elsewhere, released on it", off, on, nullptr, 0},
      {"made not interactable while held", on, on, [](UIButton& b) { b.interactable = false; }, 0},
      {"hidden while held", on, on, [](UIButton& b) { b.gameObject().SetActive(false); }, 0},
      {"component disabled while held", on, on, [](UIButton& b) { b.SetEnabled(false); }, 0},
  };
  for (const Case& c : cases) {
    UiScene ui;
    int clicks = 0;
    UIButton& b = ui.Button("PlayButton", {0, 0}, 200, 100, &clicks);
    ui.scene.Begin();
    ui.Frame(true, true, false, c.press);
    if (c.duringPress) c.duringPress(b);
    ui.Frame(false, true, false, c.release);
    ui.Frame(false, false, true, c.release);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(b.clickCount(), c.clicks) << c.name;
    EXPECT_FALSE(b.pressed()) << c.name;
  }
}

TEST(UiButton, NotInteractableOrKeyTapsNeverFire) {
  UiScene ui;
  int clicks = 0;
  UIButton& b = ui.Button("SpinButton", {0, 0}, 200, 100, &clicks);
  ui.scene.Begin();
  b.interactable = false;
  ui.Tap(kMiddle);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Click(b));
  b.interactable = true;
  ui.Frame(true, true, false, kMiddle, /*key=*/true);
  ui.Frame(false, false, true, kMiddle, /*key=*/true);
  EXPECT_EQ(clicks, 0) << "a Space/Enter tap has no position";
  ui.Frame(true, false, true, kMiddle);  // down and up within one frame
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Click(b));
  EXPECT_EQ(clicks, 2);
}

// A screen-wide prompt asks for key taps: Space/Enter click it at once, unless something on
// top covers the screen's middle; a key tap never reaches a button that did not ask.
TEST(UiButton, AKeyTapClicksOnlyAButtonThatTakesItWhenOnTopAtTheMiddle) {
  UiScene ui;
  int prompt = 0, other = 0;
  UIButton& p = ui.Button("Prompt", {0, 0}, 1080, 1200, &prompt);
  ui.Button("Other", {0, 700}, 200, 100, &other);
  ui.scene.Begin();
  auto keyTap = [&ui] {
    ui.Frame(true, true, false, {-1, -1}, /*key=*/true);
    ui.Frame(false, false, true, {-1, -1}, /*key=*/true);
  };
  keyTap();
  EXPECT_EQ(prompt, 0) << "not asked for";
  p.takesKeyTap = true;
  keyTap();
  EXPECT_EQ(prompt, 1);
  p.interactable = false;
  keyTap();
  EXPECT_EQ(prompt, 1) << "not interactable";
  p.interactable = true;
  int cover = 0;
  UIButton& c = ui.Button("Cover", {0, 0}, 300, 300, &cover);
  c.takesKeyTap = false;
  ui.scene.Frame(InputState{}, kFrame);
  keyTap();
  EXPECT_EQ(prompt, 1) << "covered at the middle";
  EXPECT_EQ(cover, 0);
  EXPECT_EQ(other, 0);
}

TEST(UiButton, OnlyTheTopMostHitTakesThePress) {
  UiScene ui;
  int below = 0, above = 0, child = 0;
  ui.Button("Below", {0, 0}, 400, 400, &below);
  ui.Button("Above", {100, 0}, 200, 200, &above);  // created later: drawn on top
  // A button whose icon (a raycast-target image) covers most of it.
  UIButton& shop = ui.Button("ShopButton", {0, 600}, 300, 120, &child);
  ui.Box("Icon", {0, 0}, 280, 100, &shop.gameObject()).AddComponent<UIImage>();
  // A plain panel over the left part of "Below" blocks it; a decoration that is not a raycast
  // target does not.
  ui.Box("Panel", {-150, -150}, 80, 80).AddComponent<UIImage>();
  ui.Box("Glow", {-150, 150}, 80, 80).AddComponent<UIImage>().raycastTarget = false;
  ui.scene.Begin();

  ui.Tap({640, 960});  // inside both
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  ui.Tap({400, 960});  // only "Below"
  EXPECT_EQ(below, 1);
  ui.Tap({390, 810});  // on the panel
  EXPECT_EQ(below, 1);
  ui.Tap({390, 1110});  // through the glow
  EXPECT_EQ(below, 2);
  ui.Tap({540, 1560});  // on the icon: the click goes to its button
  EXPECT_EQ(child, 1);
  EXPECT_TRUE(PointerOverUI(ui.scene, {390, 810}));
  EXPECT_FALSE(PointerOverUI(ui.scene, {50, 50}));
}

TEST(UiButton, HigherCanvasSortingOrderIsOnTop) {
  UiScene ui;
  int game = 0, overlay = 0;
  ui.Button("Game", {0, 0}, 300, 300, &game);
  GameObject& top = ui.scene.CreateObject("Overlay");
  top.AddComponent<Canvas>().sortingOrder = 10;
  // The overlay's root is created later; make the base canvas sort above it first, then flip.
  ui.canvas.GetComponent<Canvas>()->sortingOrder = 20;
  ui.Button("Close", {0, 0}, 100, 100, &overlay, &top);
  ui.scene.Begin();
  ui.Tap(kMiddle);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(overlay, 0);
  ui.canvas.GetComponent<Canvas>()->sortingOrder = 0;
  ui.Tap(kMiddle);
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(game, 1);
}

// A capturing canvas (an ad over the game) keeps its presses from the game's pointer reads,
// from the down through the up, while its own buttons still work; presses elsewhere, and key
// taps while nothing of it covers the middle of the screen, stay the game's.
TEST(UiCapture, PressesOnACapturingCanvasAreHiddenFromTheGameUntilReleased) {
  struct Reader : Component {
    std::vector<std::string> seen;  // one letter per read that saw something, per frame
    void OnFrame() override {
      std::string f;
      if (Input::PointerDown()) f += 'd';
      if (Input::PointerHeld()) f += 'h';
      if (Input::PointerUp()) f += 'u';
      seen.push_back(f);
    }
  };
  UiScene ui;
  auto& reader = ui.scene.CreateObject("Game").AddComponent<Reader>();
  GameObject& ad = ui.scene.CreateObject("Ad");
  auto& adCanvas = ad.AddComponent<Canvas>();
  adCanvas.sortingOrder = 100;
  adCanvas.capturesPointer = true;
  int closes = 0;
  GameObject& card = ui.Box("Card", {0, 0}, 800, 800, &ad);
  card.AddComponent<UIImage>();
  ui.Button("Close", {0, 300}, 200, 100, &closes, &card);
  ui.Box("Banner", {0, -900}, 1080, 120, &ad).AddComponent<UIImage>();
  ui.scene.Begin();

  const Vec2 close = kMiddle + Vec2{0, 300}, outside{540, 150};
  struct Case {
    const char* name;
    Vec2 at;
    bool key;
    std::vector<std::string> expect;  // down, held, up frames
  } cases[] = {
      {"on the ad's card", kMiddle, false, {"", "", ""}},
      {"on the banner", {540, 60}, false, {"", "", ""}},
      {"outside the ad", outside, false, {"dh", "h", "u"}},
      {"a key while the card covers the middle", outside, true, {"", "", ""}},
  };
  for (const Case& c : cases) {
    reader.seen.clear();
    ui.Frame(true, true, false, c.at, c.key);
    ui.Frame(false, true, false, c.at, c.key);
    ui.Frame(false, false, true, c.at, c.key);
    EXPECT_EQ(reader.seen, c.expect) << c.name;
  }
  // Its own button still fires, and the game hears nothing of that press either.
  reader.seen.clear();
  ui.Tap(close);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"", ""}));
  // The card gone (only the banner left), a key tap is the game's again.
  card.SetActive(false);
  reader.seen.clear();
  ui.Frame(true, true, false, outside, true);
  ui.Frame(false, false, true, outside, true);
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"dh", "u"}));
}

TEST(UiButton, HeldButtonLooksPressed) {
  UiScene ui;
  int clicks = 0;
  UIButton& b = ui.Button("HomeButton", {0, 0}, 200, 100, &clicks);
  ui.scene.Begin();
  ui.Frame(true, true, false, kMiddle);
  ui.Frame(false, true, false, kMiddle);
  EXPECT_TRUE(b.pressed());
  DrawList held = ui.Build();
  ASSERT_EQ(held.quads.size(), 1u);
  EXPECT_NEAR(held.quads[0].corners[1].x - held.quads[0].corners[0].x, 200 * b.pressedScale, 1e-3);
  EXPECT_EQ(held.quads[0].color, b.pressedTint);
  ui.Frame(false, true, false, {100, 100});  // slid off: normal look, press still pending
  EXPECT_FALSE(b.pressed());
  ui.Frame(false, true, false, kMiddle);
  EXPECT_TRUE(b.pressed());
  ui.Frame(false, false, true, kMiddle);
  EXPECT_EQ(clicks, 1);
  DrawList after = ui.Build();
  EXPECT_NEAR(after.quads[0].corners[1].x - after.quads[0].corners[0].x, 200, 1e-3);
  b.interactable = false;
  EXPECT_EQ(ui.Build().quads[0].color, b.disabledTint);
}

// ---- queries used by the scenario runner ----------------------------------------------------
TEST(UiQuery, FindsVisibleButtonsByCommandAndTheirCentres) {
  UiScene ui;
  int a = 0, b = 0;
  GameObject& popup = ui.Box("Shop", {0, 0}, 1080, 1920);
  UIButton& hidden = ui.Button("HomeButton", {0, 0}, 100, 100, &a, &popup);
  UIButton& shown = ui.Button("HomeButton", {-300, 500}, 100, 100, &b);
  int c = 0;
  UIButton& offscreen = ui.Button("GiftButton", {2000, 0}, 100, 100, &c);
  int d = 0;
  UIButton& flat = ui.Button("NextButton", {0, 0}, 100, 100, &d);
  flat.transform().SetLocalScale({0, 1, 1});
  ui.scene.Begin();
  popup.SetActive(false);

  std::vector<UIButton*> found = FindButtons(ui.scene, "HomeButton");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &shown) << "the visible one comes first";
  EXPECT_TRUE(IsVisibleAndInteractable(shown));
  EXPECT_FALSE(IsVisibleAndInteractable(hidden));
  EXPECT_FALSE(IsVisibleAndInteractable(offscreen));
  EXPECT_FALSE(IsVisibleAndInteractable(flat));
  EXPECT_TRUE(FindButtons(ui.scene, "NoSuchCommand").empty());
  Vec2 centre = ButtonCentre(shown);
  EXPECT_FLOAT_EQ(centre.x, 240);
  EXPECT_FLOAT_EQ(centre.y, 1460);
  ui.Tap(centre);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 0);
}

TEST(UiQuery, LabelTextPrefersTheActiveObject) {
  UiScene ui;
  GameObject& over = ui.Box("GameOver", {0, 0}, 10, 10);
  ui.Box("ScoreText", {0, 0}, 10, 10, &over).AddComponent<UIText>().SetText("12");
  ui.Box("ScoreText", {0, 0}, 10, 10).AddComponent<UIText>().SetText("34");
  ui.scene.CreateObject("GoalScoreShow").AddComponent<TextMesh>().SetText("6");
  ui.scene.Begin();
  EXPECT_EQ(FindLabelText(ui.scene, "ScoreText"), "12");
  over.SetActive(false);
  EXPECT_EQ(FindLabelText(ui.scene, "ScoreText"), "34");
  EXPECT_EQ(FindLabelText(ui.scene, "GoalScoreShow"), "6");
  EXPECT_EQ(FindLabelText(ui.scene, "Nothing"), std::nullopt);
}

// ---- layout and drawing ---------------------------------------------------------------------
TEST(UiLayout, ReferenceFrameMapsIntoAPillarboxedViewport) {
  UiScene ui;
  const Color bg{0.1f, 0.2f, 0.3f, 1}, badge{1, 0, 0, 1};
  ui.canvas.AddComponent<UIImage>().color = bg;
  ui.Box("Badge", {200, -300}, 100, 60).AddComponent<UIImage>().color = badge;
  GameObject& label = ui.Box("LevelText", {0, 400}, 600, 80);
  UIText& text = label.AddComponent<UIText>();
  text.SetText("Level 1");
  text.fontSize = 64;
  ui.scene.Begin();

  // A 1920 x 1080 window: the 9:16 frame is 607.5 x 1080, centred.
  const float x0 = (1920 - 607.5f) / 2, s = 1080.0f / 1920.0f;
  DrawList list = ui.Build(x0, 0, 607.5f, 1080);
  const DrawQuad* full = QuadOfColour(list, bg);
  ASSERT_NE(full, nullptr);
  EXPECT_NEAR(full->corners[0].x, x0, 1e-3);
  EXPECT_NEAR(full->corners[0].y, 0, 1e-3);
  EXPECT_NEAR(full->corners[2].x, x0 + 607.5f, 1e-3);
  EXPECT_NEAR(full->corners[2].y, 1080, 1e-3);
  const DrawQuad* b = QuadOfColour(list, badge);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->corners[0].x, x0 + (740 - 50) * s, 1e-3);
  EXPECT_NEAR(b->corners[0].y, (660 - 30) * s, 1e-3);
  EXPECT_NEAR(b->corners[2].x, x0 + (740 + 50) * s, 1e-3);
  ASSERT_EQ(list.texts.size(), 1u);
  EXPECT_EQ(list.TextOf(list.texts[0]), "Level 1");
  EXPECT_NEAR(list.texts[0].anchor.x, x0 + 540 * s, 1e-3);
  EXPECT_NEAR(list.texts[0].anchor.y, 1360 * s, 1e-3);
  EXPECT_NEAR(list.texts[0].pixelSize, 64 * s, 1e-3);
  EXPECT_NEAR(list.texts[0].maxWidth, 600 * s, 1e-3);
  // Canvas image first, then the badge, then the text: pre-order draw order.
  ASSERT_GE(list.cmds.size(), 4u);
  EXPECT_EQ(list.cmds[1].kind, DrawCmd::Kind::Quad);
  EXPECT_EQ(list.cmds[3].kind, DrawCmd::Kind::Text);
}

TEST(UiLayout, ChildrenFollowTheirParentsScaleAndTurn) {
  UiScene ui;
  const Color marker{0, 1, 0, 1};
  GameObject& wheel = ui.Box("Wheel", {0, 0}, 400, 400);
  wheel.transform().SetLocalScale({2, 2, 1});
  wheel.transform().RotateLocalZ(90);  // a quarter turn counter-clockwise on screen
  ui.Box("Segment", {100, 0}, 20, 10, &wheel).AddComponent<UIImage>().color = marker;
  ui.scene.Begin();
  DrawList list = ui.Build();
  const DrawQuad* q = QuadOfColour(list, marker);
  ASSERT_NE(q, nullptr);
  // The child's offset (100 to the right) turns to point up and doubles.
  Vec2 c{(q->corners[0].x + q->corners[2].x) / 2, (q->corners[0].y + q->corners[2].y) / 2};
  EXPECT_NEAR(c.x, 540, 1e-3);
  EXPECT_NEAR(c.y, 960 - 200, 1e-3);
  // Its 40-wide (scaled) side now runs vertically.
  EXPECT_NEAR(q->corners[1].y - q->corners[0].y, -40, 1e-3);
  // ...and its downward side points right, as a counter-clockwise quarter turn does.
  EXPECT_NEAR(q->corners[3].x - q->corners[0].x, 20, 1e-3);

  wheel.transform().SetLocalRotation(Quat::AxisAngle({0, 1, 0}, 90));  // an edge-on flip
  DrawList flipped = ui.Build();
  q = QuadOfColour(flipped, marker);
  ASSERT_NE(q, nullptr);
  EXPECT_NEAR(q->corners[1].x - q->corners[0].x, 0, 1e-3);
}

TEST(UiImage, FillAndAspectShapeTheQuad) {
  const SpriteHandle wide = Textures::Add("ui_test_wide", 4, 2, std::vector<uint32_t>(8, 0));
  struct Case {
    FillMethod method;
    float fill;
    bool preserveAspect;
    float left, top, right, bottom;  // expected corners, reference pixels
    float u1, v0;
  } cases[] = {
      {FillMethod::Horizontal, 1.0f, false, 440, 860, 640, 1060, 1, 0},
      {FillMethod::Horizontal, 0.5f, false, 440, 860, 540, 1060, 0.5f, 0},
      {FillMethod::Vertical, 0.25f, false, 440, 1010, 640, 1060, 1, 0.75f},
      {FillMethod::Horizontal, 1.0f, true, 440, 910, 640, 1010, 1, 0},
      {FillMethod::Horizontal, 0.5f, true, 440, 910, 540, 1010, 0.5f, 0},
  };
  for (const Case& c : cases) {
    UiScene ui;
    UIImage& img = ui.Box("LoadingFill", {0, 0}, 200, 200).AddComponent<UIImage>();
    img.sprite = wide;
    img.fillMethod = c.method;
    img.fillAmount = c.fill;
    img.preserveAspect = c.preserveAspect;
    ui.scene.Begin();
    DrawList list = ui.Build();
    ASSERT_EQ(list.quads.size(), 1u);
    const DrawQuad& q = list.quads[0];
    EXPECT_NEAR(q.corners[0].x, c.left, 1e-3) << c.fill;
    EXPECT_NEAR(q.corners[0].y, c.top, 1e-3) << c.fill;
    EXPECT_NEAR(q.corners[2].x, c.right, 1e-3) << c.fill;
    EXPECT_NEAR(q.corners[2].y, c.bottom, 1e-3) << c.fill;
    EXPECT_NEAR(q.uv[2].x, c.u1, 1e-5) << c.fill;
    EXPECT_NEAR(q.uv[0].y, c.v0, 1e-5) << c.fill;
  }
  // A tile of a bigger picture: its own corner of the texture, and a fill cuts within it.
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical}) {
    UiScene ui;
    UIImage& img = ui.Box("Tile", {0, 0}, 200, 200).AddComponent<UIImage>();
    img.sprite = wide;
    img.u0 = 0.5f, img.v0 = 0.25f, img.u1 = 1.0f, img.v1 = 0.75f;
    img.fillMethod = method;
    img.fillAmount = 0.5f;
    ui.scene.Begin();
    DrawList list = ui.Build();
    ASSERT_EQ(list.quads.size(), 1u);
    const DrawQuad& q = list.quads[0];
    const bool h = method == FillMethod::Horizontal;
    EXPECT_NEAR(q.uv[0].x, 0.5f, 1e-5);
    EXPECT_NEAR(q.uv[0].y, h ? 0.25f : 0.5f, 1e-5);
    EXPECT_NEAR(q.uv[2].x, h ? 0.75f : 1.0f, 1e-5);
    EXPECT_NEAR(q.uv[2].y, 0.75f, 1e-5);
  }
  UiScene empty;
  empty.Box("LoadingFill", {0, 0}, 200, 200).AddComponent<UIImage>().fillAmount = 0;
  empty.scene.Begin();
  EXPECT_TRUE(empty.Build().quads.empty());
}

TEST(UiText, SameTextDoesNotReallocateAndMeasureEstimates) {
  UIText t;
  t.SetText("HIGH SCORE 1234567890 POINTS");
  const char* data = t.text().data();
  t.SetText("HIGH SCORE 1234567890 POINTS");
  EXPECT_EQ(t.text().data(), data);
  SetTextMeasurePlatform(nullptr);
  t.fontSize = 40;
  EXPECT_NEAR(t.PreferredWidth(), 28 * 40 * 0.55f, 1e-3);
  EXPECT_FLOAT_EQ(MeasureText("\xC3\xA9t\xC3\xA9", 10, false), 3 * 10 * 0.55f)
      << "counts characters, not bytes";
}

}  // namespace
