#pragma once
/// Where the program finds its data: the asset folder and the fonts it ships with.

#include <string>

namespace app {

struct DataDirs {
  std::string assets;  ///< the folder holding scene.json and the other asset files
  std::string fonts;   ///< a folder with the game's own copy of the fonts; empty: the system's
};

/// An installed tree first: the data folder at a fixed place relative to the program's own
/// folder (bin/../share/hoopfall), so an installed copy still works after it is moved as a
/// whole. Otherwise the source tree the program was built from, for runs from a build folder.
/// Looks at the disk each call; cheap, but meant for start-up.
DataDirs FindDataDirs();

}  // namespace app
