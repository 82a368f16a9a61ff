// Clusters, relations and tracts over a hand-made part tree with placed adjuncts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gen/body_links.h"
#include "gen/species_generation_fixture.h"

using namespace gen_fixture;

namespace {

// Positions of the adjunct templates in the motif, in the order the LinkRun constructor pushes
// them, so reordering either list breaks the other. Each test places adjuncts by number, adds
// clusters, relations or tracts to the motif, runs one make_body_* call on the run and compares
// what that call added to the body with indices worked out by hand.
enum : int16_t { HEART = 0, LUNG = 1, PASSAGE = 2 };

// Parts: 0 the root (main centre); 1 on 0; 2 on 1 (sense centre); 3 on 0 (adjunct centre); 4 on
// 3; 5 on 0. Adjunct templates: a heart, a lung and a passage, without tissue layers.
struct LinkRun : DirectRun {
    // Builds the fixed tree and the three templates but places nothing, so a test's adjunct
    // indices depend only on the order of its own place calls.
    LinkRun() {
        const int16_t parents[] = {-1, 0, 1, 0, 3, 0};
        const int16_t designations[] = {DESIGNATION_MAIN_CENTER,    DESIGNATION_NONE, DESIGNATION_SENSE_CENTER,
                                        DESIGNATION_ADJUNCT_CENTER, DESIGNATION_NONE, DESIGNATION_NONE};
        // The two arrays run in parallel, one entry for each part, and the position in them is the
        // part index that later parent entries and the tests refer to.
        for (size_t i = 0; i < std::size(parents); ++i) {
            auto p = std::make_unique<BodyPartDef>();
            p->parent = parents[i];
            p->designation = designations[i];
            body.parts.push_back(std::move(p));
        }
        for (const char* name : {"Heart", "Lung", "Passage"}) {
            auto t = adjunct_template(name, DESIGNATION_NONE, SHAPE_TUBE, 0, false);
            t->component.tissue_layers.clear();
            motif.adjunct_templates.push_back(std::move(t));
        }
    }
    // A placed adjunct of template `t` on `part` (the part gets an adjunct for it).
    void place(int16_t t, int16_t part) {
        auto& adjuncts = body.parts[static_cast<size_t>(part)]->adjuncts;
        // The size before the push is the index the new adjunct will get, so the placement has to
        // be recorded first. The second call for the same part records adjunct 1.
        run.placements.push_back(AdjunctPlacement{t, part, static_cast<int16_t>(adjuncts.size())});
        adjuncts.push_back(std::make_unique<AdjunctDef>());
    }
    // Parts that got an adjunct of the passage template (which was placed nowhere by hand).
    std::set<int16_t> passage_parts() const {
        std::set<int16_t> parts;
        // Looks at the last tract only, so make_body_tracts must have produced one before this is
        // called. It tells made passages from hand-placed adjuncts by their absence from
        // run.placements.
        for (const auto& node : body.tracts.back()->nodes)
            if (!is_placed(node->part, node->adjunct)) parts.insert(node->part);
        return parts;
    }
    // An adjunct is identified by part and index together, since the indices start at 0 again on
    // each part.
    bool is_placed(int16_t part, int16_t adjunct) const {
        for (const AdjunctPlacement& p : run.placements)
            if (p.part == part && p.adjunct == adjunct) return true;
        return false;
    }
};

// The order of members matters: the first one anchors the clusters and the others only join them.
std::unique_ptr<ClusterTemplate> cluster(const char* name, std::vector<int16_t> members) {
    auto c = std::make_unique<ClusterTemplate>();
    c->name = name;
    c->members = std::move(members);
    return c;
}

// The connections are positions in the tract's own node list, not adjunct template numbers. In the
// thinning test {0, 2} on the passage means the heart node and the lung node, although LUNG itself
// is template 1.
std::unique_ptr<TractNodeTemplate> tract_node(int16_t adjunct, int16_t passaging, std::vector<int16_t> connections,
                                              std::vector<int16_t> roles) {
    auto n = std::make_unique<TractNodeTemplate>();
    n->adjunct_template = adjunct;
    n->passaging = passaging;
    n->connections = std::move(connections);
    n->roles = std::move(roles);
    return n;
}

void add_tract(Motif& motif, int32_t type, std::vector<std::unique_ptr<TractNodeTemplate>> nodes) {
    auto t = std::make_unique<TractTemplate>();
    t->type = type;
    for (auto& n : nodes) t->nodes.push_back(std::move(n));
    motif.tracts.push_back(std::move(t));
}

// The nodes are move-only and an initializer list could only be copied from, so the fold pushes
// them one by one. It runs left to right, which makes an argument's position the index that
// connections use.
template <class... Nodes>
std::vector<std::unique_ptr<TractNodeTemplate>> nodes_of(Nodes... nodes) {
    std::vector<std::unique_ptr<TractNodeTemplate>> list;
    (list.push_back(std::move(nodes)), ...);
    return list;
}

}  // namespace

