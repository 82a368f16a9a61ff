/*
 * Builds the path of a definition file under stock/ and moves whole files between that path and
 * memory. Both the read and the save take an empty path as failure before touching the disk, and
 * the header's templates call back here for the version check and the refusal box.
 */
#include "stock/def_file.h"

#include "platform/game_files.h"
#include "platform/host.h"

std::string def_file_path(const DefFileKind& kind, const std::string& name) {
    if (!is_plain_file_name(name)) return std::string();
    return game_path("stock", name + kind.extension);
}

bool is_def_version_accepted(const DefFileKind& kind, int32_t version) {
    // Both ends count: for Colors, 40000 and 45100 pass, while 39999 and 45101 are refused.
    return version >= kind.min_version && version <= file_version;
}

void show_def_file_refusal(const DefFileKind& kind, DefFileResult result) {
    if (result == DefFileResult::unable_to_load)
        MessageBoxA("Unable to Load", kind.caption, MB_OK | MB_ICONWARNING);
    else if (result == DefFileResult::version_conflict)
        MessageBoxA("Version Conflict", kind.caption, MB_OK | MB_ICONWARNING);
}

bool read_def_file_bytes(const DefFileKind& kind, const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string path = def_file_path(kind, name);
    if (path.empty()) return false;
    return read_whole_file(path, bytes);
}

bool save_def_file_bytes(const DefFileKind& kind, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = def_file_path(kind, name);
    if (path.empty()) return false;
    return save_file_safely(path, bytes);
}
