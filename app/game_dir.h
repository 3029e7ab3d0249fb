// The game directory: where the game keeps its pictures and data files, its
// "current directory".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrel {

// The folder that holds the files the game ships with.
std::filesystem::path ShippedDataDir(const char* argv0);

// Picks the game directory: `chosen` when given, else the current directory
// if it already holds the game's files and is the player's own (it and every
// file in it belong to the player, no other user may write it, the game can
// write there, and it is not the folder of the shipped files), else a
// per-user folder under the XDG data directory; when a current folder
// holding the game is passed over, `note` says in one line which folder is
// used and why. The temporary files that killed saves left there are
// removed. With `seed`, the shipped files are put there: player data
// (settings, saved game) only when missing, pictures and the rocket map
// whenever they differ from the shipped ones. Throws std::runtime_error with
// a clear message when the folder cannot be made or filled.
std::filesystem::path PrepareGameDir(const std::optional<std::filesystem::path>& chosen,
                                     const std::filesystem::path& shipped, bool seed,
                                     std::string* note = nullptr);

}  // namespace ostrel