TEST(BodyClusters, EachPlacementOfTheFirstMemberAnchorsAClusterOfItsPartsMembers) {
    LinkRun d;
    d.place(HEART, 0);
    d.place(LUNG, 2);
    d.place(LUNG, 4);
    d.place(LUNG, 5);
    d.place(HEART, 2);
    // LUNG comes first, so its three placements on parts 2, 4 and 5 anchor three clusters. The
    // heart on part 0 has no lung beside it and ends up in none.
    d.motif.clusters.push_back(cluster("Lobe", {LUNG, HEART}));
    // No passage is placed, so the first member has nothing to anchor on, and the heart placements
    // do not stand in for it. The empty cluster below has no first member at all.
    d.motif.clusters.push_back(cluster("Never", {PASSAGE, HEART}));
    d.motif.clusters.push_back(cluster("Empty", {}));
    make_body_clusters(d.run);
    ASSERT_EQ(d.body.clusters.size(), 3u);
    // Each row is a flat list of part and adjunct pairs. On part 2 the lung was placed first and
    // the heart second, hence 2,0 and then 2,1.
    const std::vector<std::vector<int16_t>> members{{2, 0, 2, 1}, {4, 0}, {5, 0}};
    const int16_t hosts[] = {2, 4, 5};
    for (size_t i = 0; i < 3; ++i) {
        const BodyCluster& c = *d.body.clusters[i];
        EXPECT_EQ(c.name, OwnedText("Lobe"));
        EXPECT_EQ(c.host_part, hosts[i]);
        EXPECT_EQ(c.host_adjunct, -1);
        std::vector<int16_t> flat;
        for (const ClusterMember& m : c.members) flat.insert(flat.end(), {m.part, m.adjunct});
        EXPECT_EQ(flat, members[i]) << i;
    }
}

TEST(BodyRelations, EachOverPlacementLiesOnTheFirstUnderPlacement) {
    LinkRun d;
    d.place(HEART, 0);
    d.place(LUNG, 2);
    d.place(HEART, 2);
    d.place(LUNG, 4);
    d.motif.relations.push_back(
        std::make_unique<RelationTemplate>(RelationTemplate{HEART, LUNG, RELATION_CONNECT, 45}));
    d.motif.relations.push_back(
        std::make_unique<RelationTemplate>(RelationTemplate{LUNG, PASSAGE, RELATION_ENCASE, 9}));
    make_body_relations(d.run);
    ASSERT_EQ(d.body.relations.size(), 2u);
    // Columns are over part, over adjunct, under part, under adjunct, relation and degree. Both
    // hearts lie on the lung of part 2, as it was placed before the one on part 4. The second
    // relation makes nothing because no passage is placed.
    const std::vector<std::vector<int16_t>> expected{{0, 0, 2, 0, RELATION_CONNECT, 45},
                                                     {2, 1, 2, 0, RELATION_CONNECT, 45}};
    for (size_t i = 0; i < 2; ++i) {
        const BodyRelation& r = *d.body.relations[i];
        EXPECT_EQ(
            (std::vector<int16_t>{r.over_part, r.over_adjunct, r.under_part, r.under_adjunct, r.relation, r.degree}),
            expected[i]);
    }
}

