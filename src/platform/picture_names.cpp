/*
 * Holds the fixed tables that turn a picture's number into its base name and, except for the
 * fonts, its pixel kind, rgb or rgba. The position in a table is the number, so entries must keep
 * their order and a new one in the middle renumbers those after it. The array bounds come from
 * named counts: a count smaller than its list does not compile, but a larger one leaves blank
 * entries at the end without an error. One function beside the tables picks out interface images
 * by number, and it has to be kept in step with their table by hand.
 */
#include "platform/picture_names.h"

// World textures 0 and 1 repeat; the others are drawn with black as transparent.
const PictureName world_texture_names[WORLD_TEXTURE_COUNT] = {
    {"grass", PictureKind::rgb},
    {"wood", PictureKind::rgb},
    {"liquid1", PictureKind::rgba},
    {"liquid2", PictureKind::rgba},
    {"liquid3", PictureKind::rgba},
    {"abstrtcc1", PictureKind::rgba},
    {"abstrtcc2", PictureKind::rgba},
    {"abstrtcc3", PictureKind::rgba},
    {"map_terrain", PictureKind::rgba},
    {"map_left", PictureKind::rgba},
    {"map_right", PictureKind::rgba},
    {"map_up", PictureKind::rgba},
    {"map_down", PictureKind::rgba},
    {"flame1", PictureKind::rgba},
    {"flame2", PictureKind::rgba},
    {"flame3", PictureKind::rgba},
    {"gas", PictureKind::rgba},
};

// Ten icons, numbered 0 to 9 by position, so spellicon_ball1 is 0 and spellicon_sparkle is 9.
// Anything that stores or passes an icon number depends on this order. All ten are rgba, unlike
// the world textures above, where the first two are rgb.
const PictureName spell_icon_names[SPELL_ICON_COUNT] = {
    {"spellicon_ball1", PictureKind::rgba},
    {"spellicon_ball2", PictureKind::rgba},
    {"spellicon_shield", PictureKind::rgba},
    {"spellicon_skull", PictureKind::rgba},
    {"spellicon_blast1", PictureKind::rgba},
    {"spellicon_blast2", PictureKind::rgba},
    {"spellicon_heart", PictureKind::rgba},
    {"spellicon_cross", PictureKind::rgba},
    {"spellicon_invpentagram", PictureKind::rgba},
    {"spellicon_sparkle", PictureKind::rgba},
};

// Pixels only: the creature model painter copies them into part textures.
const PictureName model_decal_names[MODEL_DECAL_COUNT] = {
    {"modeldecal_eye", PictureKind::rgb},
    {"modeldecal_aperture", PictureKind::rgb},
};

