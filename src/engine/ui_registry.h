#pragma once
/// Internal to the UI files: the live canvases, for the walk and the pointer handling.

#include <vector>

namespace engine {

class Canvas;
class Scene;
struct UINode;

/// Live canvases of every scene, in the order they went live.
std::vector<Canvas*>& LiveCanvases();
/// The live canvases of `scene` in draw order, into `out` (cleared first; capacity kept).
void CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out);
/// WalkUI over one live canvas's tree only.
void WalkCanvas(Canvas& canvas, void (*visit)(void* context, const UINode& node), void* context);

}  // namespace engine
