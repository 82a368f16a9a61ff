// Removing magic art entries. Three arts refer to one another's entries; every reference is
// described by the name of the entry it resolves to, before and after a removal, so that a
// reference left pointing at the wrong entry shows up whatever the removal did to indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "magic/magic_art.h"
#include "magic/magic_art_removal.h"

namespace {

// ---- The three arts -------------------------------------------------------------------------

void add_requirement(RecordList<SkillRequirement>& list, uint8_t subkind, int32_t art, int32_t entry, int32_t id,
                     int32_t kind = SKILL_MAGIC) {
    // For a magic requirement, key1 is a position in magic_art_list and key2 a position in
    // whichever of that art's lists the sub-kind selects, so a removal may have to lower either of
    // them. key3 plays no part in resolving the target.
    auto r = std::make_unique<SkillRequirement>();
    r->subkind = subkind;
    r->key1 = art;
    r->key2 = entry;
    r->key3 = id;  // tells the requirements apart
    r->skill_kind = kind;
    list.push_back(std::move(r));
}

// The index is a position in the art's effects or spells, depending on kind, while parent is a
// position in this same links vector, with -1 for no parent. A parent is therefore given by the
// place at which its link was added.
void add_link(ArtEffect& e, int32_t kind, int32_t index, int32_t parent, uint8_t id) {
    auto l = std::make_unique<EffectLink>();
    l->kind = kind;
    l->index = index;
    l->parent = parent;
    l->link_flag = id;  // tells the links apart
    e.links.push_back(std::move(l));
}

std::unique_ptr<MagicArt> make_art(const char* name) {
    auto a = std::make_unique<MagicArt>();
    a->name = name;
    return a;
}

// The returned reference is to the record the list's pointer owns, not to the list slot, so
// callers can keep filling it in after the list grows.
template <class T>
T& add_entry(RecordList<T>& list, const std::string& name) {
    list.push_back(std::make_unique<T>());
    list.back()->name = name;
    return *list.back();
}

// The amount has two readings: for POWER_SPELL, references() takes it as a position in the art's
// spell_skills; for the other types it is left out of the comparison.
PowerSource& add_source(MagicArt& a, const std::string& name, int16_t type, int32_t amount) {
    PowerSource& p = add_entry(a.power_sources, name);
    p.type = type;
    p.amount = amount;
    return p;
}

// The two vectors run in parallel, one value per step. STEP_USES_SKILL on a step turns its bound
// value into a position in effect_skills instead of effects.
void add_spell(MagicArt& a, const std::string& name, std::vector<int32_t> bound, std::vector<uint8_t> uses) {
    ArtSpell& s = add_entry(a.spells, name);
    s.step_effects = std::move(bound);
    s.step_uses_skill = std::move(uses);
}

// All tests but the texture one compare two multisets of text lines: those read from the changed
// arts, and those predicted from the snapshot in before_ by dropping or blanking what the removal
// takes. Names stay with their entries while positions shift, so an index that was not lowered
// resolves to a neighbour's name, or to none, and its line differs. The prediction itself does no
// index arithmetic.
class RemovalTest : public ::testing::Test {
protected:
    // The list is global and requirements name arts by position in it, so the setup starts from an
    // empty list and A0, A1 and A2 must land at 0, 1 and 2.
    void SetUp() override {
        magic_art_list.clear();
        auto a0 = make_art("A0");
        for (const char* n : {"q0", "q1", "q2"}) add_source(*a0, n, POWER_CONCENTRATION, 1);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 1, 2, 1);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 2, 2, 2);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_ART, 1, 0, 3);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_EFFECT_SKILL, 1, 1, 4);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_SPELL_SKILL, 2, 0, 5);
        add_requirement(a0->skill_requirements, MAGIC_SKILL_EFFECT_SKILL, 1, 3, 6);
        add_requirement(a0->skill_requirements, 0, 1, 1, 7, 4);  // not a magic skill: never touched
        add_requirement(a0->power_sources[1]->skill_requirements, MAGIC_SKILL_SPELL_SKILL, 1, 3, 8);

        auto a1 = make_art("A1");
        for (int i = 0; i < 6; ++i) add_entry(a1->effects, "e" + std::to_string(i));
        // Power source 1 is listed twice, so removing it has to drop both entries and lower the 2
        // between them: {0, 1, 2, 1} becomes {0, 1}.
        a1->effects[0]->costs = {0, 1, 2, 1};
        a1->effects[1]->costs = {3};
        a1->effects[2]->costs = {2, 0};
        a1->effects[4]->costs = {1, 3};
        a1->effects[5]->costs = {0};
        ArtEffect& e0 = *a1->effects[0];
        // The parents form a chain by position: link 2 hangs on link 1, link 3 on link 2 and link
        // 4 on link 3. Losing link 1 would clear the parent of link 2 and lower those of links 3
        // and 4 to 0 and 1.
        add_link(e0, LINK_EFFECT, 2, -1, 1);
        add_link(e0, LINK_EFFECT, 4, 0, 2);
        add_link(e0, LINK_SPELL, 1, 1, 3);
        add_link(e0, LINK_THIRD_KIND, 5, 2, 4);
        add_link(e0, LINK_SPELL, 2, -1, 5);
        add_link(*a1->effects[3], LINK_EFFECT, 0, -1, 6);
        add_link(*a1->effects[3], LINK_SPELL, 0, 0, 7);
        add_link(*a1->effects[3], LINK_EFFECT, 2, 1, 8);
        add_source(*a1, "p0", POWER_CONCENTRATION, 5);
        add_source(*a1, "p1", POWER_SPELL, 2);  // draws on spell skill s2
        add_source(*a1, "p2", POWER_CHANGE_BLOOD, 0);
        add_source(*a1, "p3", POWER_SPELL, 0);  // draws on spell skill s0
        add_spell(*a1, "sp0", {2, 4, 2, -1}, {0, 0, STEP_USES_SKILL, 0});
        add_spell(*a1, "sp1", {0, 3}, {STEP_USES_SKILL, 0});
        add_spell(*a1, "sp2", {5, 1}, {0});  // a shorter skill vector: its second step names an effect
        // Both s1 and s3 cast spell 1, so removing that spell takes two skills that are not
        // neighbours, and s2 between them moves from position 2 to 1.
        for (auto [name, spell] : {std::pair{"s0", 0}, {"s1", 1}, {"s2", 2}, {"s3", 1}})
            add_entry(a1->spell_skills, name).spell_index = spell;
        // Here k0 and k3 share effect 2, so its removal takes the first and the last effect skill
        // at once.
        for (auto [name, effect] : {std::pair{"k0", 2}, {"k1", 4}, {"k2", 0}, {"k3", 2}})
            add_entry(a1->effect_skills, name).effect_index = effect;
        add_requirement(a1->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 1, 2, 10);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 1, 1, 11);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_SPELL_SKILL, 1, 0, 12);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_EFFECT_SKILL, 1, 0, 13);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_ART, 2, -1, 14);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_ART, 1, 0, 15);
        add_requirement(a1->skill_requirements, MAGIC_SKILL_SPELL_SKILL, 1, 3, 16);
        // Skills and power sources carry requirements of their own. A repair that walked only each
        // art's own skill_requirements would leave these four stale.
        add_requirement(a1->spell_skills[0]->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 1, 3, 17);
        add_requirement(a1->effect_skills[1]->skill_requirements, MAGIC_SKILL_EFFECT_SKILL, 1, 3, 18);
        add_requirement(a1->power_sources[0]->skill_requirements, MAGIC_SKILL_SPELL_SKILL, 1, 2, 19);
        add_requirement(a1->power_sources[3]->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 0, 0, 20);

        auto a2 = make_art("A2");
        for (const char* n : {"r0", "r1", "r2"}) add_source(*a2, n, POWER_CONCENTRATION, 1);
        // A2 has no spells, so the spell of t0 is described as out of range both before and after
        // a removal, and the two lines still match.
        add_entry(a2->spell_skills, "t0");
        add_requirement(a2->skill_requirements, MAGIC_SKILL_ART, 2, 0, 30);
        add_requirement(a2->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 1, 3, 31);
        add_requirement(a2->skill_requirements, MAGIC_SKILL_ART, 1, 0, 32);
        add_requirement(a2->spell_skills[0]->skill_requirements, MAGIC_SKILL_POWER_SOURCE, 2, 1, 33);

        magic_art_list.push_back(std::move(a0));
        magic_art_list.push_back(std::move(a1));
        magic_art_list.push_back(std::move(a2));
        // The snapshot comes last because references() resolves requirements through
        // magic_art_list, which has to hold all three arts by then.
        before_ = references();
    }
    void TearDown() override { magic_art_list.clear(); }

    MagicArt& art(size_t i) { return *magic_art_list[i]; }

    // ---- References by name ----

    struct Reference {
        std::vector<std::string> holders;  // the reference goes when any of them goes
        std::string what;                  // which field, readable
        std::string target;                // the entity it resolves to
        bool becomes_none = false;         // set to -1, not erased, when the target goes
    };

    template <class List>
    static std::string name_at(const List& list, int32_t i, const std::string& prefix) {
        // A dangling index becomes text instead of an invalid access, so it shows up as a
        // differing line in the comparison. The sign is tested before the cast, since -1 would
        // turn into a huge size_t.
        if (i < 0 || static_cast<size_t>(i) >= list.size()) return "out of range " + std::to_string(i);
        return prefix + list[static_cast<size_t>(i)]->name.value_or("?");
    }
    static std::string art_id(int32_t i) { return name_at(magic_art_list, i, ""); }

    static std::string requirement_target(const SkillRequirement& r) {
        // A requirement of another skill kind is described by its raw keys, so its line changes if
        // a removal touches them. Requirement 7 reads "not magic 1/1" throughout.
        if (r.skill_kind != SKILL_MAGIC) return "not magic " + std::to_string(r.key1) + "/" + std::to_string(r.key2);
        const std::string a = art_id(r.key1);
        // A requirement on the art as a whole ignores key2, which is why the fixture can give it 0
        // or -1.
        if (r.subkind == MAGIC_SKILL_ART) return a;
        if (r.key1 < 0 || static_cast<size_t>(r.key1) >= magic_art_list.size()) return a;
        const MagicArt& art = *magic_art_list[static_cast<size_t>(r.key1)];
        switch (r.subkind) {
            case MAGIC_SKILL_POWER_SOURCE: return name_at(art.power_sources, r.key2, a + ".");
            case MAGIC_SKILL_SPELL_SKILL: return name_at(art.spell_skills, r.key2, a + ".");
            case MAGIC_SKILL_EFFECT_SKILL: return name_at(art.effect_skills, r.key2, a + ".");
            default: return "sub-kind " + std::to_string(r.subkind);
        }
    }

    static void add_requirements(std::vector<Reference>& out, const std::string& owner,
                                 const RecordList<SkillRequirement>& list) {
        for (const auto& r : list)
            out.push_back({{owner}, "requirement " + std::to_string(r->key3), requirement_target(*r)});
    }

    // Walks the global list and produces one Reference per index held anywhere in the arts, plus
    // lines that record which entries exist. Names are dereferenced unchecked, so every art and
    // entry reached here must have one.
    static std::vector<Reference> references() {
        std::vector<Reference> out;
        for (const auto& ap : magic_art_list) {
            const MagicArt& a = *ap;
            const std::string art = *a.name;
            auto id = [&](const OwnedText& n) { return art + "." + *n; };
            add_requirements(out, art, a.skill_requirements);
            for (const auto& e : a.effects) {
                // Repeated costs give repeated lines, two of "A1.e0 cost -> A1.p1" at the start.
                // The order of the costs is not captured, so the tests compare the vectors as
                // well.
                for (int32_t c : e->costs) out.push_back({{id(e->name)}, "cost", name_at(a.power_sources, c, art + ".")});
                for (const auto& l : e->links) {
                    const std::string link = art + ".link " + std::to_string(l->link_flag);
                    // This line has two holders because a link disappears either with the effect
                    // that contains it or when the link itself is taken out.
                    out.push_back({{id(e->name), link}, "link", link});
                    // Only effect and spell links get a line for their index. The index of the
                    // third kind is left out here and checked directly in the spell test.
                    if (l->kind == LINK_EFFECT) out.push_back({{link}, "link effect", name_at(a.effects, l->index, art + ".")});
                    if (l->kind == LINK_SPELL) out.push_back({{link}, "link spell", name_at(a.spells, l->index, art + ".")});
                    if (l->parent >= 0) {
                        // The parent is translated from a position into the link's own id, since
                        // positions within the vector shift when an earlier link goes.
                        const std::string parent =
                            static_cast<size_t>(l->parent) < e->links.size()
                                ? art + ".link " + std::to_string(e->links[static_cast<size_t>(l->parent)]->link_flag)
                                : "out of range";
                        out.push_back({{link}, "parent", parent, true});
                    } else {
                        out.push_back({{link}, "parent", "none", true});
                    }
                }
            }
            for (const auto& s : a.spells)
                for (size_t j = 0; j < s->step_effects.size(); ++j) {
                    // A step past the end of step_uses_skill counts as bound to an effect, so the
                    // second step of sp2 resolves to e1.
                    const bool skill = j < s->step_uses_skill.size() && (s->step_uses_skill[j] & STEP_USES_SKILL);
                    const int32_t bound = s->step_effects[j];
                    // The unbound value is tested first, so a step holding -1 reads "none" whether
                    // or not its skill flag is set.
                    const std::string target = bound == -1 ? "none"
                                               : skill    ? name_at(a.effect_skills, bound, art + ".")
                                                          : name_at(a.effects, bound, art + ".");
                    out.push_back({{id(s->name)}, "step " + std::to_string(j), target, true});
                }
            for (const auto& k : a.effect_skills) {
                out.push_back({{id(k->name)}, "effect", name_at(a.effects, k->effect_index, art + ".")});
                add_requirements(out, id(k->name), k->skill_requirements);
            }
            for (const auto& k : a.spell_skills) {
                out.push_back({{id(k->name)}, "spell", name_at(a.spells, k->spell_index, art + ".")});
                add_requirements(out, id(k->name), k->skill_requirements);
            }
            for (const auto& p : a.power_sources) {
                // A power source also names itself, so that its loss is noticed even if nothing
                // else refers to it. Effects and spells get the same treatment below.
                out.push_back({{id(p->name)}, "source", id(p->name)});
                if (p->type == POWER_SPELL)
                    out.push_back({{id(p->name)}, "spell skill", name_at(a.spell_skills, p->amount, art + ".")});
                add_requirements(out, id(p->name), p->skill_requirements);
            }
            for (const auto& e : a.effects) out.push_back({{id(e->name)}, "effect", id(e->name)});
            for (const auto& s : a.spells) out.push_back({{id(s->name)}, "spell", id(s->name)});
        }
        return out;
    }

    // A multiset ignores the order in which references were collected but keeps their number, so a
    // duplicate dropped or left over by mistake still makes the comparison fail.
    static std::multiset<std::string> lines(const std::vector<Reference>& refs) {
        std::multiset<std::string> out;
        for (const Reference& r : refs) out.insert(r.holders[0] + " " + r.what + " -> " + r.target);
        return out;
    }

    // An id counts as gone if it was removed itself or lies under a removed art. The dot is part
    // of the prefix, so "A1" covers "A1.p3" but would not cover "A10.p3".
    static bool gone(const std::set<std::string>& removed, const std::string& id) {
        for (const std::string& r : removed)
            if (id == r || id.rfind(r + ".", 0) == 0) return true;
        return false;
    }

    // What the references must be after removing the given entities: a reference held by a
    // removed entity goes; one naming a removed entity goes, or names none where the rules
    // set it to -1; a link naming a removed entry goes itself. Everything else names the same
    // entity as before.
    std::multiset<std::string> expected_after(std::set<std::string> removed) const {
        // Repeats until a pass adds nothing, adding the id of each link whose target is gone; the
        // count check keeps a link from being added twice, which would loop forever. Only links
        // are found this way: skills and power sources that go along must be named by the test.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Reference& r : before_)
                if ((r.what == "link effect" || r.what == "link spell") && gone(removed, r.target) &&
                    !removed.count(r.holders[0])) {
                    removed.insert(r.holders[0]);
                    grew = true;
                }
        }
        std::vector<Reference> kept;
        // Iterates by copy because the target may be overwritten with "none" while before_ has to
        // stay as it was.
        for (Reference r : before_) {
            bool holder_gone = false;
            for (const std::string& h : r.holders) holder_gone = holder_gone || gone(removed, h);
            if (holder_gone) continue;
            if (gone(removed, r.target)) {
                // Costs and requirements are erased with their target, whereas spell steps and
                // link parents keep their place and lose only the value.
                if (!r.becomes_none) continue;
                r.target = "none";
            }
            kept.push_back(r);
        }
        return lines(kept);
    }

    // To be called once the removal and, for power sources and skills, the matching fix call are
    // both done, since it reads the live list.
    void expect_only_removed(const std::set<std::string>& removed) {
        EXPECT_EQ(lines(references()), expected_after(removed));
    }

    std::vector<Reference> before_;
};

