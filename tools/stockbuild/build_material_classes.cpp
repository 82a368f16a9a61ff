// Material classes (.mtc): {"material_files": ["stock"], "classes": [{"name": "metal", "type":
// "general", "members": [{"material": "iron"}, ...]}]}. A member names a material of the listed
// material files (state -1, any state, unless given). Degree classes give one degree per member
// in the list of their type ("byte_degrees", "short_degrees" or "long_degrees"); the file keeps
// one byte a degree, so a degree the file cannot hold fails here rather than wrap.
#include <memory>

#include "def_round_trip.h"
#include "editors/editor_file_lists.h"
#include "material_fields.h"
#include "stock/material_class_file.h"
#include "stock_kinds.h"

namespace {

// The single list key a class file may carry. The same table goes to read_file_lists,
// read_def_records and round_trip_def_file below, and its order fixes the index into their lists:
// material_files is lists[0], so a key added in front would shift it.
const std::vector<FileListKey>& class_lists() {
    static const std::vector<FileListKey> keys = {{"material_files", "mat"}};
    return keys;
}

// check_class tests for the three degree codes in this table, so a further degree type needs both
// a word here and its own list test there.
const WordTable& class_type_words() {
    static const WordTable t{{{"general", CLASS_GENERAL},
                              {"default", CLASS_DEFAULT},
                              {"default (species)", CLASS_DEFAULT_SPECIES},
                              {"default (circulatory)", CLASS_DEFAULT_CIRCULATORY},
                              {"degree (-100 to 100)", CLASS_BYTE_DEGREE},
                              {"degree (-30k to 30k)", CLASS_SHORT_DEGREE},
                              {"degree (-2b to 2b)", CLASS_LONG_DEGREE},
                              {"similarity", CLASS_SIMILARITY}}};
    return t;
}
const WordTable& basis_words() {
    static const WordTable t{{{"smell", SIMILAR_SMELL}, {"taste", SIMILAR_TASTE}, {"color", SIMILAR_COLOR}}};
    return t;
}

// One table serves both directions: read_def_records builds the classes with it, and
// round_trip_def_file is handed it along with the records. A field missing here could neither be
// given in a source nor be written back out by write_record.
const Fields<MaterialClass>& class_fields() {
    using M = MaterialClass;
    static const Fields<M> fields = {
        text("name", &M::name),
        word("type", &M::type, class_type_words()),
        word("basis", &M::basis, basis_words()),
        custom<M>(
            "members",
            [](BuildContext& c, const Json& v, M& m) {
                const Json& a = require_array(c, v);
                // A given list replaces what the record held instead of adding to it.
                m.members.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    auto member = std::make_unique<MaterialClassMember>();  // state -1: any
                    read_record(c, a[i], *member, material_class_member_fields());
                    // Checked inside the member's path scope, while the index of the member at
                    // fault is still on the path.
                    check_material_class_member(c, *member);
                    m.members.push_back(std::move(member));
                }
            },
            [](const BuildContext& c, const M& m) {
                Json a = Json::array();
                for (const auto& member : m.members) a.push_back(write_record(c, *member, material_class_member_fields()));
                return a;
            }),
        number_list("byte_degrees", &M::byte_degrees),
        number_list("short_degrees", &M::short_degrees),
        number_list("long_degrees", &M::long_degrees),
    };
    return fields;
}

void check_class(BuildContext& c, const MaterialClass& m) {
    if (!m.name) c.fail("a class needs a name");
    // Degrees of another type's list would be dropped by the save without a word.
    const bool byte_type = m.type == CLASS_BYTE_DEGREE, short_type = m.type == CLASS_SHORT_DEGREE,
               long_type = m.type == CLASS_LONG_DEGREE;
    // Each list must be empty unless the type is its own. A "general" class with "byte_degrees":
    // [5] fails here, and so does a byte degree class that fills "short_degrees".
    if ((!byte_type && !m.byte_degrees.empty()) || (!short_type && !m.short_degrees.empty()) ||
        (!long_type && !m.long_degrees.empty()))
        c.fail("degrees given in a list that the class's type does not keep");
    // A type without degrees falls through to the member count, so the comparison below holds for
    // it of itself. A byte degree class with three members and two degrees gives 2 against 3 and
    // fails.
    const size_t degrees = byte_type ? m.byte_degrees.size() : short_type ? m.short_degrees.size()
                                                            : long_type  ? m.long_degrees.size()
                                                                         : m.members.size();
    if (degrees != m.members.size()) c.fail("a degree class gives one degree per member");
    if (!are_material_class_degrees_storable(m)) c.fail("a degree the file cannot hold (0 to 255 in this form)");
}

}  // namespace

std::vector<std::string> material_class_names(BuildContext& c, const Json& source) {
    return unique_record_names(c, source, "classes");
}

void build_material_class_file(BuildContext& c, const std::string& name, const Json& source) {
    std::vector<StringList> lists;
    read_file_lists(c, source, class_lists(), lists);
    RecordList<MaterialClass> built = read_def_records(c, source, "classes", class_lists(), class_fields(), check_class);
    // The editor's list is set once the records have been read and checked, and before the round
    // trip, which calls for save_material_class_file.
    editor_file_lists.material_class.material_files = lists[0];
    // The records are moved into the round trip, so built must not be used after this call.
    round_trip_def_file(c, name, name + ".mtc", material_class_file_io(), material_class_list, std::move(built),
                        class_fields(), class_lists(), lists, save_material_class_file);
}
