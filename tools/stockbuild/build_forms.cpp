// Creature forms (.frm): {"forms": [{"name": "biped", "adjective": "bipedal", "plural": "bipeds",
// "nodes": [{"type": "body"}, {"type": "head", "parent": 0, "number": 1, "connection_type": "central"}]}]}.
// Records are named by their form names, which is how motifs and clades refer to them ("frm"):
// the game counts forms across its form files in list order, as the names are counted here.
// A node's type is a body section word ("body", "head", "arm", "leg", "hand", "foot", and
// "not used 6" to "not used 16" for the sections the editor shows as "Not Used"); its parent is
// the index of an earlier node of the same form (-1, the default, only for the first node);
// its connection type is a FORM_NODE_PLACE word. Omitted keys keep FormNode's defaults
// (parent -1, number 0, connection type none).
#include <memory>

#include "body_fields.h"
#include "defs/form.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "stock_kinds.h"

namespace {

const Fields<FormNode>& form_node_fields() {
    static const Fields<FormNode> fields = {
        word("type", &FormNode::type, body_section_words()),
        number("parent", &FormNode::parent),
        number("number", &FormNode::number),
        word("connection_type", &FormNode::connection_type, form_node_place_words()),
    };
    return fields;
}

const Fields<Form>& form_fields() {
    static const Fields<Form> fields = {
        text("name", &Form::name),
        text("adjective", &Form::adjective),
        text("plural", &Form::plural),
        records("nodes", &Form::nodes, form_node_fields()),
    };
    return fields;
}

struct FormSource {
    RecordList<Form> forms;
};

const Fields<FormSource>& form_source_fields() {
    static const Fields<FormSource> fields = {records("forms", &FormSource::forms, form_fields())};
    return fields;
}

// Generation builds the nodes in list order and hangs every node under parts already made from
// its parent, so a parent must come before its child; the first node is the root. A form
// without nodes makes a body without parts.
void check_form(BuildContext& c, const Form& form) {
    if (form.nodes.empty()) c.fail("a form needs at least one node");
    PathScope p(c, "nodes");
    for (size_t i = 0; i < form.nodes.size(); ++i) {
        PathScope q(c, i);
        const FormNode& node = *form.nodes[i];
        PathScope r(c, "parent");
        if (i == 0 && node.parent != -1) c.fail("the first node is the root: its parent must be -1");
        if (i > 0 && (node.parent < 0 || node.parent >= static_cast<int16_t>(i)))
            c.fail("parent " + std::to_string(node.parent) + " is not an earlier node of the form");
    }
}

}  // namespace

std::vector<std::string> form_names(BuildContext& c, const Json& source) {
    std::vector<std::string> names = names_of_records(c, source, "forms");
    // Motifs and clades name forms; a second form of the same name could never be named.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (names_equal(names[i], names[k])) {
                PathScope p(c, "forms");
                PathScope q(c, i);
                c.fail("a second form named \"" + names[i] + "\"");
            }
    return names;
}

void build_form_file(BuildContext& c, const std::string& name, const Json& source) {
    FormSource built;
    read_record(c, source, built, form_source_fields());
    {
        PathScope p(c, "forms");
        for (size_t i = 0; i < built.forms.size(); ++i) {
            PathScope q(c, i);
            check_form(c, *built.forms[i]);
        }
    }
    {
        std::vector<std::vector<FormNode>> nodes;
        for (const auto& f : built.forms) {
            nodes.emplace_back();
            for (const auto& n : f->nodes) nodes.back().push_back(*n);
        }
        register_form_nodes(name, std::move(nodes));
    }
    const std::string file = name + ".frm";

    clear_form_list();
    for (const auto& f : built.forms) {
        auto copy = std::make_unique<Form>();
        copy->name = f->name;
        copy->adjective = f->adjective;
        copy->plural = f->plural;
        for (const auto& n : f->nodes) copy->nodes.push_back(std::make_unique<FormNode>(*n));
        form_list.push_back(std::move(copy));
    }
    if (!save_form_file(name)) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);

    require_loaded(c, load_form_file(name, true), "stock/" + file);
    FormSource reloaded;
    reloaded.forms = std::move(form_list);
    form_list.clear();
    require_same(c, write_record(c, built, form_source_fields()), write_record(c, reloaded, form_source_fields()),
                 "stock/" + file);

    form_list = std::move(reloaded.forms);
    if (!save_form_file(name)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
    clear_form_list();
}