TEST(BodyTracts, NodesWithoutPassagingConnectByTheirTemplatesOnly) {
    LinkRun d;
    d.place(HEART, 0);
    d.place(LUNG, 2);
    d.place(HEART, 2);
    d.place(LUNG, 4);
    add_tract(
        d.motif, TRACT_RESPIRATORY,
        nodes_of(tract_node(HEART, PASSAGING_NONE, {1}, {ROLE_RESPIRATORY_MOVEMENT}),
                 tract_node(LUNG, PASSAGING_NONE, {0, 7}, {ROLE_RESPIRATORY_RESPIRATE, ROLE_RESPIRATORY_PASSAGE})));
    RandomStateGuard guard;
    random_state = 21;
    make_body_tracts(d.run);
    // With no passaging in the tract there is nothing to thin or make, so the generator must not
    // move.
    EXPECT_EQ(random_state, 21);
    ASSERT_EQ(d.body.tracts.size(), 1u);
    const Tract& tract = *d.body.tracts[0];
    EXPECT_EQ(tract.type, TRACT_RESPIRATORY);
    ASSERT_EQ(tract.nodes.size(), 4u);
    // Hearts first (template node order), then lungs, each in placement order.
    const std::vector<std::vector<int16_t>> where{{0, 0}, {2, 1}, {2, 0}, {4, 0}};
    // The heart template names node 1, so each heart links to both lungs, nodes 2 and 3. The lungs
    // link back to nodes 0 and 1, and their connection 7 is dropped because the template has only
    // two nodes.
    const std::vector<std::vector<int16_t>> connections{{2, 3}, {2, 3}, {0, 1}, {0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<int16_t>{tract.nodes[i]->part, tract.nodes[i]->adjunct}), where[i]);
        EXPECT_EQ(tract.nodes[i]->connections, connections[i]) << i;
    }
    EXPECT_EQ(tract.nodes[2]->roles, (std::vector<int16_t>{ROLE_RESPIRATORY_RESPIRATE, ROLE_RESPIRATORY_PASSAGE}));
    for (const auto& part : d.body.parts) EXPECT_LE(part->adjuncts.size(), 2u);
}

TEST(BodyTracts, EndpointsOnOnePartGetOnePassageThere) {
    LinkRun d;
    d.place(HEART, 4);
    add_tract(d.motif, TRACT_CIRCULATORY,
              nodes_of(tract_node(HEART, PASSAGING_NONE, {1}, {ROLE_CIRCULATORY_PUMP}),
                       tract_node(PASSAGE, PASSAGING_NORMAL, {0}, {ROLE_CIRCULATORY_OUT})));
    make_body_tracts(d.run);
    const Tract& tract = *d.body.tracts[0];
    EXPECT_EQ(d.passage_parts(), std::set<int16_t>{4});
    ASSERT_EQ(tract.nodes.size(), 2u);
    EXPECT_EQ(tract.nodes[1]->part, 4);
    // The heart already holds index 0 on part 4, so the passage made there becomes adjunct 1.
    EXPECT_EQ(tract.nodes[1]->adjunct, 1);
    EXPECT_EQ(tract.nodes[1]->roles, std::vector<int16_t>{ROLE_CIRCULATORY_OUT});
    // The passage and the heart lie on the same part, so their templates connect them.
    EXPECT_EQ(tract.nodes[0]->connections, std::vector<int16_t>{1});
    EXPECT_EQ(tract.nodes[1]->connections, std::vector<int16_t>{0});
    EXPECT_EQ(*d.body.parts[4]->adjuncts[1]->name, "Passage");
}

// The expected set is what passage_parts returns; an empty set means the passaging value makes no
// passages at all.
struct PassagingCase {
    int16_t passaging;
    std::set<int16_t> parts;
};

