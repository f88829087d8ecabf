#pragma once

#include <QDateTime>

namespace caption::store {

class AppPaths;

// Removes the temporary copies a save file leaves when the program is killed before it
// renames them ("DXD.TXT.a1B2c3" in savefiles, "data.txt.a1B2c3" beside the program) once
// they are more than a minute older than now; a younger one may be another run's write.
// The number removed.
int removeStaleTemporaries(const AppPaths &paths, const QDateTime &now);

} // namespace caption::store
