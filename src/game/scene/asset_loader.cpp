/*
 * Turns four JSON documents into one checked AssetSet, or reports why they can't be used.
 * LoadAssets first reads and parses the text of the documents, then ParseAssets converts them one
 * by one and stops at the first document with an error. The order matters: the walls from the
 * scene bound the sublevels, the layout from the sublevels bounds the ball, and the ball's radius
 * fixes the boundary zone and the final check of where a ball waits. Within one document a
 * ReadContext carries the error state, and the checks that compare several values run just while
 * it is still ok. ObstacleReach supplies the geometry: it works out the box an obstacle sweeps
 * through its motion, so that a sublevel can be refused when something would leave the band or
 * cross a wall.
 */
#include "game/scene/asset_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/text_file.h"
#include "game/scene/json_reader.h"

namespace content {

// These are the same words ParseObstacle accepts for "motion", so a kind added here must be added
// there as well. The "?" is reached just by a value that is none of the enumerators, such as a bad
// cast.
const char* ToString(MotionKind kind) {
  switch (kind) {
    case MotionKind::None:
      return "none";
    case MotionKind::Rotator:
      return "rotator";
    case MotionKind::Spin:
      return "spin";
    case MotionKind::Patrol:
      return "patrol";
  }
  return "?";
}

const char* ToString(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::None:
      return "none";
    case ShapeKind::Bar:
      return "bar";
    case ShapeKind::Cross:
      return "cross";
    case ShapeKind::Blades:
      return "blades";
    case ShapeKind::Circle:
      return "circle";
    case ShapeKind::Saw:
      return "saw";
  }
  return "?";
}

// ParseSublevel puts these words into its message about a misplaced tier, so they should stay
// equal to the ones the file uses.
const char* ToString(Tier tier) {
  switch (tier) {
    case Tier::Easy:
      return "easy";
    case Tier::Medium:
      return "medium";
    case Tier::Hard:
      return "hard";
  }
  return "?";
}