// ---- Removals -------------------------------------------------------------------------------

TEST_F(RemovalTest, PowerSource) {
    // Removing the entry and repairing the indices are two calls for this kind. The fix call takes
    // the art's position as well, because requirements in the other arts name it by that number.
    remove_art_power_source(art(1), 1);
    fix_power_source_refs(1, 1);
    expect_only_removed({"A1.p1"});
    EXPECT_EQ(art(1).effects[0]->costs, (std::vector<int32_t>{0, 1}));
    // Named power source 2 of this art (now 1), 1 (gone), 2 of another art (unchanged).
    EXPECT_EQ(art(0).skill_requirements[0]->key2, 1);
    EXPECT_EQ(art(0).skill_requirements[1]->key2, 2);
    EXPECT_EQ(art(1).skill_requirements.size(), 6u);
}

TEST_F(RemovalTest, SpellSkillTakesThePowerSourcesThatDrawOnIt) {
    remove_art_spell_skill(art(1), 0);
    // Taking s0 also costs the art p3, which draws on it. That loss in turn empties the costs {3}
    // of e1 and cuts {1, 3} of e4 to {1}.
    fix_spell_skill_refs(1, 0);
    expect_only_removed({"A1.s0", "A1.p3"});
    ASSERT_EQ(art(1).power_sources.size(), 3u);
    EXPECT_EQ(art(1).power_sources[1]->amount, 1);  // p1 drew on s2, now s1
    EXPECT_EQ(art(1).effects[1]->costs, (std::vector<int32_t>{}));
    EXPECT_EQ(art(1).effects[4]->costs, (std::vector<int32_t>{1}));
}

