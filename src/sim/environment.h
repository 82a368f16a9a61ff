// Heat and fields for what lies on the ground and for the environment points, every 10th tick.
#pragma once

// Things on the ground take their tile's temperature, pools merge and dry, flagged items go.
void update_ground_objects();
// Samples the fields at each environment point.
void update_environment_points();