// An empty `dir` yields the bare file name, not "/name", which would point at the file system's
// root. "data" and "data/" both give "data/scene.json".
std::string AssetPath(const std::string& dir, const char* name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// Sane ranges of the content's numbers. Sublevel-local places and sizes stay well within a
// column of sublevels; world places within a few screens of the origin.
constexpr float kMinSize = 0.01f;
constexpr float kMaxPart = 50;
constexpr float kMaxPlace = 1000;
// Half of the view's height, like orthographicSize. The walls' height may be up to ten times this,
// 1000 units.
constexpr float kMaxViewHalfHeight = 100;
constexpr float kMaxFriction = 2;
/// Degrees per second: four full turns.
constexpr float kMaxTurnRate = 1440;
/// Patrol pace (1 = one back-and-forth in 4 s).
constexpr float kMaxPatrolPace = 10;
// Whole units, either way along the patrol's axis: a negative distance is allowed, zero is refused
// in ParseObstacle.
constexpr int kMaxPatrolDistance = 50;
constexpr int kMaxPrice = 1000000;
constexpr int kMaxAds = 100;

// For messages only. Values are rounded to two decimals, so a limit of 2.496 reads as 2.50 and a
// refused value can look equal to its limit. snprintf cuts a number too long for the buffer and
// still terminates it.
std::string Fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// Writes `*error` without a null check, so the caller must pass a real string; ReadAssetDocs
// passes a local one for this reason.
bool ReadDoc(const std::string& dir, const char* name, nlohmann::json* out, std::string* error) {
  const std::string path = AssetPath(dir, name);
  std::string text;
  if (const engine::FileRead r = engine::ReadRegularFile(path, &text); !r.ok()) {
    *error = path + ": " + r.error;
    return false;
  }
  // The parser reports malformed text by throwing; here that becomes a false result like the read
  // failure above, so callers have one way to learn of an error. `*out` keeps its old value when
  // parsing throws, because the assignment is never reached.
  try {
    *out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    *error = path + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

// ---- scene.json ---------------------------------------------------------------------------

void ParseScene(Field root, SceneData* s) {
  // The camera is read before the walls because the walls' height is judged against the camera's
  // view at the end.
  Object doc(root);
  {
    Object cam(doc["camera"]);
    Field size = cam["orthographicSize"];
    s->camera.orthographicSize = size.Within(size.RequiredNumber(), 1, kMaxViewHalfHeight);
    // The colour already in the struct serves as the fallback, so the default lives with
    // CameraData's initial values and not here.
    s->camera.background = cam["background"].Color(s->camera.background);
    Field up = cam["dirUp"], down = cam["dirDown"];
    s->camera.dirUp = up.Within(up.RequiredNumber(), 0, kMaxViewHalfHeight);
    s->camera.dirDown = down.Within(down.RequiredNumber(), 0, kMaxViewHalfHeight);
    Field position = cam["position"];
    engine::Vec2 p = position.Within(position.Vec2({0, 0}), -kMaxPlace, kMaxPlace);
    // The file gives just x and y; the depth is fixed at -10.
    s->camera.position = {p.x, p.y, -10.0f};
    cam.Finish();
  }
  {
    Object physics(doc["physics"]);
    // Up to five times Earth's pull, either way along each axis.
    Field gravity = physics["gravity"];
    s->gravity = gravity.Within(gravity.RequiredVec2(), -50, 50);
    physics.Finish();
  }
  {
    Object manager(doc["manager"]);
    Field position = manager["position"];
    s->managerPosition = position.Within(position.RequiredVec2(), -kMaxPlace, kMaxPlace);
    manager.Finish();
  }
  {
    Object walls(doc["walls"]);
    Field inner = walls["innerX"], thick = walls["thickness"], height = walls["height"];
    s->walls.innerX = inner.Within(inner.RequiredNumber(), 1, kMaxPart);
    s->walls.thickness = thick.Within(thick.RequiredNumber(), kMinSize, kMaxPart);
    // The range here is only a first bound. The check at the end of the block compares the height
    // with the view: an orthographicSize of 8 shows 16 units, so walls lower than 20 are refused.
    s->walls.height = height.Within(height.RequiredNumber(), kMinSize, 10 * kMaxViewHalfHeight);
    Field friction = walls["friction"], bounce = walls["bounciness"];
    s->walls.friction = friction.Within(friction.Number(s->walls.friction), 0, kMaxFriction);
    s->walls.bounciness = bounce.Within(bounce.Number(s->walls.bounciness), 0, 1);
    walls.Finish();
    // The camera shows 2 * orthographicSize of height; the walls ride with it and must cover
    // the whole view with room for the camera's easing.
    if (root.context().ok() && s->walls.height < 2 * s->camera.orthographicSize + 4)
      height.Fail("must exceed the camera's view height (" + Fmt(2 * s->camera.orthographicSize) +
                  ") by at least 4");
  }
  doc.Finish();
}

// ---- sublevels.json -----------------------------------------------------------------------

void ParseLayout(Field field, LayoutData* l) {
  // Reads the geometry shared by the sublevels, then checks that its pieces stack in the right
  // order. ParseSublevel relies on these checks having passed before it compares a sublevel with
  // the layout.
  Object o(field);
  Field spacing = o["spacing"];
  l->spacing = spacing.RequiredNumber();
  // The file can't choose the spacing; it has to repeat the constant the level stream is built
  // with. The small tolerance absorbs the rounding of a decimal number read into a float.
  if (o.context().ok() && std::fabs(l->spacing - kSublevelSpacing) > 1e-4f)
    spacing.Fail("the level stream lays sublevels out " + Fmt(kSublevelSpacing) + " apart");
  Field band = o["band"];
  engine::Vec2 b = band.Within(band.RequiredVec2(), -kMaxPart, kMaxPart);
  // The pair is [bottom, top] and not a point, so x holds the lower edge and y the upper one.
  l->bandBottom = b.x;
  l->bandTop = b.y;
  if (o.context().ok() && !(b.y > b.x)) band.Fail("expected [bottom, top] with top above bottom");
  {
    Object ring(o["ring"]);
    Field at = ring["at"];
    l->ringAt = at.Within(at.RequiredVec2(), -kMaxPart, kMaxPart);
    Field gap = ring["rimHalfGap"], rim = ring["rimRadius"];
    l->rimHalfGap = gap.Within(gap.RequiredNumber(), kMinSize, kMaxPart);
    l->rimRadius = rim.Within(rim.RequiredNumber(), kMinSize, kMaxPart);
    Field zs = ring["zoneSize"];
    // The range lets negative sizes through, so that the next check can refuse them with a message
    // of its own.
    l->ringZoneSize = zs.Within(zs.RequiredVec2(), -kMaxPart, kMaxPart);
    if (o.context().ok() && !(l->ringZoneSize.x > 0 && l->ringZoneSize.y > 0))
      zs.Fail("sizes must be greater than 0");
    // Were the zone no deeper than one step's travel, a ball at its top speed could be above it in
    // one physics step and below it in the next, and the goal would be missed. The coin and heart
    // sizes are held to the same limit further down.
    if (o.context().ok() && !(l->ringZoneSize.y > kMaxStepTravel))
      zs.Fail("the scoring zone must be deeper than " + Fmt(kMaxStepTravel) +
              " (one physics step of the ball at its speed cap)");
    Field offset = ring["zoneOffset"];
    l->ringZoneOffset = offset.Within(offset.Vec2({0, 0}), -kMaxPart, kMaxPart);
    ring.Finish();
  }
  {
    Object funnel(o["funnel"]);
    Field wallY = funnel["wallY"];
    l->funnelWallY = wallY.Within(wallY.RequiredNumber(), -kMaxPart, kMaxPart);
    Field t = funnel["thickness"];
    l->funnelThickness = t.Within(t.RequiredNumber(), kMinSize, kMaxPart);
    funnel.Finish();
  }
  {
    Object lid(o["lid"]);
    Field y = lid["y"];
    l->lidY = y.Within(y.RequiredNumber(), -kMaxPart, kMaxPart);
    Field t = lid["thickness"];
    l->lidThickness = t.Within(t.RequiredNumber(), kMinSize, kMaxPart);
    lid.Finish();
  }
  Field coin = o["coinSize"], heart = o["heartSize"];
  l->coinSize = coin.Within(coin.RequiredNumber(), kMinSize, kMaxPart);
  l->heartSize = heart.Within(heart.RequiredNumber(), kMinSize, kMaxPart);
  Field score = o["scoreOffset"];
  l->scoreOffset = score.Within(score.Vec2(l->scoreOffset), -kMaxPart, kMaxPart);
  o.Finish();
  // The comparisons below mix values from several fields. After a failed read some of them may
  // mean nothing, and a second complaint would only hide the real cause.
  if (!o.context().ok()) return;

  // From top to bottom the order must be band, lid, funnel ends, ring. With lidY 0 and a thickness
  // of 0.4 the lid spans -0.2 to 0.2: the band may start at 0.2 or higher, funnelWallY must be
  // below -0.2, and with funnelWallY at -1 the ring must be below -1.5. Each test is written as a
  // negated comparison, so a NaN fails it too.
  const float lidBottom = l->lidY - l->lidThickness / 2, lidTop = l->lidY + l->lidThickness / 2;
  if (!(l->bandBottom >= lidTop)) {
    band.Fail("obstacles must stay above the lid (" + Fmt(lidTop) + ")");
  } else if (!(l->funnelWallY < lidBottom)) {
    o["funnel"].Fail("wallY must lie below the lid's underside (" + Fmt(lidBottom) + ")");
  } else if (!(l->ringAt.y < l->funnelWallY - 0.5f)) {
    o["ring"].Fail("the ring must sit below the funnel's upper ends");
  } else if (!(l->coinSize > kMaxStepTravel)) {
    coin.Fail("the coin trigger must be deeper than " + Fmt(kMaxStepTravel));
  } else if (!(l->heartSize > kMaxStepTravel)) {
    heart.Fail("the heart trigger must be deeper than " + Fmt(kMaxStepTravel));
  }
}

}  // namespace

// Needs the ball's radius, so it can run only once the balls have been parsed.
void DeriveBoundaryZone(LayoutData* l, float ballRadius) {
  // The zone's bottom sits just above the lid's underside: a ball that has left the zone has
  // its top below that line, so the lid appears over it (touching at most kZoneOverlap, which
  // the solver pushes down). The zone's top sits just above where the ball's bottom can reach
  // under the lid of the sublevel above, and below where it can be before that lid is up, so
  // the ball can neither leave the zone upwards nor enter it too early.
  const float lidBottom = l->lidY - l->lidThickness / 2;
  // With a spacing of 10, a lid underside at -0.2 and a radius of 0.35, the zone starts
  // kZoneOverlap above -0.2. Its top is 10 - 0.2 - 0.7 = 9.1 plus half of kZoneOverlap, 9.1 being
  // the height of the ball's bottom when its top touches the lid above.
  l->zoneBottom = lidBottom + kZoneOverlap;
  l->zoneTop = l->spacing + lidBottom - 2 * ballRadius + kZoneOverlap / 2;
}

namespace {

// The smallest box around both. Whatever lies between them counts as covered too, which Patrol
// relies on for the path between its two ends.
Reach Union(Reach a, Reach b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
          std::max(a.maxY, b.maxY)};
}

// Turns the four corners counter-clockwise and takes the upright box around them. The result
// contains the turned shape but can be larger than it: a box of +-2 by +-0.5 becomes +-0.5 by +-2
// at 90 degrees, and about +-1.77 both ways at 45.
Reach Rotated(Reach r, float degrees) {
  const float c = std::cos(degrees * engine::kDegToRad), s = std::sin(degrees * engine::kDegToRad);
  const engine::Vec2 corners[4] = {
      {r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
  // An inside-out box, so that the first Union replaces it with the first corner. Starting from
  // zeros would wrongly pull the origin into the result.
  Reach out{1e9f, 1e9f, -1e9f, -1e9f};
  for (auto p : corners) {
    const float x = p.x * c - p.y * s, y = p.x * s + p.y * c;
    out = Union(out, {x, y, x, y});
  }
  return out;
}

Reach Shifted(Reach r, engine::Vec2 d) {
  return {r.minX + d.x, r.minY + d.y, r.maxX + d.x, r.maxY + d.y};
}

/// Distance from the pivot to the farthest point of the obstacle's own shape.
float ShapeRadius(const ObstacleData& o) {
  // What size.x means depends on the shape: the full length for Bar and Cross, the length of one
  // blade from the pivot for Blades, and the radius for Circle and Saw. A size of 4 by 3 gives
  // sqrt(2*2 + 1.5*1.5) = 2.5 for a bar, but sqrt(4*4 + 1.5*1.5), about 4.27, for blades.
  const float hl = o.size.x / 2, ht = o.size.y / 2;
  switch (o.shape) {
    case ShapeKind::None:
      return 0;
    case ShapeKind::Bar:
    case ShapeKind::Cross:
      return std::sqrt(hl * hl + ht * ht);
    case ShapeKind::Blades:
      return std::sqrt(o.size.x * o.size.x + ht * ht);
    case ShapeKind::Circle:
    case ShapeKind::Saw:
      return o.size.x;
  }
  return 0;
}

/// The obstacle's own shape and its children, in its own (unturned) frame.
Reach LocalReach(const ObstacleData& o) {
  // The box starts as the pivot point itself, so the pivot of a shapeless carrier always counts as
  // part of its reach, even when its children all sit to one side.
  Reach r{0, 0, 0, 0};
  const float hl = o.size.x / 2, ht = o.size.y / 2;
  switch (o.shape) {
    case ShapeKind::None:
      break;
    case ShapeKind::Bar:
      r = {-hl, -ht, hl, ht};
      break;
    case ShapeKind::Cross:
      // Two bars at right angles, so the length sets the extent along both axes.
      r = {-hl, -hl, hl, hl};
      break;
    case ShapeKind::Blades: {
      // Blades run from the centre outwards; their far corners reach this far.
      const float reach = std::sqrt(o.size.x * o.size.x + ht * ht);
      r = {-reach, -reach, reach, reach};
      break;
    }
    case ShapeKind::Circle:
    case ShapeKind::Saw:
      r = {-o.size.x, -o.size.x, o.size.x, o.size.x};
      break;
  }
  // A child's reach already includes its own motion, angle and place, and so is expressed in this
  // obstacle's frame. This call and ObstacleReach recurse into each other until an obstacle has no
  // children.
  for (const ObstacleData& child : o.children) r = Union(r, ObstacleReach(child));
  return r;
}

}  // namespace

// The box an obstacle can touch over its whole motion, in its parent's frame. The steps follow the
// order in which the transforms nest: turning motion about the local pivot, then the fixed angle,
// then the place, and last the patrol. Changing that order changes the result, for instance by
// turning `at` along with the shape.
Reach ObstacleReach(const ObstacleData& o) {
  Reach r = LocalReach(o);
  switch (o.motion) {
    case MotionKind::Rotator: {
      // A full turn about the pivot: the circle through the farthest point of the shape, or
      // through the farthest corner of a child's reach.
      float R = ShapeRadius(o);
      for (const ObstacleData& child : o.children) {
        const Reach c = ObstacleReach(child);
        // The farthest point of a box from the pivot is always a corner, so four distances are
        // enough. A child reaching x 1 to 3 and y -1 to 1 gives sqrt(9 + 1), about 3.16, which
        // widens the circle if the shape itself is smaller.
        for (float x : {c.minX, c.maxX})
          for (float y : {c.minY, c.maxY}) R = std::max(R, std::sqrt(x * x + y * y));
      }
      r = {-R, -R, R, R};
      break;
    }
    case MotionKind::Spin: {
      // Turning about the local up axis narrows x toward the pivot and mirrors it.
      const float X = std::max(std::fabs(r.minX), std::fabs(r.maxX));
      // The side that reaches farther decides: a box from x 0.5 to 2 sweeps -2 to 2. The y range
      // stays as it is, because the turn is about the vertical axis.
      r.minX = -X;
      r.maxX = X;
      break;
    }
    case MotionKind::None:
    case MotionKind::Patrol:
      break;
  }
  // `at` is given in the parent's frame, so the shift comes after the turn.
  r = Shifted(Rotated(r, o.angle), o.at);
  if (o.motion == MotionKind::Patrol) {
    // Added after the turn, so a patrol runs along the parent's axes whatever the obstacle's
    // angle. A bar of 2 by 0.4 at (-1, 2) with distance 3 covers x -2 to 0 at one end and 1 to 3
    // at the other, together -2 to 3. A negative distance extends the box left or down instead.
    const engine::Vec2 d =
        o.vertical ? engine::Vec2{0, float(o.distance)} : engine::Vec2{float(o.distance), 0};
    r = Union(r, Shifted(r, d));
  }
  return r;
}

namespace {

// Reads one obstacle and, through itself, its children. `depth` is 0 for an obstacle directly in a
// sublevel. Just the form of the data is judged here; whether it fits between the walls and in the
// band is checked by ParseSublevel, once the whole tree is known.
void ParseObstacle(Field field, int depth, ObstacleData* ob) {
  Object o(field);
  ReadContext& ctx = o.context();
  ob->name = o["name"].String("Obstacle");
  if (ctx.ok() && ob->name.empty()) o["name"].Fail("must not be empty");
  // Parts are found by name among the sublevel's children; an obstacle must not shadow one.
  for (const char* part : kSublevelParts)
    if (ctx.ok() && ob->name == part)
      o["name"].Fail("\"" + ob->name + "\" is the name of a required part");
  if (ctx.ok() && ob->name.find('/') != std::string::npos)
    o["name"].Fail("must not contain '/' (object paths use it)");
  // The number Choice returns is cast straight to the enum, so the words must stand in the order
  // of the enumerators. A word inserted in the middle of just one of the two would silently change
  // the meaning of the later ones. The same holds for the other Choice calls below.
  ob->shape = static_cast<ShapeKind>(
      o["shape"].Choice({"none", "bar", "cross", "blades", "circle", "saw"}, "shape", 1));
  ob->motion = static_cast<MotionKind>(
      o["motion"].Choice({"none", "rotator", "spin", "patrol"}, "motion kind", 0));
  Field at = o["at"], angle = o["angle"];
  ob->at = at.Within(at.RequiredVec2(), -kMaxPart, kMaxPart);
  ob->angle = angle.Within(angle.Number(0), -360, 360);

  switch (ob->shape) {
    case ShapeKind::Bar:
    case ShapeKind::Cross:
    case ShapeKind::Blades: {
      Field size = o["size"];
      ob->size = size.RequiredVec2();
      if (ctx.ok() && !(ob->size.x > 0 && ob->size.y > 0))
        size.Fail("length and thickness must be greater than 0");
      // The returned value is not needed, as the size is already stored; the call is made for its
      // range check. It comes after the test for positive sizes so that zero or a negative size
      // gets the clearer message.
      size.Within(ob->size, kMinSize, kMaxPart);
      if (ob->shape == ShapeKind::Blades) {
        Field count = o["count"];
        ob->count = count.RequiredInt();
        if (ctx.ok() && (ob->count < 2 || ob->count > 8)) count.Fail("expected 2 to 8 blades");
      }
      break;
    }
    case ShapeKind::Circle:
    case ShapeKind::Saw: {
      Field radius = o["radius"];
      const float r = radius.Within(radius.Positive(radius.RequiredNumber()), kMinSize, kMaxPart);
      // The radius goes into both components, because the reach functions read a circle's or saw's
      // radius from size.x.
      ob->size = {r, r};
      break;
    }
    case ShapeKind::None:
      break;
  }

  Field speed = o["speed"];
  // Speed has a different unit per motion: a pace for Patrol, degrees per second for Rotator and
  // Spin. A turn may go either way, so -90 is fine there but refused for a patrol. Zero is refused
  // for each moving kind, and a motionless obstacle must not give a speed at all.
  if (ob->motion == MotionKind::None) {
    if (ctx.ok() && speed.present()) speed.Fail("only used by moving obstacles");
  } else {
    ob->speed = speed.RequiredNumber();
    if (ctx.ok() && ob->motion == MotionKind::Patrol && !(ob->speed > 0))
      speed.Fail("must be greater than 0");
    if (ob->motion == MotionKind::Patrol)
      speed.Within(ob->speed, 0, kMaxPatrolPace);
    else
      speed.Within(ob->speed, -kMaxTurnRate, kMaxTurnRate);
    if (ctx.ok() && ob->motion != MotionKind::Patrol && ob->speed == 0)
      speed.Fail("must not be 0 (use motion \"none\")");
  }
  Field distance = o["distance"], vertical = o["vertical"];
  if (ob->motion == MotionKind::Patrol) {
    // The sign picks the direction: with `vertical` false, -3 patrols to the left of `at` and 3 to
    // the right.
    ob->distance = distance.IntWithin(distance.RequiredInt(), -kMaxPatrolDistance, kMaxPatrolDistance);
    if (ctx.ok() && ob->distance == 0) distance.Fail("must not be 0");
    ob->vertical = vertical.Bool(false);
  } else if (ctx.ok() && (distance.present() || vertical.present())) {
    (distance.present() ? distance : vertical).Fail("only used by patrol obstacles");
  }

  Field children = o["children"];
  const size_t n = children.Size();
  // An obstacle in a sublevel has depth 0, its children 1 and theirs 2, which may carry none.
  // Failing here, before the loop, also bounds the recursion whatever the file contains.
  if (ctx.ok() && n > 0 && depth >= 2) children.Fail("obstacles nest at most two levels deep");
  for (size_t i = 0; i < n && ctx.ok(); ++i) {
    // The child is filled in place. The pointer to it stays valid during the recursion, because
    // that call adds only to the child's own list and not to this one.
    ob->children.emplace_back();
    ParseObstacle(children.At(i), depth + 1, &ob->children.back());
  }
  if (ctx.ok() && ob->shape == ShapeKind::None && ob->children.empty())
    o["shape"].Fail("\"none\" is only for a pivot that carries children");
  o.Finish();
}

/// A part's position: "at" when given, else `fallback`.
engine::Vec2 PartAt(Object& parts, const char* name, bool required, engine::Vec2 fallback) {
  Object part(parts[name], false);
  Field at = part["at"];
  // A fallback passes through the same range check as a given position, so a derived place such as
  // the ring plus the score offset is bounded too.
  engine::Vec2 p = at.Within(required ? at.RequiredVec2() : at.Vec2(fallback), -kMaxPart, kMaxPart);
  part.Finish();
  return p;
}

// Reads one entry of the pool and checks it against the layout and walls, which must already have
// been read without error. `index` is its position in the pool, which decides the tier it has to
// name.
void ParseSublevel(Field field, size_t index, const LayoutData& layout, const WallData& walls,
                   SublevelData* s) {
  Object o(field);
  ReadContext& ctx = o.context();
  Field name = o["name"];
  s->name = name.RequiredString();
  if (ctx.ok() && s->name.empty()) name.Fail("must not be empty");
  if (ctx.ok() && s->name.find('/') != std::string::npos)
    name.Fail("must not contain '/' (object paths use it)");
  Field tier = o["tier"];
  s->tier = static_cast<Tier>(tier.Choice({"easy", "medium", "hard"}, "tier", 0));
  if (!tier.present()) tier.Fail("missing");
  if (ctx.ok()) {
    // The tier follows from the position, and the file's word is a cross-check. Inserting a
    // sublevel moves the later ones up by one, so the last easy one may land in the medium range
    // and be refused; the ranges' constants then have to move as well.
    const Tier expected = index < static_cast<size_t>(kEasyEnd)     ? Tier::Easy
                          : index < static_cast<size_t>(kMediumEnd) ? Tier::Medium
                                                                    : Tier::Hard;
    // The level stream draws by position: 0-10 early on, 0-19 later, 20 onward for deep runs.
    if (s->tier != expected)
      tier.Fail(std::string("position ") + std::to_string(index) + " of the pool holds " +
                ToString(expected) + " sublevels, not " + ToString(s->tier));
  }

  Field partsField = o["parts"];
  Object parts(partsField);
  // Checked before any part is read, so that a missing child is reported by name and not as a
  // fault in one of its fields.
  if (ctx.ok()) {
    for (const char* required : kSublevelParts)
      if (!parts.Has(required)) {
        partsField.Fail(std::string("missing the required child \"") + required + "\"");
        break;
      }
  }
  if (ctx.ok()) {
    {
      Object ring(parts["Ring"]);
      Field x = ring["x"];
      // Only x varies between sublevels; the ring's height is the layout's.
      s->ring = {x.Within(x.Number(layout.ringAt.x), -kMaxPart, kMaxPart), layout.ringAt.y};
      // The outer edge of the farther rim, which must stay 1.5 units from the wall. With the ring
      // at x 1, a half gap of 0.6 and a rim radius of 0.1 it is 1.7, which passes when the walls
      // are at 4, where the limit is 2.5.
      const float reach = std::fabs(s->ring.x) + layout.rimHalfGap + layout.rimRadius;
      if (ctx.ok() && reach > walls.innerX - 1.5f)
        x.Fail("the ring must leave room for the funnel on both sides (|x| <= " +
               Fmt(walls.innerX - 1.5f - layout.rimHalfGap - layout.rimRadius) + ")");
      ring.Finish();
    }
    // The order counts here: the bursts and the score display fall back to the ring or the heart,
    // which must be known by then. Coin and Heart have no fallback and must give "at".
    s->coin = PartAt(parts, "Coin", true, {});
    s->heart = PartAt(parts, "Heart", true, {});
    s->burst = PartAt(parts, "Burst", false, s->ring);
    s->goalScore = PartAt(parts, "GoalScoreShow", false, s->ring + layout.scoreOffset);
    s->heartBurst = PartAt(parts, "HeartBurst", false, s->heart);
    for (const char* fixed : {"Boundry", "Boundry (1)", "BoundryTrigger"}) {
      // Their geometry is the layout's; nothing is set per sublevel.
      Object part(parts[fixed]);
      part.Finish();
    }
    struct Pickup {
      const char* name;
      engine::Vec2 at;
      float size;
    };
    for (const Pickup& p :
         {Pickup{"Coin", s->coin, layout.coinSize}, Pickup{"Heart", s->heart, layout.heartSize}}) {
      if (!ctx.ok()) break;
      // Tests the edges of the pickup and not its centre: a coin of size 0.6 at x 3.8 reaches 4.1
      // and is refused when the walls are at 4. The lower edge must stay 0.8 above the ring's
      // centre.
      const bool inside = std::fabs(p.at.x) + p.size / 2 <= walls.innerX &&
                          p.at.y - p.size / 2 >= layout.ringAt.y + 0.8f &&
                          p.at.y + p.size / 2 <= layout.bandTop;
      if (!inside)
        ctx.Fail(partsField.path() + "." + p.name + ".at",
                 "must lie between the walls, above the ring and below the band's top (" +
                     Fmt(layout.bandTop) + ")");
    }
  }
  parts.Finish();

  Field obstacles = o["obstacles"];
  const size_t n = obstacles.Size();
  if (ctx.ok() && n == 0) obstacles.Fail("a sublevel needs at least one obstacle");
  for (size_t i = 0; i < n && ctx.ok(); ++i) {
    s->obstacles.emplace_back();
    Field f = obstacles.At(i);
    ParseObstacle(f, 0, &s->obstacles.back());
    if (!ctx.ok()) break;
    // The reach covers the obstacle with its children and their motions, so one box is enough for
    // the tests below. They compare it with the layout directly, because both use the sublevel's
    // own coordinates.
    const Reach r = ObstacleReach(s->obstacles.back());
    if (r.minX < -walls.innerX || r.maxX > walls.innerX)
      f.Fail("reaches x " + Fmt(r.minX < -walls.innerX ? r.minX : r.maxX) +
             " through its motion, beyond the walls at +-" + Fmt(walls.innerX));
    else if (r.maxY > layout.bandTop)
      f.Fail("reaches y " + Fmt(r.maxY) + " through its motion, above the obstacle band's top " +
             Fmt(layout.bandTop));
    else if (r.minY < layout.bandBottom)
      f.Fail("reaches y " + Fmt(r.minY) + " through its motion, below the obstacle band's bottom " +
             Fmt(layout.bandBottom));
  }
  o.Finish();
}

// The layout comes first, as each sublevel is measured against it. The loop ends at the first bad
// entry, so on failure `out` may hold an unfinished sublevel at its end.
void ParseSublevels(Field root, const WallData& walls, LayoutData* layout,
                    std::vector<SublevelData>* out) {
  Object doc(root);
  ReadContext& ctx = doc.context();
  ParseLayout(doc["layout"], layout);
  Field list = doc["sublevels"];
  if (ctx.ok() && !list.present()) list.Fail("missing");
  const size_t n = list.Size();
  std::map<std::string, size_t> names;
  for (size_t i = 0; i < n && ctx.ok(); ++i) {
    out->emplace_back();
    ParseSublevel(list.At(i), i, *layout, walls, &out->back());
    if (!ctx.ok()) break;
    // emplace leaves an existing entry alone, so on a duplicate `it` still gives the position of
    // the first sublevel with that name, which the message quotes.
    auto [it, fresh] = names.emplace(out->back().name, i);
    if (!fresh)
      ctx.Fail(list.At(i).path() + ".name", "\"" + out->back().name +
                                                "\" is already the name of sublevels[" +
                                                std::to_string(it->second) + "]");
  }
  // Comes after the loop, so a fault inside a sublevel is reported before a pool that is too
  // small.
  if (ctx.ok() && n < static_cast<size_t>(kMinPool))
    list.Fail("a pool of " + std::to_string(n) + " sublevels is too small; the level stream " +
              "needs at least " + std::to_string(kMinPool) + " (six to draw from in each range)");
  doc.Finish();
}

// ---- balls.json -------------------------------------------------------------------------

void ParseBalls(Field root, const LayoutData& layout, BallSet* b) {
  // Takes the layout because the ball must fit through the ring; ParseSublevels therefore has to
  // have succeeded first.
  Object doc(root);
  ReadContext& ctx = doc.context();
  {
    Object p(doc["physics"]);
    Field mass = p["mass"], grav = p["gravityScale"], radius = p["radius"];
    b->physics.mass = mass.Within(mass.Positive(mass.RequiredNumber()), 0.01f, 100);
    b->physics.gravityScale = grav.Within(grav.NonNegative(grav.RequiredNumber()), 0, 10);
    b->physics.radius = radius.Within(radius.Positive(radius.RequiredNumber()), kMinSize, 2);
    Field friction = p["friction"], bounce = p["bounciness"], damping = p["linearDamping"];
    b->physics.friction =
        friction.Within(friction.NonNegative(friction.Number(b->physics.friction)), 0, kMaxFriction);
    b->physics.bounciness = bounce.NonNegative(bounce.Number(b->physics.bounciness));
    if (ctx.ok() && b->physics.bounciness > 1) bounce.Fail("must be at most 1");
    b->physics.linearDamping = damping.Within(damping.NonNegative(damping.Number(0)), 0, 10);
    // A kick is a change of velocity; the ball's speed cap is 12 units/s.
    Field kick = p["kick"];
    b->physics.kick = kick.Within(kick.Vec2(b->physics.kick), -50, 50);
    p.Finish();
    // rimHalfGap runs from the ring's centre to a rim's centre, so each rim takes its radius from
    // the gap. A half gap of 0.6 and a rim radius of 0.1 leave 1.0: a ball of radius 0.35 needs
    // 0.9 and passes, one of 0.45 needs 1.1 and is refused.
    const float opening = 2 * (layout.rimHalfGap - layout.rimRadius);
    if (ctx.ok() && !(opening > 2 * b->physics.radius + 0.2f))
      radius.Fail("the ball must pass the ring's opening (" + Fmt(opening) + ") with 0.2 to spare");
  }
  Field start = doc["start"];
  b->start = start.Within(start.RequiredVec2(), -kMaxPart, kMaxPart);
  Field list = doc["balls"];
  const size_t n = list.Size();
  if (ctx.ok() && n == 0) list.Fail("at least one ball is needed");
  std::map<std::string, size_t> names, patterns;
  for (size_t i = 0; i < n && ctx.ok(); ++i) {
    Field f = list.At(i);
    Object o(f);
    BallData ball;
    ball.name = o["name"].RequiredString();
    if (ctx.ok() && ball.name.empty()) o["name"].Fail("must not be empty");
    Field price = o["price"], ads = o["ads"];
    // The range starts at -1 although negatives are not allowed, so that -1 reaches the check
    // below and gets its plainer message. The same is done for `ads`.
    ball.price = price.IntWithin(price.RequiredInt(), -1, kMaxPrice);
    ball.ads = ads.IntWithin(ads.RequiredInt(), -1, kMaxAds);
    if (ctx.ok() && ball.price < 0) price.Fail("must not be negative");
    if (ctx.ok() && ball.ads < 0) ads.Fail("must not be negative");
    if (ctx.ok() && i == 0 && ball.price != 0)
      price.Fail("ball 0 must be free: a fresh install plays it");
    Field pattern = o["pattern"];
    ball.look.pattern = static_cast<BallPattern>(
        pattern.Choice({"basketball", "stripes", "dots", "star", "smile", "eightball", "soccer",
                        "checker", "heart", "swirl", "target", "zigzag", "moon", "beach"},
                       "pattern", 0));
    if (ctx.ok() && !pattern.present()) pattern.Fail("missing");
    ball.look.base = o["base"].RequiredColor();
    ball.look.ink = o["ink"].RequiredColor();
    o.Finish();
    if (!ctx.ok()) break;
    // Names are compared first, patterns only when the name is new. The pattern's raw value can be
    // read as a string here because its presence was checked and the loop has left on any earlier
    // error.
    if (auto [it, fresh] = names.emplace(ball.name, i); !fresh)
      o["name"].Fail("\"" + ball.name + "\" is already the name of balls[" +
                     std::to_string(it->second) + "]");
    else if (auto [pit, pfresh] = patterns.emplace(pattern.raw()->get<std::string>(), i); !pfresh)
      pattern.Fail("already used by balls[" + std::to_string(pit->second) +
                   "]; every ball needs its own pattern");
    // Added only after its checks have passed, in file order, so a ball's index in the list is its
    // ball number and the position the messages quote.
    b->balls.push_back(std::move(ball));
  }
  doc.Finish();
}

// ---- themes.json --------------------------------------------------------------------------

void ParseThemes(Field root, ThemeSet* t) {
  // Depends on no other document; the rules here concern just the number of entries and the
  // presence of their fields.
  Object doc(root);
  ReadContext& ctx = doc.context();
  Field list = doc["backgrounds"];
  const size_t n = list.Size();
  if (ctx.ok() && n < 2)
    list.Fail("at least two background themes are needed (a new one is drawn each time)");
  for (size_t i = 0; i < n && ctx.ok(); ++i) {
    Object o(list.At(i));
    BackgroundData bg;
    bg.name = o["name"].RequiredString();
    bg.top = o["top"].RequiredColor();
    bg.bottom = o["bottom"].RequiredColor();
    bg.accent = o["accent"].RequiredColor();
    Field decor = o["decor"];
    bg.decor = static_cast<BackgroundDecor>(
        decor.Choice({"stars", "bubbles", "hills", "grid", "confetti", "waves"}, "decor", 0));
    if (ctx.ok() && !decor.present()) decor.Fail("missing");
    o.Finish();
    t->backgrounds.push_back(bg);
  }
  Field walls = doc["walls"];
  if (ctx.ok() && walls.Size() != 2) walls.Fail("expected exactly two wall designs");
  // The count is fixed because the designs fill the two slots of t->walls; the check above makes
  // sure both entries exist before they are read.
  for (size_t i = 0; i < 2 && ctx.ok(); ++i) {
    Object o(walls.At(i));
    WallDesign& w = t->walls[i];
    w.name = o["name"].RequiredString();
    Field style = o["style"];
    w.style = static_cast<WallStyle>(
        style.Choice({"bricks", "neon", "stripes", "panels"}, "wall style", 0));
    if (ctx.ok() && !style.present()) style.Fail("missing");
    w.base = o["base"].RequiredColor();
    w.accent = o["accent"].RequiredColor();
    o.Finish();
  }
  {
    Object p(doc["palette"], true);
    Palette& c = t->palette;
    // Each colour is optional: the palette's present value is passed as the fallback, so a colour
    // left out keeps its default.
    c.ring = p["ring"].Color(c.ring);
    c.net = p["net"].Color(c.net);
    c.obstacle = p["obstacle"].Color(c.obstacle);
    c.obstacleStripe = p["obstacleStripe"].Color(c.obstacleStripe);
    c.funnel = p["funnel"].Color(c.funnel);
    c.lid = p["lid"].Color(c.lid);
    c.coin = p["coin"].Color(c.coin);
    c.heart = p["heart"].Color(c.heart);
    c.text = p["text"].Color(c.text);
    c.panel = p["panel"].Color(c.panel);
    c.button = p["button"].Color(c.button);
    c.buttonText = p["buttonText"].Color(c.buttonText);
    p.Finish();
  }
  doc.Finish();
}

// Turns the state of a finished document into the loader's result. `error` may be null when the
// caller wants only the yes or no.
bool Finish(ReadContext& ctx, std::string* error) {
  if (ctx.ok()) return true;
  if (error) *error = ctx.error();
  return false;
}

}  // namespace

// The || chain stops at the first file that can't be read or parsed, so the message names that
// one. The documents read before it stay in `docs`, which is complete only when this returns true.
bool ReadAssetDocs(const std::string& dir, AssetDocs* docs, std::string* error) {
  std::string why;
  if (!ReadDoc(dir, kSceneFile, &docs->scene, &why) ||
      !ReadDoc(dir, kSublevelsFile, &docs->sublevels, &why) ||
      !ReadDoc(dir, kBallsFile, &docs->balls, &why) ||
      !ReadDoc(dir, kThemesFile, &docs->themes, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

// `out` is reset first, so nothing from an earlier load survives. It is then filled step by step
// and not cleared on failure, so its content may be used only when this returns true. Each
// document gets its own ReadContext, which puts the right path into the messages.
bool ParseAssets(const AssetDocs& docs, const std::string& dir, AssetSet* out, std::string* error) {
  *out = AssetSet{};
  {
    ReadContext ctx(AssetPath(dir, kSceneFile));
    ParseScene(Root(docs.scene, ctx), &out->scene);
    if (!Finish(ctx, error)) return false;
  }
  {
    ReadContext ctx(AssetPath(dir, kSublevelsFile));
    ParseSublevels(Root(docs.sublevels, ctx), out->scene.walls, &out->layout, &out->sublevels);
    if (!Finish(ctx, error)) return false;
  }
  {
    ReadContext ctx(AssetPath(dir, kBallsFile));
    ParseBalls(Root(docs.balls, ctx), out->layout, &out->balls);
    if (!Finish(ctx, error)) return false;
  }
  // Has to wait for both the layout and the ball's radius, which come from different documents.
  DeriveBoundaryZone(&out->layout, out->balls.physics.radius);
  {
    // The first sublevel is laid out at the manager's position, with the ceiling of the column
    // one lid above it. The ball waits above the first sublevel's obstacles, both on the first
    // run (its start lifted by 3) and on later ones (parked), and below that ceiling.
    ReadContext ctx(AssetPath(dir, kSceneFile));
    // With the manager at y -5, a band top of 4, a spacing of 10 and a lid underside at -0.2, the
    // obstacles end at -1 and the ceiling is at 4.8. A ball of radius 0.35 starting at y 0 waits
    // at 3, spanning 2.65 to 3.35, and clears both by more than 0.2.
    const LayoutData& l = out->layout;
    const float r = out->balls.physics.radius, m = out->scene.managerPosition.y;
    const float bandTop = m + l.bandTop;
    const float ceiling = m + l.spacing + l.lidY - l.lidThickness / 2;
    // The lower of the two waiting heights is tested against the obstacles and the higher against
    // the ceiling, which covers both heights with two tests.
    const float lowest = std::min(kParkedBallY, out->balls.start.y + 3);
    const float highest = std::max(kParkedBallY, out->balls.start.y + 3);
    if (lowest - r < bandTop + 0.2f)
      ctx.Fail("manager.position", "a waiting ball (y " + Fmt(lowest) +
                                       ") must clear the first sublevel's obstacles (top y " +
                                       Fmt(bandTop) + ") by 0.2; move the column down");
    else if (highest + r > ceiling - 0.2f)
      ctx.Fail("manager.position", "a waiting ball (y " + Fmt(highest) +
                                       ") must stay 0.2 below the column's ceiling (y " +
                                       Fmt(ceiling) + "); move the column up");
    if (!Finish(ctx, error)) return false;
  }
  {
    ReadContext ctx(AssetPath(dir, kThemesFile));
    ParseThemes(Root(docs.themes, ctx), &out->themes);
    if (!Finish(ctx, error)) return false;
  }
  return true;
}

// Parsing starts only after the four documents have been read, so a missing or malformed file
// leaves `out` as it was, while a fault in the content does not.
bool LoadAssets(const std::string& dir, AssetSet* out, std::string* error) {
  AssetDocs docs;
  return ReadAssetDocs(dir, &docs, error) && ParseAssets(docs, dir, out, error);
}

}  // namespace content