// The number after each entry is its index and must stay true when the table changes. The kind
// cannot be told from the name's prefix: light_wait (15) is rgb while light_cantmove (17) is rgba.
// The rgba entries are 10 to 14, 17 to 29 and 55 to 58. Variants of a picture are not at a fixed
// distance either: menu_inv is 2 and menu_inv_act is 63, 61 further on, but menu_travel is 7 and
// menu_travel_act is 72, 65 further on. Look up the index of a variant instead of computing it.
const PictureName interface_image_names[INTERFACE_IMAGE_COUNT] = {
    {"horedge", PictureKind::rgb},  // 0
    {"vertedge", PictureKind::rgb},  // 1
    {"menu_inv", PictureKind::rgb},  // 2
    {"menu_status", PictureKind::rgb},  // 3
    {"menu_ground", PictureKind::rgb},  // 4
    {"menu_combat", PictureKind::rgb},  // 5
    {"menu_movement", PictureKind::rgb},  // 6
    {"menu_travel", PictureKind::rgb},  // 7
    {"menu_rotatemode", PictureKind::rgb},  // 8
    {"menu_combatmode", PictureKind::rgb},  // 9
    {"meter_energy", PictureKind::rgba},  // 10
    {"meter_sleep", PictureKind::rgba},  // 11
    {"meter_food", PictureKind::rgba},  // 12
    {"meter_water", PictureKind::rgba},  // 13
    {"meter_air", PictureKind::rgba},  // 14
    {"light_wait", PictureKind::rgb},  // 15
    {"light_realtime", PictureKind::rgb},  // 16
    {"light_cantmove", PictureKind::rgba},  // 17
    {"light_bleeding1", PictureKind::rgba},  // 18
    {"light_bleeding2", PictureKind::rgba},  // 19
    {"light_bleeding3", PictureKind::rgba},  // 20
    {"light_unconscious", PictureKind::rgba},  // 21
    {"light_stunned", PictureKind::rgba},  // 22
    {"light_dead", PictureKind::rgba},  // 23
    {"light_nauseous", PictureKind::rgba},  // 24
    {"light_shock", PictureKind::rgba},  // 25
    {"light_cantbreathe", PictureKind::rgba},  // 26
    {"light_blind", PictureKind::rgba},  // 27
    {"light_exhausted", PictureKind::rgba},  // 28
    {"light_fatigued", PictureKind::rgba},  // 29
    {"menu_rotatemode2", PictureKind::rgb},  // 30
    {"menu_combatmode2", PictureKind::rgb},  // 31
    {"vertedge2", PictureKind::rgb},  // 32
    {"horedge2", PictureKind::rgb},  // 33
    {"menu_help", PictureKind::rgb},  // 34
    {"menu_drop", PictureKind::rgb},  // 35
    {"menu_clearattack", PictureKind::rgb},  // 36
    {"menu_wear", PictureKind::rgb},  // 37
    {"menu_describe", PictureKind::rgb},  // 38
    {"menu_options", PictureKind::rgb},  // 39
    {"menu_target", PictureKind::rgb},  // 40
    {"menu_addaction", PictureKind::rgb},  // 41
    {"menu_addaction2", PictureKind::rgb},  // 42
    {"menu_addaction3", PictureKind::rgb},  // 43
    {"menu_dropaction", PictureKind::rgb},  // 44
    {"menu_okay", PictureKind::rgb},  // 45
    {"menu_cancel", PictureKind::rgb},  // 46
    {"light_yourturn", PictureKind::rgb},  // 47
    {"light_gainphys", PictureKind::rgb},  // 48
    {"light_gainment", PictureKind::rgb},  // 49
    {"light_gaincomb", PictureKind::rgb},  // 50
    {"light_gainmagic", PictureKind::rgb},  // 51
    {"light_gainvoc", PictureKind::rgb},  // 52
    {"light_gaininter", PictureKind::rgb},  // 53
    {"light_gainnone", PictureKind::rgb},  // 54
    {"light_bifurcated", PictureKind::rgba},  // 55
    {"light_upstance", PictureKind::rgba},  // 56
    {"light_downstance", PictureKind::rgba},  // 57
    {"light_grounded", PictureKind::rgba},  // 58
    {"menu_lookmode", PictureKind::rgb},  // 59
    {"menu_lookmode2", PictureKind::rgb},  // 60
    {"menu_targmode", PictureKind::rgb},  // 61
    {"menu_targmode2", PictureKind::rgb},  // 62
    {"menu_inv_act", PictureKind::rgb},  // 63
    {"menu_status_act", PictureKind::rgb},  // 64
    {"menu_ground_act", PictureKind::rgb},  // 65
    {"menu_combat_act", PictureKind::rgb},  // 66
    {"menu_movement_act", PictureKind::rgb},  // 67
    {"title_up", PictureKind::rgb},  // 68
    {"title_down", PictureKind::rgb},  // 69
    {"title_split", PictureKind::rgb},  // 70
    {"title_del", PictureKind::rgb},  // 71
    {"menu_travel_act", PictureKind::rgb},  // 72
    {"menu_talkmode", PictureKind::rgb},  // 73
    {"menu_talkmode2", PictureKind::rgb},  // 74
    {"menu_magic", PictureKind::rgb},  // 75
    {"menu_magic_act", PictureKind::rgb},  // 76
    {"menu_ability", PictureKind::rgb},  // 77
    {"menu_ability_act", PictureKind::rgb},  // 78
    {"menu_ability_act2", PictureKind::rgb},  // 79
    {"menu_social", PictureKind::rgb},  // 80
    {"menu_social_act", PictureKind::rgb},  // 81
    {"menu_quests", PictureKind::rgb},  // 82
    {"menu_quests_act", PictureKind::rgb},  // 83
    {"menu_sidefill", PictureKind::rgb},  // 84
    {"tab_menu_on", PictureKind::rgb},  // 85
    {"tab_menu_off", PictureKind::rgb},  // 86
    {"tab_menu_offlit", PictureKind::rgb},  // 87
    {"tab_wound_on", PictureKind::rgb},  // 88
    {"tab_wound_off", PictureKind::rgb},  // 89
    {"tab_wound_offlit", PictureKind::rgb},  // 90
    {"tab_spell_on", PictureKind::rgb},  // 91
    {"tab_spell_off", PictureKind::rgb},  // 92
    {"tab_spell_offlit", PictureKind::rgb},  // 93
    {"tab_converse_on", PictureKind::rgb},  // 94
    {"tab_converse_off", PictureKind::rgb},  // 95
    {"tab_converse_offlit", PictureKind::rgb},  // 96
    {"light_spellinput", PictureKind::rgb},  // 97
    {"light_needinput", PictureKind::rgb},  // 98
    {"mainborder", PictureKind::rgb},  // 99
    {"mainbutton_on", PictureKind::rgb},  // 100
    {"mainbutton_off", PictureKind::rgb},  // 101
    {"menu_followground", PictureKind::rgb},  // 102
    {"menu_nofollowground", PictureKind::rgb},  // 103
    {"menu_modecursor", PictureKind::rgb},  // 104
    {"menu_nomodecursor", PictureKind::rgb},  // 105
    {"menu_makeitem", PictureKind::rgb},  // 106
    {"menu_makeitem_act", PictureKind::rgb},  // 107
};

// Indexed by font number, from text_xl at 0 to text_fixed at 4. The order has to agree with the
// font constants: text_s is at 3, the font number that the message log's header names for its
// wrapping. Unlike the other tables this one carries no pixel kind, only names, and both the
// strings and the pointers to them are constant.
const char* const font_picture_names[FONT_COUNT] = {"text_xl", "text_l", "text_m", "text_s", "text_fixed"};

// True for menu_sidefill (84), mainborder (99), mainbutton_on (100) and mainbutton_off (101), and
// false for other numbers. The table is not read, so a negative or too large index also gives
// false. The numbers are written out here, so moving one of these four entries means changing this
// line as well; otherwise the answer would silently apply to whichever picture took its place.
bool interface_image_has_texture(int index) { return index == 84 || index == 99 || index == 100 || index == 101; }
