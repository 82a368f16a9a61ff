/*
 * Ties a generated body's adjuncts together from the motif's templates, using run.placements to
 * find which adjunct each template became on which part. Clusters and relations are plain lookups
 * in that list. For a tract, nodes are made for the placed adjuncts, passage nodes are then grown
 * along the part tree between endpoint parts, and the template's own connections are added last.
 * These tract steps share one TractBuild, which remembers the template node behind each tract
 * node.
 */
#include "gen/body_links.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "platform/random.h"

void make_body_clusters(BodyPlanRun& run) {
    for (const auto& motif_cluster : run.motif.clusters) {
        if (!motif_cluster || motif_cluster->members.empty()) continue;
        const int16_t anchor = motif_cluster->members.front();
        // Each placement of the anchor starts a cluster of its own: an anchor placed on parts 3
        // and 7 gives two clusters, each gathering only the members found on its own part.
        for (const AdjunctPlacement& host : run.placements) {
            if (host.template_index != anchor) continue;
            auto cluster = std::make_unique<BodyCluster>();
            cluster->name = motif_cluster->name;
            cluster->host_part = host.part;
            cluster->host_adjunct = -1;
            for (int16_t member : motif_cluster->members)
                for (const AdjunctPlacement& placed : run.placements)
                    if (placed.template_index == member && placed.part == host.part)
                        cluster->members.push_back(ClusterMember{host.part, placed.adjunct});
            run.body.clusters.push_back(std::move(cluster));
        }
    }
}

void make_body_relations(BodyPlanRun& run) {
    for (const auto& relation : run.motif.relations) {
        if (!relation) continue;
        auto under = std::find_if(run.placements.begin(), run.placements.end(),
                                  [&](const AdjunctPlacement& p) { return p.template_index == relation->under_extra; });
        if (under == run.placements.end()) continue;
        for (const AdjunctPlacement& over : run.placements)
            if (over.template_index == relation->over_extra)
                run.body.relations.push_back(std::make_unique<BodyRelation>(BodyRelation{
                    over.part, over.adjunct, under->part, under->adjunct, relation->relation, relation->degree}));
    }
}

namespace {

// The part tree as neighbour lists (a part and its parent are neighbours), ascending.
struct PartTree {
    std::vector<int16_t> parent;
    std::vector<std::vector<int16_t>> neighbours;

    explicit PartTree(const BodyDefinition& body) {
        const size_t n = body.parts.size();
        parent.assign(n, -1);
        neighbours.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const int16_t p = body.parts[k] ? body.parts[k]->parent : -1;
            // A parent out of range or equal to the part itself counts as none, so a non-negative
            // parent[k] can be used as an index without another test.
            if (p < 0 || static_cast<size_t>(p) >= n || static_cast<size_t>(p) == k) continue;
            parent[k] = p;
            neighbours[k].push_back(p);
            neighbours[static_cast<size_t>(p)].push_back(static_cast<int16_t>(k));
        }
        // Two parts that name each other as parent would be listed twice; the duplicate has to go
        // because prune counts neighbours to find leaves.
        for (auto& list : neighbours) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }
    size_t size() const { return parent.size(); }
};

// One tract being built: its nodes and the template node each came from.
struct TractBuild {
    const TractTemplate& source;
    Tract& tract;
    // Grows in step with tract.nodes, so from[i] is the template node behind tract node i.
    std::vector<int16_t> from;  // per tract node
};

bool is_template_node(const TractTemplate& t, int16_t index) {
    return index >= 0 && static_cast<size_t>(index) < t.nodes.size() && t.nodes[static_cast<size_t>(index)];
}

void append_tract_node(TractBuild& build, int16_t part, int16_t adjunct, const std::vector<int16_t>& roles,
                       int16_t template_node) {
    auto node = std::make_unique<TractNode>();
    node->part = part;
    node->adjunct = adjunct;
    node->roles = roles;
    build.tract.nodes.push_back(std::move(node));
    build.from.push_back(template_node);
}

