// Shape generators. Most kinds are a plain list of draws (the tables below, in draw order); the
// Complex Shape, Eye, Flower and Beak have steps of their own.
#include "gen/shape_generation.h"

#include <algorithm>
#include <span>

#include "platform/random.h"
#include "stock/symbol_template.h"

// Turns a template's ranges into one concrete shape, taking its randomness from the single stream
// behind random_below. generate_shape_block picks the generator by kind: steps_of returns a table
// that run_steps plays through run_step, or one of four functions mixes such steps with branches.
// The draw helpers are the bottom layer and spend one draw per value. What passes between steps is
// the shape being filled and random_state, so adding, dropping or moving a draw shifts the numbers
// that later draws get. Eye and flower patterns may also append to the request list the caller
// hands in.
int32_t draw_between(int32_t low, int32_t high) {
    // The width is taken in 64 bits because high - low + 1 can overflow int32_t: for INT32_MIN to
    // INT32_MAX it is 2^32, which the next statement caps at UINT32_MAX. For low 3 and high 7 it
    // is 5, so a draw of 0 to 4 gives 3 to 7.
    int64_t span = static_cast<int64_t>(high) - low + 1;
    // An unordered pair would reach random_below as a huge bound and give a value far outside it.
    uint32_t n = span <= 0 ? 0u : span > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(span);
    return static_cast<int32_t>(static_cast<int64_t>(low) + random_below(n));
}

// Blends the two bounds linearly. The bound 10001 lets r reach both 0 and 10000, so low and high
// themselves can come out. With low 1, high 3 and r 2500 the result is (7500 * 1 + 2500 * 3) *
// 0.0001 = 1.5.
float draw_ratio(float low, float high) {
    int32_t r = random_below(10001);
    // Worked in double with the single-precision factor and then rounded once, so that equal
    // bounds come back exactly.
    double value = (static_cast<double>(10000 - r) * low + static_cast<double>(r) * high) * static_cast<double>(0.0001f);
    return static_cast<float>(value);
}

// Weights are parts of 10000. With weights 2000, 3000 and 4000, a d of 4200 passes over code 0
// (sum 2000) and returns code 1 (sum 5000). Those weights add up to 9000, so a d of 9000 or more
// returns -1.
int draw_weighted_choice(const ShapeRangeBlock& range, ShapeChances chances) {
    int32_t d = random_below(10000);
    int32_t sum = 0;
    for (int code = 0; code < chances.count; ++code) {
        sum += get_shape_field(range, chances.at(code));
        // The comparison is strict, so an option of weight 0 cannot be picked: it leaves the sum
        // as it was, and the sum had not exceeded d before.
        if (sum > d) return code;
    }
    return -1;
}

// The draw is 0 to 99, so a percent of 0 or less is false and 100 or more is true. Even then the
// draw is made, which keeps the stream in step.
bool draw_chance(int16_t percent) { return random_below(100) < percent; }

// Both paths spend exactly one draw, so whether a template lists weighted symbols does not move
// the draws that follow.
int16_t draw_symbol(const std::vector<int16_t>& symbols, const std::vector<int16_t>& weights) {
    // The two lists are walked in parallel, so entries of the longer one without a partner are
    // ignored.
    size_t listed = std::min(symbols.size(), weights.size());
    int32_t sum = 0;
    for (size_t i = 0; i < listed; ++i) sum += weights[i];
    if (sum > 0) {
        // Here the bound is the sum of the weights, not a fixed 10000, so they need not add up to
        // any set total. Weights 1 and 3 give the second symbol for a draw of 1, 2 or 3.
        int32_t d = random_below(static_cast<uint32_t>(sum));
        int32_t running = 0;
        for (size_t i = 0; i < listed; ++i) {
            running += weights[i];
            // The last running total equals sum, which is above d, so one of the listed symbols is
            // returned by the end of this loop.
            if (running > d) return symbols[i];
        }
        return -1;
    }
    // Reached with empty lists or weights that do not sum above 0. The draw comes before the test
    // for an empty template list, so it is spent in that case too.
    uint32_t loaded = static_cast<uint32_t>(symbol_template_list.size());
    int32_t any = random_below(loaded);
    return loaded == 0 ? int16_t{-1} : static_cast<int16_t>(any);
}

