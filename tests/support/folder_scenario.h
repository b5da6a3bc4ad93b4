#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace norel::test {

// Plays, on a small project in a temporary folder, the folder operations
// (adding, renaming, deleting zones), edits, saves, answers to the save
// question and to the changes bar, changes made by another program, and the
// editor killed after a number of changes of the disk, as the bytes given
// choose them; then opens the folder again in a new editor. Gives the first
// broken rule, or nothing:
// - the folder is a whole project: every zone file in it is named by an
//   entry of the registry on disk, or is a copy of one that is (what a kill
//   during a move leaves beside it);
// - no zone is written over another: each file an entry names holds that
//   entry's zone;
// - no change made by another program is written over unless the user was
//   asked about that file or took it into the editor;
// - reopened, every entry whose file is there loads it.
std::optional<std::string> playFolderScenario(const std::uint8_t* data, std::size_t size);

} // namespace norel::test
