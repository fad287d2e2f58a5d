// Platform backends: the headless platform's queue and records, the letterbox and pointer
// arithmetic, PNG files, and the SDL window backend driven offscreen (frames read back from
// screenshots, input pushed through SDL's own event queue, sound on the dummy device).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "platform/null/null_platform.h"
#include "platform/png_writer.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_injection.h"
#include "platform/sdl/sdl_platform.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::InputState;
using engine::Vec2;

namespace {

using test_support::TempDir;

// The clip is a sine tone of amplitude 8000, advancing 0.05 radians per sample, with rate times
// seconds samples: 1000 at 0.1 s gives 100. The name matters, because the headless audio's play
// counts are looked up by it.
engine::AudioClipHandle MakeClip(const std::string& name, int rate, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  // The sample buffer is moved into the store, so `samples` must not be read after this call.
  return engine::AudioClips::Add(name, rate, std::move(samples));
}

// ---- headless platform ------------------------------------------------------------------

TEST(PlatformNull, HandsOutQueuedInputOnePerPollThenHoldsStill) {
  platform::NullPlatform p;
  InputState press;
  // A press sets both the edge and the held state, as a real first frame of a touch would. The
  // release further down sets the up edge and leaves held false.
  press.pointerDown = press.pointerHeld = true;
  press.pointer = {100, 200};
  InputState release;
  release.pointerUp = true;
  release.pointer = {120, 210};
  p.QueueInput(press);
  p.QueueInput(release);
  EXPECT_EQ(p.pendingInputs(), 2u);

  // The same `in` and `ev` go through every poll of this test, so a poll has to clear old edges
  // itself. A leftover `pointerDown` from the first poll would fail the second.
  InputState in;
  engine::AppEvents ev;
  p.PollEvents(in, ev);
  EXPECT_TRUE(in.pointerDown && in.pointerHeld);
  EXPECT_EQ(in.pointer, Vec2(100, 200));
  // The second poll hands out the release, so the two queued states are not merged into one frame.
  p.PollEvents(in, ev);
  EXPECT_TRUE(in.pointerUp);
  EXPECT_FALSE(in.pointerDown || in.pointerHeld);
  // Nothing queued: no new edges, the pointer stays where it was released.
  p.PollEvents(in, ev);
  EXPECT_FALSE(in.pointerDown || in.pointerUp || in.pointerHeld || in.backDown);
  EXPECT_EQ(in.pointer, Vec2(120, 210));

  // A held pointer stays held across polls without new input, but goes down only once.
  p.QueueInput(press);
  // The first of these two polls delivers the queued press, the second finds the queue empty. The
  // checks below therefore see the second frame, where held persists and the down edge is gone.
  p.PollEvents(in, ev);
  p.PollEvents(in, ev);
  EXPECT_TRUE(in.pointerHeld);
  EXPECT_FALSE(in.pointerDown);
  EXPECT_EQ(in.pointer, Vec2(100, 200));
  // Three polls before the second press and two after it. Polls that found nothing queued count as
  // well.
  EXPECT_EQ(p.polls(), 5);
}

TEST(PlatformNull, AppEventsComeWithTheNextPollOnly) {
  platform::NullPlatform p;
  engine::AppEvents pause;
  pause.pause = true;
  p.QueueAppEvents(pause);
  InputState in;
  engine::AppEvents ev;
  // The queued pause arrives here. The next poll reuses `ev` and must reset it, or the game would
  // be told to pause again in each later frame.
  p.PollEvents(in, ev);
  EXPECT_TRUE(ev.pause);
  EXPECT_FALSE(ev.resume || ev.quit);
  p.PollEvents(in, ev);
  EXPECT_FALSE(ev.pause || ev.resume || ev.quit);
}

TEST(PlatformNull, RecordsWhatTheGameAskedOfTheMachine) {
  platform::NullPlatform p;
  EXPECT_TRUE(p.headless());
  // Vibrate reports false because nothing vibrates here, yet the request is still recorded. The
  // count covers both calls, and the duration kept is the last one, 80.
  EXPECT_FALSE(p.Vibrate(40));
  EXPECT_FALSE(p.Vibrate(80));
  EXPECT_EQ(p.vibrations(), 2);
  EXPECT_EQ(p.lastVibrationMs(), 80);

  EXPECT_TRUE(p.SetClipboard("first"));
  // A second call replaces the clipboard text, while opened URLs further down accumulate in call
  // order.
  EXPECT_TRUE(p.SetClipboard("I scored 42"));
  EXPECT_EQ(p.clipboard(), "I scored 42");

  EXPECT_TRUE(p.OpenUrl("https://example.org/a"));
  EXPECT_TRUE(p.OpenUrl("https://example.org/b"));
  EXPECT_EQ(p.openedUrls(),
            (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));

  engine::DrawList list;
  list.AddRect(0, 0, 10, 10, Color{});
  // Presenting draws nothing without a window but advances the frame count. Even after two frames
  // a screenshot is refused, with the exact reason given below.
  p.Present(list);
  p.Present(list);
  EXPECT_EQ(p.framesPresented(), 2);
  std::string why;
  EXPECT_FALSE(p.SaveScreenshot("/tmp/never-written.png", &why));
  EXPECT_EQ(why, "headless: no frame to save");

  float x, y, w, h;
  // Without a window there is nothing to fit into, so the viewport is the full 1080 by 1920
  // reference frame at the origin.
  p.Viewport(x, y, w, h);
  EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 0, 1080, 1920}));
}

