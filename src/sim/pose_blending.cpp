#include "sim/pose_blending.h"

void copy_pose(CreatureBody&, GraspSet&, int32_t, int32_t) {}
void blend_pose(CreatureBody&, GraspSet&, float) {}
