// Files in the folders beside the program: paths, safe names, whole-file reads and safe saves.
// Every path the game builds from a name that came out of a file or from typed text goes
// through here, so the name checks live in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A plain file name: not empty, no '/' or '\\', not "." or "..", no NUL. Names from files and
// typed text must be plain before they are joined to a folder.
bool is_plain_file_name(std::string_view name);

// root/folder/name. When the folder holds an entry whose name equals `name` without regard to
// ASCII case, that entry's real name is used, so "Stock.mat" finds "stock.mat".
std::string game_path(std::string_view folder, std::string_view name);

// Whole-file read, read-only. False when the file is missing, unreadable or larger than max_bytes.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, size_t max_bytes = 512u << 20);

// Writes a temporary file in the same folder and renames it over `path` only when every write,
// the flush and the close succeeded; the previous file survives any failure.
bool save_file_safely(const std::string& path, const std::vector<uint8_t>& bytes);
// The two halves of save_file_safely, for saves of several files that must all be complete
// before any replaces its old file: writes, flushes and closes a temporary file beside `path`
// and gives its path (removed again on failure); then renames it over `path` (removed when the
// rename fails). remove_temporary_file drops one that will not be used.
bool write_temporary_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& temporary);
bool replace_with_temporary_file(const std::string& temporary, const std::string& path);
void remove_temporary_file(const std::string& temporary);

bool game_file_exists(const std::string& path);
bool delete_game_file(const std::string& path);
// Copies without overwriting an existing target.
bool copy_game_file(const std::string& from, const std::string& to);
// Creates root/folder when it is missing.
bool ensure_game_folder(std::string_view folder);

// Names (not paths) of the regular files in root/folder whose extension equals `extension`
// (".def"; without regard to case), sorted without regard to case so pages stay stable.
std::vector<std::string> list_game_folder(std::string_view folder, std::string_view extension);

// Text lines of a file with a CR before the LF dropped.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines, size_t max_lines = 1000000);

// ASCII case-insensitive equality, as the game compares names.
bool names_equal(std::string_view a, std::string_view b);