TEST(PlatformNull, AudioCountsPlaysByNameAndEndsOneShots) {
  platform::NullPlatform p;
  platform::NullAudio& audio = p.nullAudio();
  auto bounce = MakeClip("platform_test_bounce", 1000, 0.1);
  auto music = MakeClip("platform_test_music", 1000, 0.05);

  // Voices are numbered by the caller. Voice 1 is played twice, so its clip counts two plays, but
  // it stays one voice and takes the volume of the later call, 0.5.
  audio.Play(1, bounce, false, 1.0f);
  audio.Play(1, bounce, false, 0.5f);  // a restart counts as another play
  audio.Play(2, music, true, 0.8f);
  audio.Play(3, engine::AudioClipHandle{999999}, false, 1.0f);  // unknown clip: silence
  EXPECT_EQ(audio.PlayCount("platform_test_bounce"), 2);
  EXPECT_EQ(audio.PlayCount("platform_test_music"), 1);
  EXPECT_EQ(audio.PlayCount("no such clip"), 0);
  // Two bounces and one music play make 3. The play with the unknown handle adds nothing to the
  // total.
  EXPECT_EQ(audio.TotalPlays(), 3);
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_TRUE(audio.IsPlaying(2));
  EXPECT_FALSE(audio.IsPlaying(3));
  EXPECT_EQ(audio.VoiceClip(1), "platform_test_bounce");
  EXPECT_FLOAT_EQ(audio.VoiceVolume(1), 0.5f);
  audio.SetVolume(2, 0.25f);
  EXPECT_FLOAT_EQ(audio.VoiceVolume(2), 0.25f);

  // Each poll is a 1/60 s frame: after 7 frames the 0.1 s one-shot has run out, while the
  // looping clip, shorter still, keeps going.
  InputState in;
  engine::AppEvents ev;
  // Five frames are about 0.083 s, still short of 0.1 s. Two more make about 0.117 s, which is
  // past it. Six would land right on the boundary, where float rounding could decide the result,
  // so that count is not tested.
  for (int i = 0; i < 5; ++i) p.PollEvents(in, ev);
  EXPECT_TRUE(audio.IsPlaying(1));
  for (int i = 0; i < 2; ++i) p.PollEvents(in, ev);
  EXPECT_FALSE(audio.IsPlaying(1));
  EXPECT_TRUE(audio.IsPlaying(2));
  audio.Stop(2);
  EXPECT_FALSE(audio.IsPlaying(2));
  // Voice 1 ran out, voice 2 was stopped and voice 3 never started, so no voice is left.
  EXPECT_EQ(audio.PlayingVoices(), 0);
}