TEST_F(RemovalTest, EffectSkill) {
    // The first spell binds 2 twice, once as an effect and once as an effect skill. Only the
    // flagged step may become -1, which gives {2, 4, -1, -1}.
    remove_art_effect_skill(art(1), 2);
    fix_effect_skill_refs(1, 2);
    expect_only_removed({"A1.k2"});
    EXPECT_EQ(art(1).spells[0]->step_effects, (std::vector<int32_t>{2, 4, -1, -1}));
    EXPECT_EQ(art(1).spells[1]->step_effects, (std::vector<int32_t>{0, 3}));
}

TEST_F(RemovalTest, EffectTakesTheEffectSkillsThatUseItAndTheLinksToIt) {
    // No fix call follows here: remove_art_effect has to leave the dependent skills, links, steps
    // and requirements consistent by itself, in A0 too.
    remove_art_effect(art(1), 2);
    expect_only_removed({"A1.e2", "A1.k0", "A1.k3"});
    // Bound to effect 2: -1; to effect 4: 3; to effect skill 2: still k2, now at 1 since k0 went.
    EXPECT_EQ(art(1).spells[0]->step_effects, (std::vector<int32_t>{-1, 3, 1, -1}));
    ASSERT_EQ(art(1).effect_skills.size(), 2u);
    EXPECT_EQ(art(1).effect_skills[0]->effect_index, 3);  // k1 used e4
    EXPECT_EQ(art(1).effect_skills[1]->effect_index, 0);  // k2 used e0
    // A0's requirement on k3 is gone, the one on k1 now names position 0.
    EXPECT_EQ(art(0).skill_requirements[3]->key2, 0);
    EXPECT_EQ(art(0).skill_requirements.size(), 6u);
}

