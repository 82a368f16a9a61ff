/*
 * Finds, lists, reads and saves files, with folders taken relative to game_root(). Lookups and
 * extension matches ignore ASCII case, so a stored name may differ in case from the one asked for.
 * Reads load a regular file whole into memory, and the line reader and the copy build on that.
 * Saves go to a temporary file that is then renamed over the target; the two steps can also be
 * called separately, in that order, with remove_temporary_file to abandon a save in between.
 */
#include "platform/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host.h"

namespace fs = std::filesystem;

// Only A to Z change, whatever the locale; bytes of UTF-8 sequences pass through as they are.
static char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

static bool name_less(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = lower_ascii(a[i]), y = lower_ascii(b[i]);
        // Compared as unsigned, so bytes from 128 up sort after ASCII even where char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names differing only in case fall back to exact byte order, so that the sort gives them a
    // fixed order.
    return a < b;
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both kinds of slash are refused, and a zero byte too, because it would cut the path short at
    // c_str().
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::string game_path(std::string_view folder, std::string_view name) {
    // A name that could leave its folder gives a path that opens nothing.
    if (!is_plain_file_name(name)) return std::string();
    std::string dir = game_root();
    if (!folder.empty()) {
        if (!dir.empty() && dir.back() != '/') dir += '/';
        dir += folder;
    }
    std::string exact = dir;
    if (!exact.empty() && exact.back() != '/') exact += '/';
    exact += name;
    std::error_code ec;
    // The exact spelling wins over a case variant and saves scanning the folder.
    if (fs::exists(exact, ec)) return exact;
    // Names are matched without regard to case inside their folder.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (names_equal(entry, name)) return it->path().string();
    }
    // With no match the path is still returned as asked, so it can name a file yet to be created;
    // a non-empty result does not prove that the file exists.
    return exact;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, size_t max_bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Asking the open descriptor ties the checks to the very file being read, and the size limit
    // applies before memory is taken.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 means the file became shorter after fstat; the result is then false, with
        // bytes holding just the part that was read.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return got == static_cast<size_t>(st.st_size);
}

bool write_temporary_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& temporary) {
    // Placed beside the target because rename cannot cross file systems; the process id keeps two
    // running processes from sharing a temporary file.
    temporary = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool good = true;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            good = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. An error reported by close counts as a failed write as well.
    if (good && ::fsync(fd) != 0) good = false;
    if (::close(fd) != 0) good = false;
    if (!good) ::unlink(temporary.c_str());
    return good;
}

bool replace_with_temporary_file(const std::string& temporary, const std::string& path) {
    // rename swaps the name in one step: others opening path see the old contents or the new,
    // never a mixture. On failure the old file stays as it was.
    if (::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

void remove_temporary_file(const std::string& temporary) { ::unlink(temporary.c_str()); }

bool save_file_safely(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temporary;
    // A failed write has already removed its temporary file, so skipping the rename leaves nothing
    // behind.
    return write_temporary_file(path, bytes, temporary) && replace_with_temporary_file(temporary, path);
}

bool game_file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool delete_game_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool copy_game_file(const std::string& from, const std::string& to) {
    // An existing file is never replaced by a copy; the answer is false instead.
    if (game_file_exists(to)) return false;
    std::vector<uint8_t> bytes;
    if (!read_whole_file(from, bytes)) return false;
    return save_file_safely(to, bytes);
}

bool ensure_game_folder(std::string_view folder) {
    std::string dir = game_root();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    dir += folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories returns false for a folder that is already there, so success is judged by
    // whether the folder now exists.
    return fs::is_directory(dir, ec);
}

std::vector<std::string> list_game_folder(std::string_view folder, std::string_view extension) {
    std::vector<std::string> names;
    std::string dir = game_root();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    dir += folder;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // Keeps the subtraction below from wrapping. For "SHIP.BMP" and ".bmp" the tail starts at
        // 8 - 4 = 4 and matches; an empty extension accepts every regular file.
        if (name.size() < extension.size()) continue;
        if (!names_equal(std::string_view(name).substr(name.size() - extension.size()), extension)) continue;
        names.push_back(name);
    }
    // Directory iteration has no defined order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end(), name_less);
    return names;
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines, size_t max_lines) {
    lines.clear();
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes)) return false;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has unspecified contents, so it is cleared before the next line
            // is gathered.
            line.clear();
            // Reaching the limit counts as success, and the remaining text is ignored.
            if (lines.size() >= max_lines) return true;
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // Keeps a last line that has no newline: "a\r\nb" gives "a" and "b", while "a\n" gives just
    // "a" with no empty line after it.
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return true;
}