TEST(PlatformNull, MeasureTextEstimatesPerCodePoint) {
  platform::NullPlatform p;
  // The wanted widths are letters times size times 0.55, or times 0.6 for bold: 3 * 10 * 0.55 =
  // 16.5 and 3 * 10 * 0.6 = 18. Counting bytes instead of code points would give the accented word
  // 66 instead of 55.
  struct Case {
    const char* text;
    float size;
    bool bold;
    float want;
  } cases[] = {
      {"abc", 10, false, 16.5f},
      {"abc", 10, true, 18.0f},
      {"h\xC3\xA9llo", 20, false, 55.0f},  // five letters, six bytes
      {"", 40, true, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(p.MeasureText(c.text, c.size, c.bold), c.want) << c.text;
}

// ---- letterbox arithmetic -----------------------------------------------------------------

TEST(PlatformLetterbox, FitsThePortraitFrameCentred) {
  // The frame keeps a 9:16 shape and takes the largest size that fits. For 1920x1080 the height
  // limits it: 1080 * 9 / 16 = 607.5, rounded to 608, and the left edge is (1920 - 608) / 2 = 656.
  // At 1000x1000 the width 562.5 becomes 563 and the offset 218.5 drops to 218. A window with no
  // width yields an empty rectangle.
  struct Case {
    int w, h;
    platform::ViewRect want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1080, 1920, {0, 0, 1080, 1920}},
      {1920, 1080, {656, 0, 608, 1080}},  // pillarbox: 607.5 rounds to 608
      {1000, 1000, {218, 0, 563, 1000}},
      {1080, 2400, {0, 240, 1080, 1920}},  // a tall phone: bars above and below
      {0, 960, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    platform::ViewRect v = platform::LetterboxViewport(c.w, c.h);
    EXPECT_EQ(v, c.want) << c.w << "x" << c.h << " gave " << v.x << "," << v.y << " " << v.w << "x"
                         << v.h;
  }
}

TEST(PlatformLetterbox, WindowPositionsMapIntoReferenceCoordinates) {
  // Positions start in window units, are scaled to drawable pixels, shifted by the viewport's
  // corner and scaled to 1080x1920. For the HiDPI pillarbox centre, 480 becomes 960, minus 656
  // leaves 304, and 304 * 1080 / 608 = 540.
  struct Case {
    const char* what;
    int windowW, windowH, drawableW, drawableH;
    Vec2 at, want;
  } cases[] = {
      {"centre", 540, 960, 540, 960, {270, 480}, {540, 960}},
      {"top-left corner", 540, 960, 540, 960, {0, 0}, {0, 0}},
      {"bottom-right corner", 540, 960, 540, 960, {540, 960}, {1080, 1920}},
      {"HiDPI: two pixels per window unit", 540, 960, 1080, 1920, {135, 240}, {270, 480}},
      {"pillarbox left edge", 1920, 1080, 1920, 1080, {656, 0}, {0, 0}},
      {"pillarbox centre", 1920, 1080, 1920, 1080, {960, 540}, {540, 960}},
      {"HiDPI pillarbox centre", 960, 540, 1920, 1080, {480, 270}, {540, 960}},
      {"letterbox top edge", 1080, 2400, 1080, 2400, {0, 240}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The viewport is computed from the drawable size, not the window size, because it is measured
    // in pixels. Passing the window size would be wrong by the pixel ratio in the HiDPI rows.
    platform::ViewRect vp = platform::LetterboxViewport(c.drawableW, c.drawableH);
    Vec2 got = platform::WindowToReference(c.at.x, c.at.y, c.windowW, c.windowH, c.drawableW,
                                           c.drawableH, vp);
    // One reference unit of slack covers the rounding of the viewport to whole pixels.
    EXPECT_NEAR(got.x, c.want.x, 1.0f) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 1.0f) << c.what;
  }
  // A click on a bar lands outside the frame instead of on its edge.
  platform::ViewRect vp = platform::LetterboxViewport(1920, 1080);
  // x = 100 lies left of the viewport edge at 656, so the result is (100 - 656) * 1080 / 608,
  // about -988. Clamping to 0 would turn clicks on a bar into clicks on the frame's edge.
  EXPECT_LT(platform::WindowToReference(100, 540, 1920, 1080, 1920, 1080, vp).x, 0.0f);
  // With zero sizes there is no scale to divide by. The result is the fixed point (-1, -1), which
  // also lies outside the frame.
  EXPECT_EQ(platform::WindowToReference(1, 1, 0, 0, 0, 0, platform::ViewRect{}), Vec2(-1, -1));
}

// ---- PNG files ----------------------------------------------------------------------------

TEST(PlatformPng, RoundTripsPixelsIncludingAlpha) {
  TempDir dir;
  // Two rows of three RGBA pixels. The third has full blue with alpha 0 and others have partial
  // alpha, so a writer that premultiplied or dropped the colour of transparent pixels would not
  // get these bytes back.
  const uint8_t pixels[] = {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,
                            10,  20, 30, 40,  50, 60,  70, 80,  250, 240, 230, 255};
  std::string why;
  ASSERT_TRUE(platform::WritePng(dir / "small.png", 3, 2, pixels, &why)) << why;
  platform::PngImage img;
  ASSERT_TRUE(platform::ReadPng(dir / "small.png", &img, &why)) << why;
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rgba, std::vector<uint8_t>(std::begin(pixels), std::end(pixels)));
  // `At` packs a pixel as 0xRRGGBBAA. Pixel (1, 0) is bytes 4 to 7, which are 0, 255, 0, 128,
  // hence 00FF0080. Pixel (2, 1) is the sixth one and checks that rows are stepped by the width.
  EXPECT_EQ(img.At(1, 0), 0x00FF0080u);
  EXPECT_EQ(img.At(2, 1), 0xFAF0E6FFu);
}

TEST(PlatformPng, FailuresNameTheFile) {
  TempDir dir;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::string why;
  // The writer does not create missing folders: opening the file fails, and the message must
  // contain the full path so a user can see which one was meant.
  std::string missingDir = dir / "no/such/folder/shot.png";
  EXPECT_FALSE(platform::WritePng(missingDir, 1, 1, pixel, &why));
  EXPECT_NE(why.find(missingDir), std::string::npos) << why;

  // A zero width is refused with its own message, although the folder exists and the height is
  // valid.
  EXPECT_FALSE(platform::WritePng(dir / "empty.png", 0, 5, pixel, &why));
  EXPECT_NE(why.find("empty image"), std::string::npos) << why;

  std::string text = dir / "not-a.png";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before `ReadPng` opens it.
  std::ofstream(text) << "this is not an image";
  platform::PngImage img;
  EXPECT_FALSE(platform::ReadPng(text, &img, &why));
  EXPECT_NE(why.find(text), std::string::npos) << why;
  EXPECT_FALSE(platform::ReadPng(dir / "missing.png", &img, &why));
  EXPECT_NE(why.find("missing.png"), std::string::npos) << why;
}

// ---- SDL window backend -------------------------------------------------------------------

// Offscreen rendering needs no display; the dummy driver is the fallback on SDL builds
// without it. Tests skip (with SDL's reason) only when neither can make a window.
std::unique_ptr<engine::Platform> OpenSdl(int w, int h, std::string* why) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The options are shared by both attempts below. The window stays hidden, so a run on a desktop
  // does not flash windows.
  platform::SdlOptions options;
  options.width = w;
  options.height = h;
  options.hidden = true;
  // The driver is chosen through the environment, which SDL reads when video starts, so the
  // variable has to be set before the platform is created. The first driver that works wins, and
  // each failure adds its reason to `why`.
  for (const char* driver : {"offscreen", "dummy"}) {
    ::setenv("SDL_VIDEODRIVER", driver, 1);
    std::string error;
    if (auto p = platform::CreateSdlPlatform(options, &error)) return p;
    *why += std::string(driver) + ": " + error + "; ";
  }
  // Reached when both drivers failed. By then `why` holds both reasons for the skip message.
  return nullptr;
}

// This is a macro because GTEST_SKIP returns from the function it stands in, and that has to be
// the test body. It expands to several statements and declares two variables, `var` and its Why
// string, so it cannot be the body of an unbraced if.
#define OPEN_SDL_OR_SKIP(var, w, h)    \
  std::string var##Why;                \
  auto var = OpenSdl(w, h, &var##Why); \
  if (!var) GTEST_SKIP() << "no SDL window here: " << var##Why;

// Channels are plain ints so that differences between them can go negative instead of wrapping.
struct Rgb {
  int r, g, b;
};
// The packed pixel has red in the top byte and alpha in the lowest. Alpha is dropped, since the
// checks compare colours on the finished frame.
Rgb PixelOf(const platform::PngImage& img, int x, int y) {
  uint32_t p = img.At(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff),
          static_cast<int>((p >> 8) & 0xff)};
}
// Each channel may differ by up to 3, which leaves room for rounding in blending and scaling. A
// mismatch is reported without ending the test, so one run shows all wrong spots.
void ExpectPixel(const platform::PngImage& img, int x, int y, Rgb want, const char* what) {
  Rgb got = PixelOf(img, x, y);
  EXPECT_TRUE(std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
              std::abs(got.b - want.b) <= 3)
      << what << " at " << x << "," << y << ": got " << got.r << "," << got.g << "," << got.b
      << " want " << want.r << "," << want.g << "," << want.b;
}