TEST_F(RemovalTest, SpellTakesTheSpellSkillsThatCastItAndTheLinksToIt) {
    // Link 3 of e0 points at this spell and goes with it. Link 4 then moves from position 3 to 2.
    remove_art_spell(art(1), 1);
    expect_only_removed({"A1.sp1", "A1.s1", "A1.s3"});
    ASSERT_EQ(art(1).spell_skills.size(), 2u);
    EXPECT_EQ(art(1).spell_skills[1]->spell_index, 1);  // s2 cast sp2
    // The third kind's link keeps its index; the link that had the removed one as parent has none.
    const auto& links = art(1).effects[0]->links;
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[2]->kind, LINK_THIRD_KIND);
    EXPECT_EQ(links[2]->index, 5);
    EXPECT_EQ(links[2]->parent, -1);
}

TEST_F(RemovalTest, ArtTakesEveryRequirementThatNamesIt) {
    // Requirements on A2 have to drop from 2 to 1 while those on A1 vanish, so the two cases must
    // be told apart by the old key1.
    remove_magic_art(1);
    expect_only_removed({"A1"});
    ASSERT_EQ(magic_art_list.size(), 2u);
    // Whatever its sub-kind, nothing names the removed art any more; art 2 is now art 1.
    for (const auto& a : magic_art_list)
        for (const auto& r : a->skill_requirements) {
            if (r->skill_kind == SKILL_MAGIC) {
                EXPECT_NE(r->key3, 1) << "requirement on a removed power source kept";
            }
        }
    EXPECT_EQ(art(0).skill_requirements[0]->key1, 1);  // was (A2, power source 2)
    EXPECT_EQ(art(0).skill_requirements.back()->key1, 1);  // not a magic skill: left alone
}

