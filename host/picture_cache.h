// The bytes of picture files kept after their first read: the game draws the
// same few pictures thousands of times a round. Each draw still asks the
// system about the file (one stat), and reads it again through the file layer
// when it is not the file that was read: another file in its place, new
// contents, new permissions. A missing file is missing at once.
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