// The frame is read back through a real PNG file, so saving is tested along with drawing. The
// checks are EXPECT because ASSERT does not work in a function that returns a value; after a
// failure the caller goes on with whatever `img` holds.
platform::PngImage Shoot(engine::Platform& p, const TempDir& dir, const std::string& name) {
  std::string why;
  platform::PngImage img;
  EXPECT_TRUE(p.SaveScreenshot(dir / name, &why)) << why;
  EXPECT_TRUE(platform::ReadPng(dir / name, &img, &why)) << why;
  return img;
}

TEST(PlatformSdl, ScreenshotShowsQuadsTexturesClipsAndText) {
  OPEN_SDL_OR_SKIP(p, 540, 960);
  TempDir dir;
  EXPECT_FALSE(p->headless());
  std::string why;
  // Before the first Present there is nothing to save, and the refusal has to say so.
  EXPECT_FALSE(p->SaveScreenshot(dir / "early.png", &why));
  EXPECT_NE(why.find("no frame"), std::string::npos) << why;

  int ww, wh;
  p->WindowSize(ww, wh);
  ASSERT_EQ(ww, 540);
  ASSERT_EQ(wh, 960);
  float vx, vy, vw, vh;
  // 540x960 is already 9:16, so there are no bars. Draw list coordinates in this test are
  // therefore window pixels, and the pixels checked below can be read straight from the quads'
  // positions.
  p->Viewport(vx, vy, vw, vh);
  EXPECT_EQ((std::vector<float>{vx, vy, vw, vh}), (std::vector<float>{0, 0, 540, 960}));

  const Rgb bg{0x20, 0x40, 0x60};
  std::vector<uint32_t> green(4, engine::PackRGBA(0, 255, 0, 255));
  engine::SpriteHandle tex = engine::Textures::Add("platform_test_swatch", 2, 2, green);

  engine::DrawList list;
  list.clearColor = Color::RGB(0x204060);
  list.AddRect(20, 20, 100, 100, Color{1, 0, 0, 1});
  // The white tint leaves the texture's own colour unchanged, so pure green is expected from the
  // 2x2 swatch.
  list.AddRect(200, 20, 100, 100, Color{1, 1, 1, 1}, tex);
  // White at half alpha is expected to land midway between background and white: for red (32 +
  // 255) / 2 = 143.
  list.AddRect(400, 20, 100, 100, Color{1, 1, 1, 0.5f});
  // The clip spans y 300 to 350 and the quad 250 to 450. The samples at 275, 325 and 400 fall
  // above, inside and below the clip but all within the quad, so only clipping can explain the
  // difference.
  list.PushClip(0, 300, 540, 50);
  list.AddRect(0, 250, 540, 200, Color{1, 1, 0, 1});
  list.PopClip();
  list.PushClip(10, 500, 0, 0);  // an empty clip hides everything, it does not switch clipping off
  list.AddRect(0, 450, 540, 100, Color{1, 0, 1, 1});
  list.PopClip();
  list.AddText("HHHHHH", {270, 600}, 80, Color{0, 0, 1, 1});
  p->Present(list);

  platform::PngImage img = Shoot(*p, dir, "frame.png");
  // These sizes are asserted because the scan below reads pixels by fixed coordinates.
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  ExpectPixel(img, 70, 70, {255, 0, 0}, "solid quad");
  ExpectPixel(img, 250, 70, {0, 255, 0}, "textured quad");
  ExpectPixel(img, 450, 70, {(bg.r + 255) / 2, (bg.g + 255) / 2, (bg.b + 255) / 2},
              "half-transparent quad");
  ExpectPixel(img, 270, 325, {255, 255, 0}, "inside the clip");
  ExpectPixel(img, 270, 275, bg, "above the clip");
  ExpectPixel(img, 270, 400, bg, "below the clip");
  ExpectPixel(img, 270, 500, bg, "under an empty clip");
  ExpectPixel(img, 5, 900, bg, "background");

  // The text is drawn from a white rendering tinted blue, centred on its anchor.
  int blue = 0, left = 540, right = 0;
  for (int y = 560; y < 640; ++y)
    for (int x = 0; x < 540; ++x) {
      Rgb c = PixelOf(img, x, y);
      // The background has blue 0x60 and cannot pass the 200 limit. Antialiased edge pixels mostly
      // fail too, which is why the centre below gets a few pixels of tolerance.
      if (c.b > 200 && c.r < 40 && c.g < 80) {
        ++blue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  EXPECT_GT(blue, 500) << "text pixels";
  EXPECT_NEAR((left + right) / 2.0, 270.0, 6.0) << "text centre";

  // Alignment and rotation: a right-aligned line ends at its anchor; a left-aligned line
  // turned 30 degrees counter-clockwise about its anchor rises to the right of it.
  const Vec2 rightAnchor{500, 200}, turnAnchor{100, 800};
  // The measured width serves as the expected length on screen, so the rotation check also ties
  // measuring to drawing.
  const float turnWidth = p->MeasureText("HHHHHH", 60, false);
  engine::DrawList turned;
  turned.clearColor = list.clearColor;
  turned.AddText("HHHH", rightAnchor, 60, Color{0, 1, 0, 1}, engine::TextAlign::Right);
  turned.AddText("HHHHHH", turnAnchor, 60, Color{0, 0, 1, 1}, engine::TextAlign::Left, false, 0,
                 30);
  p->Present(turned);
  img = Shoot(*p, dir, "turned.png");
  int greenRight = 0;
  double sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgb c = PixelOf(img, x, y);
      // Green pixels belong to the right-aligned line, so their largest x is its right edge. Blue
      // ones belong to the turned line and are averaged into a centroid.
      if (c.g > 200 && c.r < 60 && c.b < 140) greenRight = std::max(greenRight, x);
      if (c.b > 200 && c.r < 60 && c.g < 100) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  EXPECT_NEAR(greenRight, rightAnchor.x, 8.0f) << "right-aligned text's right edge";
  // Asserted, not expected, because the averages below divide by `count`.
  ASSERT_GT(count, 200);
  const float c30 = std::cos(30 * engine::kDegToRad), s30 = std::sin(30 * engine::kDegToRad);
  // The centroid lies half the text width from the anchor along the turned line. Screen y grows
  // downwards, so rising means subtracting the sine part. For a width of 240 that would be 100 +
  // 120 * 0.866 = 204 and 800 - 120 * 0.5 = 740.
  EXPECT_NEAR(sumX / count, turnAnchor.x + 0.5f * turnWidth * c30, 10.0) << "turned text x";
  EXPECT_NEAR(sumY / count, turnAnchor.y - 0.5f * turnWidth * s30, 10.0) << "turned text y";

  // Changed pixels reach the screen once the texture's version moves on.
  engine::Texture* t = engine::Textures::GetMutable(tex);
  ASSERT_NE(t, nullptr);
  std::fill(t->pixels.begin(), t->pixels.end(), engine::PackRGBA(0, 0, 255, 255));
  // The renderer compares versions, not pixels. Writing new pixels without this increment would
  // leave the earlier green upload on screen.
  ++t->version;
  p->Present(list);
  img = Shoot(*p, dir, "frame2.png");
  ExpectPixel(img, 250, 70, {0, 0, 255}, "re-uploaded texture");
}

TEST(PlatformSdl, BarsAroundAPillarboxedFrameHideWhatSpillsOver) {
  OPEN_SDL_OR_SKIP(p, 1000, 1000);
  TempDir dir;
  int ww, wh;
  p->WindowSize(ww, wh);
  // The expected rectangle comes from the window's reported size, so the test still holds if the
  // window system gives a different one.
  platform::ViewRect want = platform::LetterboxViewport(ww, wh);
  float vx, vy, vw, vh;
  p->Viewport(vx, vy, vw, vh);
  EXPECT_EQ((platform::ViewRect{vx, vy, vw, vh}), want);
  ASSERT_GT(vx, 100);  // a square window leaves bars left and right

  engine::DrawList list;
  list.clearColor = Color::RGB(0x6080A0);
  // The quad starts in the middle of the frame and is a whole window wide, so it runs past the
  // right edge of the frame and under the right bar. The bars must be drawn over it.
  list.AddRect(vx + vw * 0.5f, 0, static_cast<float>(ww), 200, Color{1, 0, 0, 1});
  p->Present(list);
  platform::PngImage img = Shoot(*p, dir, "pillarbox.png");
  ASSERT_EQ(img.width, ww);
  // A bar shows the clear colour at 55 percent, rounded to nearest: 0x60 is 96, and 96 * 0.55 =
  // 52.8 becomes 53. The other two channels give 70 and 88.
  const int barShade[3] = {static_cast<int>(0x60 * 0.55f + 0.5f),
                           static_cast<int>(0x80 * 0.55f + 0.5f),
                           static_cast<int>(0xA0 * 0.55f + 0.5f)};
  Rgb bar{barShade[0], barShade[1], barShade[2]};
  ExpectPixel(img, 10, 500, bar, "left bar");
  // y = 100 lies within the quad's 200 pixel height. Without a covering bar this pixel would be
  // red.
  ExpectPixel(img, ww - 10, 100, bar, "right bar, where the red quad spills over");
  // The quarter point at y 500 is outside the quad and shows the undimmed clear colour, so dimming
  // stays confined to the bars.
  ExpectPixel(img, static_cast<int>(vx + vw * 0.25f), 500, {0x60, 0x80, 0xA0}, "frame");
  ExpectPixel(img, static_cast<int>(vx + vw * 0.75f), 100, {255, 0, 0}, "quad inside the frame");
}

TEST(PlatformSdl, BarsShowTheBackgroundDimmedWhenItCoversTheFrame) {
  OPEN_SDL_OR_SKIP(p, 1000, 1000);
  TempDir dir;
  float vx, vy, vw, vh;
  p->Viewport(vx, vy, vw, vh);
  int ww, wh;
  p->WindowSize(ww, wh);
  ASSERT_GT(vx, 100);
  // Both cases draw the same quad and differ in one texel. A single transparent texel is enough
  // for the bars to fall back to the clear colour.
  struct Case {
    const char* what;
    uint8_t alpha;  // of one corner pixel of the background
    Rgb bar;
  };
  // Background colour at 55 percent: 35, 106, 70. The fallback below, from the clear colour, is 9,
  // 18, 26, far enough apart for the tolerance of 3.
  const Rgb dimmed{static_cast<int>(0x40 * 0.55f + 0.5f), static_cast<int>(0xC0 * 0.55f + 0.5f),
                   static_cast<int>(0x80 * 0.55f + 0.5f)};
  const Rgb plain{static_cast<int>(0x10 * 0.55f + 0.5f), static_cast<int>(0x20 * 0.55f + 0.5f),
                  static_cast<int>(0x30 * 0.55f + 0.5f)};
  const Case cases[] = {{"an opaque background", 255, dimmed},
                        {"a background that lets something through", 0, plain}};
  for (const Case& c : cases) {
    std::vector<uint32_t> px(16, engine::PackRGBA(0x40, 0xC0, 0x80, 255));
    // Texel 0 is a corner of the 4x4 picture, so changing it does not affect the sample at the
    // frame's centre.
    px[0] = engine::PackRGBA(0x40, 0xC0, 0x80, c.alpha);
    // Both rounds use the same name, so the second Add must take effect with its new pixels.
    // Opacity remembered from the first round would give the wrong bar colour.
    engine::SpriteHandle bg = engine::Textures::Add("test.backdrop", 4, 4, px);
    engine::DrawList list;
    list.clearColor = Color::RGB(0x102030);
    // The quad overhangs the frame by 20 on each side, but the clip keeps it inside. The colour in
    // the bars is thus not the quad itself spilling over.
    list.PushClip(vx, vy, vw, vh);
    list.AddRect(vx - 20, vy - 20, vw + 40, vh + 40, Color{1, 1, 1, 1}, bg);
    list.PopClip();
    p->Present(list);
    platform::PngImage img = Shoot(*p, dir, "backdrop.png");
    ExpectPixel(img, 10, wh / 2, c.bar, c.what);
    ExpectPixel(img, ww - 10, wh / 2, c.bar, c.what);
    ExpectPixel(img, static_cast<int>(vx + vw / 2), wh / 2, {0x40, 0xC0, 0x80}, c.what);
  }
}

TEST(PlatformSdl, MeasuresTextWithTheFont) {
  OPEN_SDL_OR_SKIP(p, 540, 960);
  float wide = p->MeasureText("WWWW", 40, false);
  float narrow = p->MeasureText("iiii", 40, false);
  // An estimate from the letter count would make these equal.
  EXPECT_GT(wide, narrow * 2.5f);
  // Doubling the size should double the width. The 6 percent margin allows for glyph widths being
  // rounded separately at each size.
  EXPECT_NEAR(p->MeasureText("Score 1234", 80, false), 2 * p->MeasureText("Score 1234", 40, false),
              0.06f * p->MeasureText("Score 1234", 80, false));
  EXPECT_GT(p->MeasureText("Score", 40, true), p->MeasureText("Score", 40, false));
  // Empty text is exactly zero wide, with no tolerance.
  EXPECT_EQ(p->MeasureText("", 40, false), 0.0f);
}

// One row per poll: the events pushed before it and the frame's input and app events after.
struct PollCase {
  // The defaults describe a frame in which nothing happens, so a row names just what differs.
  // `push` defaults to an empty lambda because calling an empty std::function would throw.
  const char* what = "";
  std::function<void()> push = [] {};
  // `held` is a state, not an edge, so it has to be repeated in each row for as long as the
  // pointer stays down.
  bool down = false, up = false, held = false, back = false, keyTap = false;
  // Without a value the position is not checked in that row.
  std::optional<Vec2> pointer = std::nullopt;
  bool pause = false, resume = false, quit = false;
};

TEST(PlatformSdl, TurnsSystemEventsIntoFrameInput) {
  OPEN_SDL_OR_SKIP(p, 540, 960);  // reference coordinates are window coordinates x 2
  namespace inj = platform::sdl_inject;
  using S = inj::Source;
  using Ph = inj::Phase;
  auto none = [] {};
  // The rows run in order on one platform and build on each other: a drag needs the press before
  // it, a resume the pause before it. Inserting or moving a row changes what later ones start
  // from. Mouse positions are window units, so 270 becomes 540, while finger positions are
  // fractions of the window: 0.25 * 1080 = 270 and 0.75 * 1920 = 1440.
  const std::vector<PollCase> cases = {
      {.what = "mouse down",
       .push = [] { inj::Pointer(S::Mouse, Ph::Down, 270, 480); },
       .down = true,
       .held = true,
       .pointer = Vec2{540, 960}},
      {.what = "held without news", .push = none, .held = true, .pointer = Vec2{540, 960}},
      {.what = "mouse copy of a touch is dropped",
       .push = [] { inj::Pointer(S::MouseFromTouch, Ph::Up, 9, 9); },
       .held = true,
       .pointer = Vec2{540, 960}},
      {.what = "mouse drag",
       .push = [] { inj::Pointer(S::Mouse, Ph::Move, 100, 100); },
       .held = true,
       .pointer = Vec2{200, 200}},
      {.what = "mouse up",
       .push = [] { inj::Pointer(S::Mouse, Ph::Up, 135, 240); },
       .up = true,
       .pointer = Vec2{270, 480}},
      {.what = "touch copy of the mouse is dropped",
       .push = [] { inj::Pointer(S::FingerFromMouse, Ph::Down, 0.5f, 0.5f); },
       .pointer = Vec2{270, 480}},
      {.what = "finger down",
       .push = [] { inj::Pointer(S::Finger, Ph::Down, 0.25f, 0.75f); },
       .down = true,
       .held = true,
       .pointer = Vec2{270, 1440}},
      {.what = "finger moves",
       .push = [] { inj::Pointer(S::Finger, Ph::Move, 0.5f, 0.5f); },
       .held = true,
       .pointer = Vec2{540, 960}},
      {.what = "a second finger is ignored",
       .push = [] { inj::Pointer(S::Finger, Ph::Down, 0.9f, 0.9f, 2); },
       .held = true,
       .pointer = Vec2{540, 960}},
      {.what = "finger up",
       .push = [] { inj::Pointer(S::Finger, Ph::Up, 0.5f, 0.5f); },
       .up = true,
       .pointer = Vec2{540, 960}},
      {.what = "down and up in one frame",
       .push =
           [] {
             // Both events fall into one poll. Both edges must be reported, or a quick tap would
             // be lost, and held ends false because the up came last.
             inj::Pointer(S::Mouse, Ph::Down, 54, 96);
             inj::Pointer(S::Mouse, Ph::Up, 54, 96);
           },
       .down = true,
       .up = true,
       .pointer = Vec2{108, 192}},
      {.what = "space taps where the pointer was",
       .push = [] { inj::Key("Space"); },
       .down = true,
       .held = true,
       .keyTap = true,
       .pointer = Vec2{108, 192}},
      {.what = "the key tap lets go next frame", .push = none, .up = true},
      {.what = "a held key's repeats are not taps", .push = [] { inj::Key("Space", false, true); }},
      {.what = "enter taps",
       .push = [] { inj::Key("Return"); },
       .down = true,
       .held = true,
       .keyTap = true},
      {.what = "enter lets go", .push = none, .up = true},
      {.what = "keypad enter taps",
       .push = [] { inj::Key("Keypad Enter"); },
       .down = true,
       .held = true,
       .keyTap = true},
      {.what = "keypad enter lets go", .push = none, .up = true},
      {.what = "alt+enter toggles fullscreen, no tap", .push = [] { inj::Key("Return", true); }},
      {.what = "alt+enter back to a window, no tap", .push = [] { inj::Key("Return", true); }},
      {.what = "escape is back", .push = [] { inj::Key("Escape"); }, .back = true},
      {.what = "android back is back", .push = [] { inj::Key("AC Back"); }, .back = true},
      {.what = "minimising pauses",
       .push = [] { inj::App(inj::AppChange::Minimized); },
       .pause = true},
      {.what = "hiding as well is no second pause",
       .push = [] { inj::App(inj::AppChange::Hidden); }},
      {.what = "restoring resumes",
       .push = [] { inj::App(inj::AppChange::Restored); },
       .resume = true},
      {.what = "a second restore is no second resume",
       .push = [] { inj::App(inj::AppChange::Shown); }},
      {.what = "minimising again",
       .push = [] { inj::App(inj::AppChange::Minimized); },
       .pause = true},
      {.what = "a flicker to the front while minimised is nothing",
       .push =
           [] {
             // The app is already paused here, and it is still minimised when the poll ends. The
             // pair cancels out, so the game hears neither a resume nor another pause.
             inj::App(inj::AppChange::Restored);
             inj::App(inj::AppChange::Minimized);
           }},
      {.what = "restored for good",
       .push = [] { inj::App(inj::AppChange::Restored); },
       .resume = true},
      {.what = "minimise and restore inside one frame",
       .push =
           [] {
             // Here the app starts out running, so the same two changes in the opposite order are
             // reported as both pause and resume in one frame.
             inj::App(inj::AppChange::Minimized);
             inj::App(inj::AppChange::Restored);
           },
       .pause = true,
       .resume = true},
      {.what = "closing the window quits",
       .push = [] { inj::App(inj::AppChange::Quit); },
       .quit = true},
  };

  InputState in;
  engine::AppEvents ev;
  // Opening a window may queue events of its own. Draining them here keeps them out of the first
  // row's results.
  p->PollEvents(in, ev);  // whatever the window system said while the window opened
  for (const PollCase& c : cases) {
    // The events go into SDL's queue first, and the poll right after turns them into one frame's
    // input.
    c.push();
    p->PollEvents(in, ev);
    // All flags are compared in each row, including those expected to be false, so a stray edge or
    // a repeated pause fails too.
    EXPECT_EQ(in.pointerDown, c.down) << c.what;
    EXPECT_EQ(in.pointerUp, c.up) << c.what;
    EXPECT_EQ(in.pointerHeld, c.held) << c.what;
    EXPECT_EQ(in.backDown, c.back) << c.what;
    EXPECT_EQ(in.keyTap, c.keyTap) << c.what;
    if (c.pointer) {
      EXPECT_NEAR(in.pointer.x, c.pointer->x, 1.0f) << c.what;
      EXPECT_NEAR(in.pointer.y, c.pointer->y, 1.0f) << c.what;
    }
    EXPECT_EQ(ev.pause, c.pause) << c.what;
    EXPECT_EQ(ev.resume, c.resume) << c.what;
    EXPECT_EQ(ev.quit, c.quit) << c.what;
  }
}

// ---- SDL_mixer audio ----------------------------------------------------------------------

TEST(PlatformSdlAudio, VoicesKeepTheirChannelsOnTheDummyDevice) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The device is opened by the constructor, so the driver variable has to be set before this
  // line.
  platform::SdlAudio audio;
  if (audio.silent()) GTEST_SKIP() << "no dummy audio device in this SDL build";
  // Long clips so that nothing ends while the test runs; the 22.05 kHz one is resampled.
  auto loop = MakeClip("platform_test_loop", 44100, 1.0);
  // At 22050 Hz, 30 seconds are 661500 samples, so this one-shot outlasts the test. The other clip
  // is one second long and is played looping.
  auto shot = MakeClip("platform_test_shot", 22050, 30.0);

  audio.Play(1, loop, true, 1.0f);
  audio.Play(2, shot, false, 0.5f);
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_TRUE(audio.IsPlaying(2));
  // Stopping one voice must leave the other alone, which shows that voices map to separate
  // channels.
  audio.Stop(1);
  EXPECT_FALSE(audio.IsPlaying(1));
  EXPECT_TRUE(audio.IsPlaying(2));

  // Fill every channel; one voice more is dropped, and restarting a playing voice reuses its
  // own channel instead of taking another.
  for (uint32_t v = 1; v <= platform::SdlAudio::kChannels; ++v)
    if (v != 2) audio.Play(v, loop, true, 1.0f);
  // Voice 2 has been playing since the start, so with the voices from the loop above every channel
  // is taken. These restarts can succeed only by reusing its own channel.
  audio.Play(2, shot, false, 1.0f);
  audio.Play(2, shot, false, 1.0f);
  for (uint32_t v = 1; v <= platform::SdlAudio::kChannels; ++v)
    EXPECT_TRUE(audio.IsPlaying(v)) << "voice " << v;
  // With no channel free the new voice is dropped rather than queued, and no playing voice is cut
  // off for it.
  audio.Play(100, loop, true, 1.0f);
  EXPECT_FALSE(audio.IsPlaying(100));
  // Stopping voice 5 frees one channel, so the same request for voice 100 now succeeds.
  audio.Stop(5);
  audio.Play(100, loop, true, 1.0f);
  EXPECT_TRUE(audio.IsPlaying(100));
  EXPECT_FALSE(audio.IsPlaying(5));  // its channel now belongs to voice 100

  // A handle without a clip starts nothing, and the voice reports that it is not playing.
  audio.Play(200, engine::AudioClipHandle{999999}, false, 1.0f);
  EXPECT_FALSE(audio.IsPlaying(200));
}

TEST(PlatformSdlAudio, StaysSilentWithoutADevice) {
  ::setenv("SDL_AUDIODRIVER", "hoopfall-no-such-driver", 1);
  // Captured messages are cleared before the audio object exists, so the warning count below
  // covers this object alone.
  engine::Log::ClearCaptured();
  {
    // The inner block ends the object's life before the log is read, so messages from its
    // destructor would be counted too.
    platform::SdlAudio audio;
    EXPECT_TRUE(audio.silent());
    auto clip = MakeClip("platform_test_silent", 44100, 0.1);
    // Four voices, the even ones looping, go through play, volume, query and stop. Without a
    // device these calls must do nothing and must not crash.
    for (uint32_t v = 1; v < 5; ++v) {
      audio.Play(v, clip, v % 2 == 0, 1.0f);
      audio.SetVolume(v, 0.3f);
      EXPECT_FALSE(audio.IsPlaying(v));
      audio.Stop(v);
    }
  }
  // One warning in total, despite four plays: the missing device is reported once, not with each
  // sound. The captured text is printed if the count is off.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1) << engine::Log::Captured();
  EXPECT_NE(engine::Log::Captured().find("silently"), std::string::npos);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace

TEST(PlatformSdl, APaintedPictureGoesFromMemoryOnceUploadedAndComesBackAfterADeviceReset) {
  OPEN_SDL_OR_SKIP(p, 540, 960);
  TempDir dir;
  // The store keeps the recipe for the rest of the process: the count goes with it.
  auto count = std::make_shared<int>(0);
  // The reference reads the counter that the lambda increments. It stays valid because `count`
  // shares ownership until the test ends.
  const int& paintings = *count;
  // The store gets a function instead of pixels and calls it when the picture is needed. It
  // returns 4 packed pixels for the 2x2 size.
  const engine::SpriteHandle painted = engine::Textures::AddPainted(
      "platform_test_painted", 2, 2, [count] {
        ++*count;
        return std::vector<uint32_t>(4, engine::PackRGBA(0, 255, 0, 255));
      });
  // This picture is handed over as finished pixels with no recipe, so the store has to keep them:
  // they could not be produced again.
  const engine::SpriteHandle kept = engine::Textures::Add(
      "platform_test_kept", 2, 2, std::vector<uint32_t>(4, engine::PackRGBA(0, 0, 255, 255)));
  EXPECT_EQ(paintings, 0) << "painted before anything drew it";
  engine::DrawList list;
  list.clearColor = Color::RGB(0x204060);
  list.AddRect(20, 20, 100, 100, Color{1, 1, 1, 1}, painted);
  list.AddRect(200, 20, 100, 100, Color{1, 1, 1, 1}, kept);
  // The first draw triggers the painting and the upload, after which the painted pixels are
  // released from memory.
  p->Present(list);
  EXPECT_EQ(paintings, 1);
  EXPECT_TRUE(engine::Textures::Get(painted)->pixels.empty()) << "the uploaded copy stayed";
  EXPECT_EQ(engine::Textures::Get(kept)->pixels.size(), 4u) << "a changeable picture lost its pixels";
  // The list is unchanged and the pixel vector is empty, yet the picture must not be painted
  // again: empty pixels alone are no reason to repaint.
  p->Present(list);
  EXPECT_EQ(paintings, 1) << "painted again although the renderer holds it";

  // The renderer lost its textures: the picture is painted again for the next frame.
  ASSERT_TRUE(platform::sdl_inject::RenderDeviceReset());
  engine::InputState input;
  engine::AppEvents events;
  // The reset arrives as an event, so this poll has to come between it and the next Present. That
  // is when the platform learns that its textures are gone.
  p->PollEvents(input, events);
  p->Present(list);
  // One more painting, making two. The blue picture needs none, since it is uploaded again from
  // its kept pixels.
  EXPECT_EQ(paintings, 2);
  platform::PngImage img = Shoot(*p, dir, "after-reset.png");
  ExpectPixel(img, 70, 70, {0, 255, 0}, "painted picture after the reset");
  ExpectPixel(img, 250, 70, {0, 0, 255}, "kept picture after the reset");
  // The release after upload applies to the repainted copy as well, not just to the first one.
  EXPECT_TRUE(engine::Textures::Get(painted)->pixels.empty());
}