namespace {

// ---- Table-driven kinds ---------------------------------------------------------------------

enum class Op : uint8_t { RATIO, COUNT, CHOICE, CHANCE, SKIP };

// One draw in compact form. The range and field are bare byte offsets without their types, so op
// alone tells run_step how to read the range block and what width to write into the shape block.
struct Step {
    Op op;
    uint8_t range;  // offset of the pair, chances or percentage in the range block
    uint8_t count;  // CHOICE: number of codes
    uint8_t field;  // offset of the concrete field
};

// These four builders are where types are checked: a float range pairs with a float field, an
// int16 pair or a set of chances with an int16 field, and a percentage with a byte flag. A Step
// written by hand loses that check, and a wrong pairing would write the wrong width into the
// shape.
constexpr Step ratio(FloatRange r, ShapeField<float> f) { return {Op::RATIO, r.offset, 1, f.offset}; }
constexpr Step count(Int16Range r, ShapeField<int16_t> f) { return {Op::COUNT, r.offset, 1, f.offset}; }
// A choice carries its number of codes along, since draw_weighted_choice reads that many weights
// in a row from the range block.
constexpr Step choice(ShapeChances c, ShapeField<int16_t> f) { return {Op::CHOICE, c.offset, c.count, f.offset}; }
constexpr Step chance(PercentChance c, ShapeField<uint8_t> f) { return {Op::CHANCE, c.offset, 1, f.offset}; }
// A draw whose result is thrown away. The six tables that hold it have it directly before the
// hollow percentage. Removing it would leave the same fields filled, but with different values
// from there on.
constexpr Step SKIP{Op::SKIP, 0, 0, 0};

// Rebuilds the typed range and field from the offsets and makes the draw. Each op spends exactly
// one random_below call, so the length of a table is also the number of draws its kind uses.
void run_step(ShapeBlock& shape, const ShapeRangeBlock& range, const Step& step) {
    switch (step.op) {
        case Op::RATIO: {
            FloatRange r{step.range};
            set_shape_field(shape, ShapeField<float>{step.field},
                            draw_ratio(get_shape_field(range, r.low()), get_shape_field(range, r.high())));
            break;
        }
        case Op::COUNT: {
            Int16Range r{step.range};
            // The cast back to int16_t loses nothing, because both bounds are int16_t and the draw
            // lies between them, or equals the low bound when the pair is reversed.
            set_shape_field(shape, ShapeField<int16_t>{step.field},
                            static_cast<int16_t>(draw_between(get_shape_field(range, r.low()),
                                                              get_shape_field(range, r.high()))));
            break;
        }
        case Op::CHOICE: {
            int code = draw_weighted_choice(range, ShapeChances{step.range, step.count});
            // When the weights fall short of the draw, the field is not touched and keeps what the
            // shape held before. Writing -1 here would replace that fallback value with an invalid
            // code.
            if (code >= 0) set_shape_field(shape, ShapeField<int16_t>{step.field}, static_cast<int16_t>(code));
            break;
        }
        case Op::CHANCE:
            set_shape_field(shape, ShapeField<uint8_t>{step.field},
                            draw_chance(get_shape_field(range, PercentChance{step.range})) ? 1 : 0);
            break;
        case Op::SKIP:
            // Only the advance of the random stream matters here. The bound matches the one
            // draw_ratio uses, so keep it as it stands.
            random_below(10001);
            break;
    }
}

// Steps run strictly in table order and none reads a field written by an earlier one. Their order
// therefore matters for the random stream alone.
void run_steps(ShapeBlock& shape, const ShapeRangeBlock& range, std::span<const Step> steps) {
    for (const Step& step : steps) run_step(shape, range, step);
}

// In this and the tables below, the position of an entry decides which draw it gets. Sorting
// entries, or grouping them by type, would give existing seeds other shapes.
constexpr Step APPENDAGE_STEPS[] = {
    ratio(APPENDAGE_RANGE.length_to_width, APPENDAGE_SHAPE.length_to_width),
    count(APPENDAGE_RANGE.joint_number, APPENDAGE_SHAPE.joint_number),
    choice(APPENDAGE_RANGE.descriptor, APPENDAGE_SHAPE.descriptor),
    choice(APPENDAGE_RANGE.cross_section, APPENDAGE_SHAPE.cross_section),
};
// The discarded draw comes first, so the hollow percentage takes the second number of the stream,
// tautness the third and the descriptor the fourth.
constexpr Step SAC_STEPS[] = {
    SKIP,
    count(SAC_RANGE.hollow_percentage, SAC_SHAPE.hollow_percentage),
    count(SAC_RANGE.tautness, SAC_SHAPE.tautness),
    choice(SAC_RANGE.descriptor, SAC_SHAPE.descriptor),
};
constexpr Step DISK_STEPS[] = {
    ratio(DISK_RANGE.radius_to_height, DISK_SHAPE.radius_to_height),
    ratio(DISK_RANGE.major_axis_to_minor_axis, DISK_SHAPE.major_axis_to_minor_axis),
    ratio(DISK_RANGE.curvature, DISK_SHAPE.curvature),
    choice(DISK_RANGE.descriptor, DISK_SHAPE.descriptor),
};
constexpr Step COLUMN_STEPS[] = {
    ratio(COLUMN_RANGE.length_to_width, COLUMN_SHAPE.length_to_width),
    choice(COLUMN_RANGE.descriptor, COLUMN_SHAPE.descriptor),
    choice(COLUMN_RANGE.cross_section, COLUMN_SHAPE.cross_section),
};
// Five draws for four fields. As in the sac, the first draw is dropped, and here the length to
// width follows the hollow percentage instead of leading the table.
constexpr Step TUBE_STEPS[] = {
    SKIP,
    count(TUBE_RANGE.hollow_percentage, TUBE_SHAPE.hollow_percentage),
    ratio(TUBE_RANGE.length_to_width, TUBE_SHAPE.length_to_width),
    choice(TUBE_RANGE.descriptor, TUBE_SHAPE.descriptor),
    choice(TUBE_RANGE.cross_section, TUBE_SHAPE.cross_section),
};
// The nostril descriptor and shape are drawn whatever the nostril number came out as, so a nose
// with no nostrils spends the same six draws.
constexpr Step NOSE_STEPS[] = {
    ratio(NOSE_RANGE.length_to_width, NOSE_SHAPE.length_to_width),
    count(NOSE_RANGE.nostril_number, NOSE_SHAPE.nostril_number),
    choice(NOSE_RANGE.nose_descriptor, NOSE_SHAPE.nose_descriptor),
    choice(NOSE_RANGE.nose_shape, NOSE_SHAPE.nose_shape),
    choice(NOSE_RANGE.nostril_descriptor, NOSE_SHAPE.nostril_descriptor),
    choice(NOSE_RANGE.nostril_shape, NOSE_SHAPE.nostril_shape),
};
// The ear's shape has three codes; weights past them are never stored, so reading only the
// three gives the same code from the same draw.
constexpr Step EAR_STEPS[] = {
    choice(EAR_RANGE.descriptor, EAR_SHAPE.descriptor),
    choice(EAR_RANGE.shape, EAR_SHAPE.shape),
};
// The one table with a percentage step: the sphincter flag is written as 1 or 0 on each run,
// unlike a choice, which may leave its field alone.
constexpr Step APERTURE_STEPS[] = {
    ratio(APERTURE_RANGE.front_width_to_back_width, APERTURE_SHAPE.front_width_to_back_width),
    ratio(APERTURE_RANGE.length_to_width, APERTURE_SHAPE.length_to_width),
    chance(APERTURE_RANGE.sphincter_chance, APERTURE_SHAPE.has_sphincter),
    choice(APERTURE_RANGE.descriptor, APERTURE_SHAPE.descriptor),
    choice(APERTURE_RANGE.shape, APERTURE_SHAPE.shape),
};
// The angle is a whole number between two int16 bounds, while the curvature before it is a float
// blend. Both still cost one draw.
constexpr Step SPIKE_STEPS[] = {
    ratio(SPIKE_RANGE.top_width_to_bottom_width, SPIKE_SHAPE.top_width_to_bottom_width),
    ratio(SPIKE_RANGE.curvature, SPIKE_SHAPE.curvature),
    ratio(SPIKE_RANGE.length_to_width, SPIKE_SHAPE.length_to_width),
    count(SPIKE_RANGE.angle, SPIKE_SHAPE.angle),
    choice(SPIKE_RANGE.descriptor, SPIKE_SHAPE.descriptor),
    choice(SPIKE_RANGE.cross_section, SPIKE_SHAPE.cross_section),
};
// The tooth number is drawn last, after the descriptor and shape of the teeth, so those two are
// filled even when the number turns out to be 0.
constexpr Step SUCKER_STEPS[] = {
    choice(SUCKER_RANGE.descriptor, SUCKER_SHAPE.descriptor),
    choice(SUCKER_RANGE.shape, SUCKER_SHAPE.shape),
    choice(SUCKER_RANGE.tooth_descriptor, SUCKER_SHAPE.tooth_descriptor),
    choice(SUCKER_RANGE.tooth_shape, SUCKER_SHAPE.tooth_shape),
    count(SUCKER_RANGE.tooth_number, SUCKER_SHAPE.tooth_number),
};
constexpr Step LEAF_STEPS[] = {
    ratio(LEAF_RANGE.length_to_thickness, LEAF_SHAPE.length_to_thickness),
    ratio(LEAF_RANGE.length_to_width, LEAF_SHAPE.length_to_width),
    choice(LEAF_RANGE.descriptor, LEAF_SHAPE.descriptor),
    choice(LEAF_RANGE.shape, LEAF_SHAPE.shape),
};
constexpr Step BALL_STEPS[] = {
    ratio(BALL_RANGE.length_to_width, BALL_SHAPE.length_to_width),
    ratio(BALL_RANGE.curvature, BALL_SHAPE.curvature),
    choice(BALL_RANGE.descriptor, BALL_SHAPE.descriptor),
    choice(BALL_RANGE.cross_section, BALL_SHAPE.cross_section),
};
// Eight draws for seven fields, in the same sequence as the horn's table. The two stay separate
// because their offsets come from different range and shape layouts.
constexpr Step BRANCH_STEPS[] = {
    ratio(BRANCH_RANGE.length_to_width, BRANCH_SHAPE.length_to_width),
    ratio(BRANCH_RANGE.top_width_to_bottom_width, BRANCH_SHAPE.top_width_to_bottom_width),
    SKIP,
    count(BRANCH_RANGE.hollow_percentage, BRANCH_SHAPE.hollow_percentage),
    count(BRANCH_RANGE.twistiness, BRANCH_SHAPE.twistiness),
    count(BRANCH_RANGE.branch_frequency, BRANCH_SHAPE.branch_frequency),
    choice(BRANCH_RANGE.descriptor, BRANCH_SHAPE.descriptor),
    choice(BRANCH_RANGE.cross_section, BRANCH_SHAPE.cross_section),
};
// Both kinds read and write through the claw's offsets, so a tooth's range block must be laid out
// like a claw's.
constexpr Step CLAW_STEPS[] = {  // claw and tooth
    ratio(CLAW_RANGE.length_to_width, CLAW_SHAPE.length_to_width),
    ratio(CLAW_RANGE.curvature, CLAW_SHAPE.curvature),
    SKIP,
    count(CLAW_RANGE.hollow_percentage, CLAW_SHAPE.hollow_percentage),
    choice(CLAW_RANGE.descriptor, CLAW_SHAPE.descriptor),
    choice(CLAW_RANGE.shape, CLAW_SHAPE.shape),
};
// The fork length is drawn before the number of forks, so it is filled even for a tongue that ends
// up with no forks.
constexpr Step TONGUE_STEPS[] = {
    ratio(TONGUE_RANGE.length_to_width, TONGUE_SHAPE.length_to_width),
    ratio(TONGUE_RANGE.top_width_to_bottom_width, TONGUE_SHAPE.top_width_to_bottom_width),
    ratio(TONGUE_RANGE.fork_length, TONGUE_SHAPE.fork_length),
    count(TONGUE_RANGE.number_of_forks, TONGUE_SHAPE.number_of_forks),
    choice(TONGUE_RANGE.descriptor, TONGUE_SHAPE.descriptor),
    choice(TONGUE_RANGE.shape, TONGUE_SHAPE.shape),
};
constexpr Step FEATHER_STEPS[] = {
    ratio(FEATHER_RANGE.length_to_width, FEATHER_SHAPE.length_to_width),
    count(FEATHER_RANGE.barb_density, FEATHER_SHAPE.barb_density),
    choice(FEATHER_RANGE.descriptor, FEATHER_SHAPE.descriptor),
    choice(FEATHER_RANGE.shape, FEATHER_SHAPE.shape),
};
// The three angles are drawn independently of the joint type, which comes last, so the type does
// not limit which angles can occur.
constexpr Step JOINT_STEPS[] = {
    count(JOINT_RANGE.forward_angle, JOINT_SHAPE.forward_angle),
    count(JOINT_RANGE.backward_angle, JOINT_SHAPE.backward_angle),
    count(JOINT_RANGE.rotate_angle, JOINT_SHAPE.rotate_angle),
    choice(JOINT_RANGE.type, JOINT_SHAPE.type),
};
// The casing uses the skull's offsets, so a field moved in the skull layout moves for both kinds.
constexpr Step SKULL_STEPS[] = {  // skull and casing
    ratio(SKULL_RANGE.length_to_width, SKULL_SHAPE.length_to_width),
    count(SKULL_RANGE.thickness, SKULL_SHAPE.thickness),
    choice(SKULL_RANGE.descriptor, SKULL_SHAPE.descriptor),
};
constexpr Step SHEET_STEPS[] = {
    ratio(SHEET_RANGE.length_to_width, SHEET_SHAPE.length_to_width),
    ratio(SHEET_RANGE.length_to_thickness, SHEET_SHAPE.length_to_thickness),
    ratio(SHEET_RANGE.curvature, SHEET_SHAPE.curvature),
    choice(SHEET_RANGE.descriptor, SHEET_SHAPE.descriptor),
};
constexpr Step HEART_STEPS[] = {
    count(HEART_RANGE.number_of_chambers, HEART_SHAPE.number_of_chambers),
    count(HEART_RANGE.thickness, HEART_SHAPE.thickness),
    choice(HEART_RANGE.descriptor, HEART_SHAPE.descriptor),
    choice(HEART_RANGE.shape, HEART_SHAPE.shape),
};
// The feather density is drawn without looking at the descriptor or shape, which follow it, so it
// holds a value for any antenna.
constexpr Step ANTENNA_STEPS[] = {
    ratio(ANTENNA_RANGE.length_to_width, ANTENNA_SHAPE.length_to_width),
    count(ANTENNA_RANGE.feather_density, ANTENNA_SHAPE.feather_density),
    choice(ANTENNA_RANGE.descriptor, ANTENNA_SHAPE.descriptor),
    choice(ANTENNA_RANGE.shape, ANTENNA_SHAPE.shape),
};
constexpr Step HOOF_STEPS[] = {
    ratio(HOOF_RANGE.length_to_width, HOOF_SHAPE.length_to_width),
    ratio(HOOF_RANGE.length_to_thickness, HOOF_SHAPE.length_to_thickness),
    count(HOOF_RANGE.tip_number, HOOF_SHAPE.tip_number),
    choice(HOOF_RANGE.descriptor, HOOF_SHAPE.descriptor),
    choice(HOOF_RANGE.tip_shape, HOOF_SHAPE.tip_shape),
};
// Six draws for five fields; the third is dropped between the top to bottom width and the hollow
// percentage.
constexpr Step SHELL_STEPS[] = {
    ratio(SHELL_RANGE.length_to_width, SHELL_SHAPE.length_to_width),
    ratio(SHELL_RANGE.top_width_to_bottom_width, SHELL_SHAPE.top_width_to_bottom_width),
    SKIP,
    count(SHELL_RANGE.hollow_percentage, SHELL_SHAPE.hollow_percentage),
    choice(SHELL_RANGE.descriptor, SHELL_SHAPE.descriptor),
    choice(SHELL_RANGE.shape, SHELL_SHAPE.shape),
};
// The descriptor, shape and tip shape are three separate weighted draws. Each may miss by itself
// and leave its own field at the former value.
constexpr Step PLATE_STEPS[] = {
    ratio(PLATE_RANGE.length_to_width, PLATE_SHAPE.length_to_width),
    ratio(PLATE_RANGE.length_to_thickness, PLATE_SHAPE.length_to_thickness),
    ratio(PLATE_RANGE.curvature, PLATE_SHAPE.curvature),
    count(PLATE_RANGE.tip_number, PLATE_SHAPE.tip_number),
    count(PLATE_RANGE.angle, PLATE_SHAPE.angle),
    choice(PLATE_RANGE.descriptor, PLATE_SHAPE.descriptor),
    choice(PLATE_RANGE.shape, PLATE_SHAPE.shape),
    choice(PLATE_RANGE.tip_shape, PLATE_SHAPE.tip_shape),
};
constexpr Step WING_STEPS[] = {
    count(WING_RANGE.number_of_sections, WING_SHAPE.number_of_sections),
    choice(WING_RANGE.descriptor, WING_SHAPE.descriptor),
    choice(WING_RANGE.shape, WING_SHAPE.shape),
};
constexpr Step FIN_STEPS[] = {
    count(FIN_RANGE.number_of_sections, FIN_SHAPE.number_of_sections),
    count(FIN_RANGE.number_of_rays, FIN_SHAPE.number_of_rays),
    choice(FIN_RANGE.descriptor, FIN_SHAPE.descriptor),
    choice(FIN_RANGE.shape, FIN_SHAPE.shape),
};
// Step for step the same order as the branch, including the dropped third draw, but on the horn's
// own offsets. A change to one table does not carry over to the other.
constexpr Step HORN_STEPS[] = {
    ratio(HORN_RANGE.length_to_width, HORN_SHAPE.length_to_width),
    ratio(HORN_RANGE.top_width_to_bottom_width, HORN_SHAPE.top_width_to_bottom_width),
    SKIP,
    count(HORN_RANGE.hollow_percentage, HORN_SHAPE.hollow_percentage),
    count(HORN_RANGE.twistiness, HORN_SHAPE.twistiness),
    count(HORN_RANGE.branch_frequency, HORN_SHAPE.branch_frequency),
    choice(HORN_RANGE.descriptor, HORN_SHAPE.descriptor),
    choice(HORN_RANGE.cross_section, HORN_SHAPE.cross_section),
};
constexpr Step WEBBING_STEPS[] = {
    count(WEBBING_RANGE.thickness, WEBBING_SHAPE.thickness),
    count(WEBBING_RANGE.tautness, WEBBING_SHAPE.tautness),
    choice(WEBBING_RANGE.descriptor, WEBBING_SHAPE.descriptor),
};

// The steps of a table-driven kind; empty for the four with steps of their own and for codes
// outside 0 to 33.
std::span<const Step> steps_of(int16_t kind) {
    // Each span views a constexpr array with static storage, so it stays valid after the return.
    // Its length comes from the array type, so a table can grow without a count to update here.
    switch (kind) {
        case SHAPE_APPENDAGE: return APPENDAGE_STEPS;
        case SHAPE_SAC: return SAC_STEPS;
        case SHAPE_DISK: return DISK_STEPS;
        case SHAPE_COLUMN: return COLUMN_STEPS;
        case SHAPE_TUBE: return TUBE_STEPS;
        case SHAPE_NOSE: return NOSE_STEPS;
        case SHAPE_EAR: return EAR_STEPS;
        case SHAPE_APERTURE: return APERTURE_STEPS;
        case SHAPE_SPIKE: return SPIKE_STEPS;
        case SHAPE_SUCKER: return SUCKER_STEPS;
        case SHAPE_LEAF: return LEAF_STEPS;
        case SHAPE_BALL: return BALL_STEPS;
        case SHAPE_BRANCH: return BRANCH_STEPS;
        case SHAPE_CLAW:
        case SHAPE_TOOTH: return CLAW_STEPS;
        case SHAPE_TONGUE: return TONGUE_STEPS;
        case SHAPE_FEATHER: return FEATHER_STEPS;
        case SHAPE_JOINT: return JOINT_STEPS;
        case SHAPE_SKULL:
        case SHAPE_CASING: return SKULL_STEPS;
        case SHAPE_SHEET: return SHEET_STEPS;
        case SHAPE_HEART: return HEART_STEPS;
        case SHAPE_ANTENNA: return ANTENNA_STEPS;
        case SHAPE_HOOF: return HOOF_STEPS;
        case SHAPE_SHELL: return SHELL_STEPS;
        case SHAPE_PLATE: return PLATE_STEPS;
        case SHAPE_WING: return WING_STEPS;
        case SHAPE_FIN: return FIN_STEPS;
        case SHAPE_HORN: return HORN_STEPS;
        case SHAPE_WEBBING: return WEBBING_STEPS;
        // An empty span makes run_steps return at once, without a draw and without touching the
        // shape.
        default: return {};
    }
}

// ---- Kinds with steps of their own ----------------------------------------------------------

void generate_complex_shape(ShapeBlock& shape, const ShapeRangeBlock& range) {
    // Kinds outside the tables build a Step on the spot and run it at once, so their single draws
    // follow the same rules as those in the tables, including the kept field when a choice misses.
    run_step(shape, range, count(COMPLEX_SHAPE_RANGE.detail, COMPLEX_SHAPE.detail));
    run_step(shape, range, choice(COMPLEX_SHAPE_RANGE.descriptor, COMPLEX_SHAPE.descriptor));
    // A dropped draw between the descriptor and the symbol. Without it the symbol would be picked
    // with the number that is discarded here.
    random_below(10000);
    set_shape_field(shape, COMPLEX_SHAPE.symbol, draw_symbol(range.complex_shapes, range.complex_shape_chances));
}

// The pattern of an iris, pupil, stamens or pistils: drawn now from the template, or, when its
// colours vary, from the request of the same slot and owner (shared when one exists). Returns
// the request index, -1 none.
int32_t make_shape_pattern(std::unique_ptr<ColourPattern>& pattern, const PatternTemplate& colours, uint8_t slot,
                           const PatternRequestKey& request, RecordList<ColourVariation>& requests,
                           bool keep_running_state) {
    // A fresh pattern replaces the one the slot held. It is chosen before any request is looked
    // up, so the shape has a pattern of its own whether or not a request follows.
    pattern = std::make_unique<ColourPattern>();
    choose_material_colour_pattern(*pattern, colours, nullptr);
    // With a variability below 1 the pattern just chosen is final, and the list of requests is
    // neither searched nor extended.
    if (colours.pattern_variability < 1) return -1;
    // Working on a copy leaves the caller's key unchanged, so the same key can serve the iris and
    // then the pupil, with the slot telling them apart.
    PatternRequestKey key = request;
    key.slot = slot;
    int32_t found = find_pattern_request(requests, key);
    if (found >= 0) return found;
    // Making a request may move random_state. The eye passes false, which puts the state back, so
    // its later draws do not depend on whether a request was found or made. The flower passes true
    // and goes on from the moved state.
    int32_t saved = random_state;
    make_pattern_request(colours, key, requests, nullptr);
    if (!keep_running_state) random_state = saved;
    // The new request is appended at the end, so its index is the new size less one: the third
    // request in the list gets index 2.
    return static_cast<int32_t>(requests.size()) - 1;
}

// The iris is handled before the pupil, and both before the plain steps. A missing iris or pupil
// skips its pattern draws, so the two chance results also decide which numbers the protrusion,
// facets and later fields receive.
void generate_eye(ShapeBlock& shape, const ShapeRangeBlock& range, const PatternRequestKey& request,
                  RecordList<ColourVariation>& requests) {
    // Both indices start at -1, so an eye that lacks an iris or pupil does not keep an index from
    // an earlier fill of the same shape.
    set_shape_field(shape, EYE_SHAPE.iris_pattern_variation, -1);
    set_shape_field(shape, EYE_SHAPE.pupil_pattern_variation, -1);
    if (draw_chance(get_shape_field(range, EYE_RANGE.iris_chance))) {
        set_shape_field(shape, EYE_SHAPE.has_iris, 1);
        set_shape_field(shape, EYE_SHAPE.iris_pattern_variation,
                        make_shape_pattern(shape.iris_pattern, range.iris_colours, SLOT_IRIS, request, requests, false));
    } else {
        set_shape_field(shape, EYE_SHAPE.has_iris, 0);
        // Frees a pattern the shape may still hold, so that has_iris 0 and a null pattern go
        // together.
        shape.iris_pattern.reset();
    }
    if (draw_chance(get_shape_field(range, EYE_RANGE.pupil_chance))) {
        set_shape_field(shape, EYE_SHAPE.has_pupil, 1);
        set_shape_field(shape, EYE_SHAPE.pupil_pattern_variation,
                        make_shape_pattern(shape.pupil_pattern, range.pupil_colours, SLOT_PUPIL, request, requests,
                                           false));
        // The pupil shape is drawn after the pupil's pattern and only for an eye with a pupil.
        // Otherwise the field keeps its old value, which is meaningful only together with
        // has_pupil.
        set_shape_field(shape, EYE_SHAPE.pupil_shape, draw_symbol(range.pupil_shapes, range.pupil_shape_chances));
    } else {
        set_shape_field(shape, EYE_SHAPE.has_pupil, 0);
        shape.pupil_pattern.reset();
    }
    run_step(shape, range, count(EYE_RANGE.protrusion, EYE_SHAPE.protrusion));
    run_step(shape, range, count(EYE_RANGE.number_of_facets, EYE_SHAPE.number_of_facets));
    run_step(shape, range, choice(EYE_RANGE.descriptor, EYE_SHAPE.descriptor));
    run_step(shape, range, choice(EYE_RANGE.eye_shape, EYE_SHAPE.eye_shape));
}

// The three counts come first because they decide which sections below run. A section whose count
// is 0 or less draws nothing, so flowers of one template can use different numbers of draws.
void generate_flower(ShapeBlock& shape, const ShapeRangeBlock& range, const PatternRequestKey& request,
                     RecordList<ColourVariation>& requests) {
    run_step(shape, range, count(FLOWER_RANGE.number_of_petals, FLOWER_SHAPE.number_of_petals));
    run_step(shape, range, count(FLOWER_RANGE.number_of_stamens, FLOWER_SHAPE.number_of_stamens));
    run_step(shape, range, count(FLOWER_RANGE.number_of_pistils, FLOWER_SHAPE.number_of_pistils));
    set_shape_field(shape, FLOWER_SHAPE.stamen_pattern_variation, -1);
    set_shape_field(shape, FLOWER_SHAPE.pistil_pattern_variation, -1);

    // A flower without petals leaves the petal fields as they were. Read them only when
    // number_of_petals is above 0.
    if (get_shape_field(shape, FLOWER_SHAPE.number_of_petals) > 0) {
        // One draw places both the petals' length to width and their curvature within their bounds.
        int32_t r = random_below(10001);
        // The same blend as draw_ratio, but with r fixed for both fields, so longer petals go with
        // a higher curvature when both ranges ascend. For r 5000, bounds 1 to 3 give 2 and bounds
        // 0 to 0.5 give 0.25. Two calls of draw_ratio would break that link and spend a second
        // draw.
        auto at_r = [r](float low, float high) {
            return static_cast<float>((static_cast<double>(10000 - r) * low + static_cast<double>(r) * high) *
                                      static_cast<double>(0.0001f));
        };
        set_shape_field(shape, FLOWER_SHAPE.petal_length_to_width,
                        at_r(get_shape_field(range, FLOWER_RANGE.petal_length_to_width.low()),
                             get_shape_field(range, FLOWER_RANGE.petal_length_to_width.high())));
        set_shape_field(shape, FLOWER_SHAPE.petal_curvature,
                        at_r(get_shape_field(range, FLOWER_RANGE.petal_curvature.low()),
                             get_shape_field(range, FLOWER_RANGE.petal_curvature.high())));
        run_step(shape, range, count(FLOWER_RANGE.relative_petal_size, FLOWER_SHAPE.relative_petal_size));
        run_step(shape, range, choice(FLOWER_RANGE.petal_descriptor, FLOWER_SHAPE.petal_descriptor));
        run_step(shape, range, choice(FLOWER_RANGE.petal_shape, FLOWER_SHAPE.petal_shape));
    }
    if (get_shape_field(shape, FLOWER_SHAPE.number_of_stamens) > 0) {
        run_step(shape, range, ratio(FLOWER_RANGE.stamen_curvature, FLOWER_SHAPE.stamen_curvature));
        run_step(shape, range, count(FLOWER_RANGE.relative_stamen_length, FLOWER_SHAPE.relative_stamen_length));
        // The stamens' pattern follows their relative length. It may append a request and leave
        // the stream moved, which changes the numbers for the descriptor and shape after it.
        set_shape_field(shape, FLOWER_SHAPE.stamen_pattern_variation,
                        make_shape_pattern(shape.stamen_pattern, range.stamen_colours, SLOT_STAMEN, request, requests,
                                           true));
        run_step(shape, range, choice(FLOWER_RANGE.stamen_descriptor, FLOWER_SHAPE.stamen_descriptor));
        run_step(shape, range, choice(FLOWER_RANGE.stamen_shape, FLOWER_SHAPE.stamen_shape));
    } else {
        shape.stamen_pattern.reset();
    }
    if (get_shape_field(shape, FLOWER_SHAPE.number_of_pistils) > 0) {
        run_step(shape, range, ratio(FLOWER_RANGE.pistil_curvature, FLOWER_SHAPE.pistil_curvature));
        // The pistils' pattern comes before their relative length, the reverse of the stamens.
        // Making the two sections alike would change the pistils of existing seeds.
        set_shape_field(shape, FLOWER_SHAPE.pistil_pattern_variation,
                        make_shape_pattern(shape.pistil_pattern, range.pistil_colours, SLOT_PISTIL, request, requests,
                                           true));
        run_step(shape, range, count(FLOWER_RANGE.relative_pistil_length, FLOWER_SHAPE.relative_pistil_length));
        run_step(shape, range, choice(FLOWER_RANGE.pistil_descriptor, FLOWER_SHAPE.pistil_descriptor));
        run_step(shape, range, choice(FLOWER_RANGE.pistil_shape, FLOWER_SHAPE.pistil_shape));
    } else {
        shape.pistil_pattern.reset();
    }
}

// Draws both portions anew until at least one exists. With chances of 30 and 40 percent a try
// fails 42 times in 100. A failed try spends two draws, one per chance, so with both chances 0 the
// loop uses 20000 draws before it stops.
void generate_beak(ShapeBlock& shape, const ShapeRangeBlock& range) {
    for (int tries = 0; tries < MAX_BEAK_TRIES; ++tries) {
        if (draw_chance(get_shape_field(range, BEAK_RANGE.top_portion_chance))) {
            set_shape_field(shape, BEAK_SHAPE.has_top_portion, 1);
            run_step(shape, range, ratio(BEAK_RANGE.top_length_to_width, BEAK_SHAPE.top_length_to_width));
            run_step(shape, range, ratio(BEAK_RANGE.top_curvature, BEAK_SHAPE.top_curvature));
            run_step(shape, range, choice(BEAK_RANGE.top_descriptor, BEAK_SHAPE.top_descriptor));
            run_step(shape, range, choice(BEAK_RANGE.top_shape, BEAK_SHAPE.top_shape));
        } else {
            // The flag is cleared on a miss, but the top's ratios and codes are not, so they mean
            // something only while has_top_portion is set.
            set_shape_field(shape, BEAK_SHAPE.has_top_portion, 0);
        }
        set_shape_field(shape, BEAK_SHAPE.has_bottom_portion, 0);
        if (draw_chance(get_shape_field(range, BEAK_RANGE.bottom_portion_chance))) {
            set_shape_field(shape, BEAK_SHAPE.has_bottom_portion, 1);
            run_step(shape, range, ratio(BEAK_RANGE.bottom_length_to_width, BEAK_SHAPE.bottom_length_to_width));
            run_step(shape, range, ratio(BEAK_RANGE.bottom_curvature, BEAK_SHAPE.bottom_curvature));
            run_step(shape, range, choice(BEAK_RANGE.bottom_descriptor, BEAK_SHAPE.bottom_descriptor));
            run_step(shape, range, choice(BEAK_RANGE.bottom_shape, BEAK_SHAPE.bottom_shape));
        }
        // One portion is enough to stop. A try that gave either one is kept whole, so its values
        // are not drawn twice.
        if (get_shape_field(shape, BEAK_SHAPE.has_top_portion) || get_shape_field(shape, BEAK_SHAPE.has_bottom_portion))
            break;
    }
    // Drawn once after the loop, even for a beak with a single portion or none, so this draw
    // belongs to each beak.
    run_step(shape, range, ratio(BEAK_RANGE.top_length_to_bottom_length, BEAK_SHAPE.top_length_to_bottom_length));
}

}  // namespace

void generate_shape_block(ShapeBlock& shape, const ShapeRangeBlock& range, int16_t kind,
                          const PatternRequestKey& request, RecordList<ColourVariation>& requests) {
    // Only the eye and the flower receive the request key and list; the other kinds cannot add a
    // request.
    switch (kind) {
        case SHAPE_COMPLEX_SHAPE: generate_complex_shape(shape, range); return;
        case SHAPE_EYE: generate_eye(shape, range, request, requests); return;
        case SHAPE_FLOWER: generate_flower(shape, range, request, requests); return;
        case SHAPE_BEAK: generate_beak(shape, range); return;
        // Both the table-driven kinds and unknown codes arrive here, and the empty table of an
        // unknown code leaves the shape and the random stream alone.
        default: run_steps(shape, range, steps_of(kind)); return;
    }
}
