// The bytes of picture files kept after their first read: the game draws the
// same few pictures thousands of times a round. A kept picture is read again
// through the file layer once it is not the file that was read: another file
// in its place, new contents, new permissions; a missing file is missing at
// once. Where the system sends notices of file changes (host/file_watch.h)
// a draw only looks whether one came; elsewhere, and for a file the notices
// cannot cover (a symbolic link), each draw asks the system about the file.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

class Machine;

// The whole of picture file `name` in the game folder, as ReadGameFile gives
// it (with its cost in machine time, and its error stop when the file cannot
// be read). The result stays valid until the next call.
const std::string& ReadPictureFile(Machine& m, std::string_view name);

}  // namespace ostrel