// Parts of the tract nodes made so far from template node `t`.
std::vector<int16_t> parts_from(const TractBuild& build, int16_t t) {
    std::vector<int16_t> parts;
    for (size_t i = 0; i < build.from.size(); ++i)
        if (build.from[i] == t) parts.push_back(build.tract.nodes[i]->part);
    return parts;
}

// Leaves that are no endpoint leave the set until none is left.
void prune(const PartTree& tree, std::vector<char>& in_set, const std::vector<char>& endpoint) {
    const size_t n = tree.size();
    // Counts the neighbours still in the set. In the chain 0-1-2-3 with endpoints 0 and 2, part 3
    // has degree 1 and leaves; 2 then has degree 1 but is an endpoint, and 1 keeps degree 2, so 0,
    // 1 and 2 remain.
    std::vector<int> degree(n, 0);
    std::vector<size_t> queue;
    for (size_t k = 0; k < n; ++k) {
        for (int16_t l : tree.neighbours[k]) degree[k] += in_set[static_cast<size_t>(l)] ? 1 : 0;
        if (in_set[k] && !endpoint[k] && degree[k] <= 1) queue.push_back(k);
    }
    while (!queue.empty()) {
        const size_t k = queue.back();
        queue.pop_back();
        // A part can be queued twice: of two linked parts with degree 1, taking out one queues the
        // other again. The second visit has to be dropped, or its neighbours' degrees would be
        // lowered once too often.
        if (!in_set[k] || endpoint[k] || degree[k] > 1) continue;
        in_set[k] = 0;
        for (int16_t l : tree.neighbours[k]) {
            const auto m = static_cast<size_t>(l);
            if (!in_set[m]) continue;
            if (--degree[m] <= 1 && !endpoint[m]) queue.push_back(m);
        }
    }
}

// Union-find lookup. Each step also points k at its grandparent, which shortens the chain for
// later lookups.
size_t find_root(std::vector<size_t>& root, size_t k) {
    while (root[k] != k) k = root[k] = root[root[k]];
    return k;
}

