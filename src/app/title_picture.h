// Drawing the burning title picture: the texture that holds it and the quad that puts its
// pixels on the window one to one.
#pragma once

// The picture's pixels one to one from its raster position, as glDrawPixels would place them
// (the flat projection set); nothing before the picture is built.
void draw_title_picture();
// Deletes the picture's texture; before the GL context goes.
void release_title_picture_texture();