TEST_F(RemovalTest, RemovingTheLastEntryOfAListLowersNothing) {
    // Each index is the last of its list when its turn comes. Removing effect 5 takes no effect
    // skill with it, as none uses e5, so k3 is still at 3 afterwards.
    remove_art_power_source(art(1), 3);
    fix_power_source_refs(1, 3);
    remove_art_effect(art(1), 5);
    remove_art_effect_skill(art(1), 3);
    fix_effect_skill_refs(1, 3);
    remove_art_spell_skill(art(1), 3);
    fix_spell_skill_refs(1, 3);
    expect_only_removed({"A1.p3", "A1.e5", "A1.k3", "A1.s3"});
    EXPECT_EQ(art(1).effects[0]->costs, (std::vector<int32_t>{0, 1, 2, 1}));
}

TEST_F(RemovalTest, AnIndexOutsideItsListRemovesNothing) {
    // One value below and one above the range of each list. With nothing removed, the expected
    // lines are simply those of the snapshot.
    for (int32_t k : {-1, 99}) {
        remove_art_power_source(art(1), k);
        remove_art_effect(art(1), k);
        remove_art_spell(art(1), k);
        remove_art_effect_skill(art(1), k);
        remove_art_spell_skill(art(1), k);
        remove_magic_art(k);
    }
    expect_only_removed({});
}

TEST_F(RemovalTest, ARemovedEntryTakesItsSymbolTexturesAlong) {
    MagicArt& a = art(1);
    for (size_t i : {size_t{1}, size_t{2}}) a.effects[i]->appearances.push_back(std::make_unique<Appearance>());
    // The two vectors run in parallel: each texture belongs to the appearance at the same
    // position, held as a plain pointer to a record the effect owns. An owner left behind would
    // point at a destroyed appearance.
    for (size_t i : {size_t{1}, size_t{2}}) {
        a.symbol_textures.push_back(std::make_unique<TextureImage>());
        a.symbol_texture_owners.push_back(a.effects[i]->appearances[0].get());
    }
    // The pointer is noted before the removal because e2 moves from position 2 to 1 while its
    // appearance stays at the same address.
    const Appearance* kept = a.symbol_texture_owners[1];
    remove_art_effect(a, 1);
    ASSERT_EQ(a.symbol_texture_owners.size(), 1u);
    EXPECT_EQ(a.symbol_textures.size(), 1u);
    EXPECT_EQ(a.symbol_texture_owners[0], kept);
}

}  // namespace