// Normal passaging: while more than one branch hangs on the network only by edges that the
// endpoints do not need, the largest such branch (a draw among equals) leaves the set.
void thin(const PartTree& tree, const TractBuild& build, const TractNodeTemplate& node, std::vector<char>& in_set,
          const std::vector<char>& endpoint) {
    const size_t n = tree.size();
    for (;;) {
        // An edge is named by its child end: up[k] says that k and its parent are both still in
        // the set. It is rebuilt on each round because the last one removed parts.
        std::vector<char> up(n, 0);
        for (size_t k = 0; k < n; ++k)
            up[k] = tree.parent[k] >= 0 && in_set[k] && in_set[static_cast<size_t>(tree.parent[k])];
        std::vector<char> redundant(n, 0);
        for (size_t k = 0; k < n; ++k) {
            if (!up[k]) continue;
            for (int16_t c : node.connections) {
                if (!is_template_node(build.source, c)) continue;
                std::vector<char> reached(n, 0);
                std::vector<size_t> work;
                for (int16_t p : parts_from(build, c)) {
                    if (p < 0 || static_cast<size_t>(p) >= n || reached[static_cast<size_t>(p)]) continue;
                    reached[static_cast<size_t>(p)] = 1;
                    work.push_back(static_cast<size_t>(p));
                }
                while (!work.empty()) {
                    const size_t m = work.back();
                    work.pop_back();
                    // The walk only climbs from child to parent and stops at the edge under test,
                    // so reached holds the starting parts and those ancestors they get to without
                    // it.
                    if (m == k || !up[m]) continue;
                    const auto p = static_cast<size_t>(tree.parent[m]);
                    if (reached[p]) continue;
                    reached[p] = 1;
                    work.push_back(p);
                }
                bool all = true;
                for (size_t e = 0; e < n && all; ++e) all = !endpoint[e] || reached[e];
                redundant[k] = all;
            }
        }
        // A label marks a part that may leave: it is in the set, is no endpoint and touches no
        // edge that is still needed. -1 means the part stays or is already out.
        std::vector<int> label(n, -1);
        for (size_t k = 0; k < n; ++k) {
            if (!in_set[k] || endpoint[k]) continue;
            bool needed = up[k] && !redundant[k];
            for (int16_t l : tree.neighbours[k]) {
                const auto m = static_cast<size_t>(l);
                if (tree.parent[m] == static_cast<int16_t>(k) && up[m] && !redundant[m]) needed = true;
            }
            if (!needed) label[k] = static_cast<int>(k);
        }
        std::vector<size_t> root(n);
        std::iota(root.begin(), root.end(), size_t{0});
        for (size_t k = 0; k < n; ++k)
            if (label[k] >= 0 && up[k] && label[static_cast<size_t>(tree.parent[k])] >= 0)
                root[find_root(root, k)] = find_root(root, static_cast<size_t>(tree.parent[k]));
        // A branch takes the highest part index in it as its label: linked parts 4, 6 and 9 all
        // become 9, and label_size[9] is 3.
        std::vector<int> group_label(n, -1);
        for (size_t k = 0; k < n; ++k)
            if (label[k] >= 0) group_label[find_root(root, k)] = std::max(group_label[find_root(root, k)], label[k]);
        for (size_t k = 0; k < n; ++k)
            if (label[k] >= 0) label[k] = group_label[find_root(root, k)];
        std::vector<size_t> label_size(n, 0);
        for (size_t k = 0; k < n; ++k)
            if (in_set[k] && label[k] >= 0) ++label_size[static_cast<size_t>(label[k])];
        // Labels of size 0 count among the largest until a larger one is seen.
        size_t positive = 0, largest = 0;
        std::vector<int> collected;
        for (size_t v = 0; v < n; ++v) {
            if (label_size[v] > 0) ++positive;
            if (label_size[v] > largest) {
                largest = label_size[v];
                collected.clear();
            }
            if (label_size[v] == largest) collected.push_back(static_cast<int>(v));
        }
        if (collected.empty()) return;
        const int chosen = collected[static_cast<size_t>(random_below(static_cast<uint32_t>(collected.size())))];
        for (size_t k = 0; k < n; ++k)
            if (in_set[k] && label[k] == chosen) in_set[k] = 0;
        // positive was counted before the removal, so a single remaining branch is taken out too
        // before the loop ends. With two or more the set shrinks each round, which bounds the
        // loop.
        if (positive <= 1) return;
    }
}