TEST(BodyTracts, PassagingDecidesWhichCentresTheNetworkMustReach) {
    // A heart on the root only; 2 to 4 also reach the centres of the tree by their designation.
    const PassagingCase cases[] = {
        {PASSAGING_NORMAL, {0}},
        {PASSAGING_BRANCHING, {0, 1, 2, 3}},
        {PASSAGING_BRANCH_NO_SENSE_CENTERS, {0, 3}},
        {PASSAGING_BRANCH_NO_ADJUNCT_CENTERS, {0, 1, 2}},
        {5, {}},
        {-1, {}},
    };
    // Part 2 is the sense centre and part 3 the adjunct centre. Reaching part 2 from the root also
    // needs a passage on part 1, so dropping the sense centres removes 1 and 2 together. Parts 4
    // and 5 are no centres and hold no endpoint. The values 5 and -1 lie outside the known kinds.
    for (const PassagingCase& c : cases) {
        SCOPED_TRACE(c.passaging);
        LinkRun d;
        d.place(HEART, 0);
        add_tract(d.motif, TRACT_NERVOUS,
                  nodes_of(tract_node(HEART, PASSAGING_NONE, {1}, {ROLE_NERVOUS_THOUGHT}),
                           tract_node(PASSAGE, c.passaging, {0}, {ROLE_NERVOUS_PASSAGE})));
        make_body_tracts(d.run);
        EXPECT_EQ(d.passage_parts(), c.parts);
        if (c.passaging != PASSAGING_BRANCHING) continue;
        // Passages join those of the neighbouring parts before them, both ways.
        const Tract& tract = *d.body.tracts[0];
        ASSERT_EQ(tract.nodes.size(), 5u);
        // Node 0 is the heart and nodes 1 to 4 are the passages of parts 0 to 3. The root's
        // passage, node 1, lists its neighbours on parts 1 and 3 first, as nodes 2 and 4, and then
        // the heart from the template.
        const std::vector<std::vector<int16_t>> connections{{1}, {2, 4, 0}, {1, 3}, {2}, {1}};
        for (size_t i = 0; i < tract.nodes.size(); ++i) EXPECT_EQ(tract.nodes[i]->connections, connections[i]) << i;
    }
}

TEST(BodyTracts, ThinningCutsOneOfTwoEquallyLargeBranchesAndDrawsOnceMoreAtTheEnd) {
    RandomStateGuard guard;
    for (int32_t seed : {5, 6, 7, 8}) {
        SCOPED_TRACE(seed);
        LinkRun d;
        d.place(HEART, 0);
        d.place(LUNG, 2);
        d.place(LUNG, 4);
        add_tract(d.motif, TRACT_CIRCULATORY,
                  nodes_of(tract_node(HEART, PASSAGING_NONE, {1}, {ROLE_CIRCULATORY_PUMP}),
                           tract_node(PASSAGE, PASSAGING_NORMAL, {0, 2}, {ROLE_CIRCULATORY_OUT}),
                           tract_node(LUNG, PASSAGING_NONE, {1}, {ROLE_CIRCULATORY_IN})));
        // Seeded right before the call, so that the replay below starts from the same state and
        // can repeat the draws.
        random_state = seed;
        make_body_tracts(d.run);
        // The branches 1-2 and 3-4 are alike; the first draw cuts the middle of one, the second
        // finds nothing more to cut. The dead end 5 was pruned before.
        random_state = seed;
        const bool first_branch = random_below(2) == 0;
        // The result is not needed, but the call moves the generator on to the state from which
        // the root's passage is made.
        random_below(6);
        // Cutting the first branch removes the passage on part 1 and cutting the second removes
        // the one on part 3. The lung ends 2 and 4 keep theirs either way.
        const std::set<int16_t> expected = first_branch ? std::set<int16_t>{0, 2, 3, 4} : std::set<int16_t>{0, 1, 2, 4};
        EXPECT_EQ(d.passage_parts(), expected);
        // The first passage (on the root) is made from the state after both draws.
        LinkRun again;
        const int16_t made = make_adjunct_parts(again.run, 0, PASSAGE);
        // This run has no heart on the root, so its passage is adjunct 0, while the same passage
        // in d is adjunct 1 behind the heart.
        ASSERT_EQ(made, 0);
        const AdjunctDef& expected_passage = *again.body.parts[0]->adjuncts[0];
        const AdjunctDef& passage = *d.body.parts[0]->adjuncts[1];
        EXPECT_EQ(passage.number, expected_passage.number);
        EXPECT_EQ(passage.component.size, expected_passage.component.size);
        EXPECT_EQ(passage.component.connection_location, expected_passage.component.connection_location);
    }
}