// The passage network of one template node with passaging.
void make_passages(BodyPlanRun& run, const PartTree& tree, TractBuild& build, int16_t template_node) {
    const TractNodeTemplate& node = *build.source.nodes[static_cast<size_t>(template_node)];
    const size_t n = tree.size();
    std::vector<char> in_set(n, 1);
    std::vector<char> endpoint(n, 0);
    const int16_t passaging = node.passaging;
    // Other values mark no endpoints, so the whole set is pruned away.
    if (passaging >= PASSAGING_NORMAL && passaging <= PASSAGING_BRANCH_NO_ADJUNCT_CENTERS) {
        // parts_from sees the placed adjuncts and the passages of template nodes handled earlier,
        // so a connection to a passage node with a higher index adds only the parts of its placed
        // adjuncts.
        for (int16_t c : node.connections)
            if (is_template_node(build.source, c))
                for (int16_t p : parts_from(build, c))
                    if (p >= 0 && static_cast<size_t>(p) < n) endpoint[static_cast<size_t>(p)] = 1;
        if (passaging != PASSAGING_NORMAL)
            for (size_t k = 0; k < n; ++k) {
                const int16_t d = run.body.parts[k] ? run.body.parts[k]->designation : int16_t{DESIGNATION_NONE};
                if (d == DESIGNATION_MAIN_CENTER ||
                    (d == DESIGNATION_ADJUNCT_CENTER && passaging != PASSAGING_BRANCH_NO_ADJUNCT_CENTERS) ||
                    (d == DESIGNATION_SENSE_CENTER &&
                     (passaging == PASSAGING_BRANCHING || passaging == PASSAGING_BRANCH_NO_ADJUNCT_CENTERS)))
                    endpoint[k] = 1;
            }
    }
    prune(tree, in_set, endpoint);
    if (passaging == PASSAGING_NORMAL) thin(tree, build, node, in_set, endpoint);
    std::vector<int16_t> passage(n, -1);
    for (size_t k = 0; k < n; ++k) {
        // Node indices are stored as int16_t, so no node is added past that range.
        if (!in_set[k] || build.tract.nodes.size() >= static_cast<size_t>(INT16_MAX)) continue;
        const int16_t adjunct = make_adjunct_parts(run, static_cast<int16_t>(k), node.adjunct_template);
        if (adjunct < 0) continue;
        const auto index = static_cast<int16_t>(build.tract.nodes.size());
        append_tract_node(build, static_cast<int16_t>(k), adjunct, node.roles, template_node);
        for (int16_t l : tree.neighbours[k]) {
            const auto m = static_cast<size_t>(l);
            // Parts are visited in ascending order, so each pair is linked when its higher part
            // comes up: for 2 and 5 the link is made at k = 5, in both directions, and skipped at
            // k = 2, where 5 has no node yet.
            if (m >= k || !in_set[m] || passage[m] < 0) continue;
            build.tract.nodes[static_cast<size_t>(index)]->connections.push_back(passage[m]);
            build.tract.nodes[static_cast<size_t>(passage[m])]->connections.push_back(index);
        }
        passage[k] = index;
    }
}

// Adds links in one direction, from a node to those its own template node names; a link back needs
// the other template node to name this one.
void connect_by_template(TractBuild& build) {
    auto& nodes = build.tract.nodes;
    for (size_t a = 0; a < nodes.size(); ++a) {
        const TractNodeTemplate& own = *build.source.nodes[static_cast<size_t>(build.from[a])];
        for (int16_t c : own.connections) {
            if (!is_template_node(build.source, c)) continue;
            const bool both_plain = own.passaging == PASSAGING_NONE &&
                                    build.source.nodes[static_cast<size_t>(c)]->passaging == PASSAGING_NONE;
            // Two nodes without passaging are linked wherever they lie. Once a passage is involved
            // only nodes on the same part are linked, since the passage network already carries
            // the tract from part to part.
            for (size_t b = 0; b < nodes.size(); ++b)
                if (build.from[b] == c && (both_plain || nodes[a]->part == nodes[b]->part))
                    nodes[a]->connections.push_back(static_cast<int16_t>(b));
        }
    }
}

}  // namespace

void make_body_tracts(BodyPlanRun& run) {
    const PartTree tree(run.body);
    for (const auto& source : run.motif.tracts) {
        if (!source) continue;
        auto tract = std::make_unique<Tract>();
        tract->type = source->type;
        TractBuild build{*source, *tract, {}};
        // Nodes for placed adjuncts are made for the whole template first, because the passages
        // take their endpoints from them.
        for (size_t j = 0; j < source->nodes.size(); ++j) {
            if (!source->nodes[j]) continue;
            for (const AdjunctPlacement& placed : run.placements)
                if (placed.template_index == source->nodes[j]->adjunct_template &&
                    build.tract.nodes.size() < static_cast<size_t>(INT16_MAX))
                    append_tract_node(build, placed.part, placed.adjunct, source->nodes[j]->roles,
                                      static_cast<int16_t>(j));
        }
        for (size_t j = 0; j < source->nodes.size(); ++j)
            if (source->nodes[j] && source->nodes[j]->passaging != PASSAGING_NONE)
                make_passages(run, tree, build, static_cast<int16_t>(j));
        // Has to come last: it compares all nodes of the tract, and passages made later would stay
        // unconnected to the adjuncts.
        connect_by_template(build);
        run.body.tracts.push_back(std::move(tract));
    }
}
