// The program's pictures, compiled in as resources:
//   :/pictures/food/NN.png      food NN (01..86) of the food catalogue, 64 x 64, transparent
//   :/pictures/dish/L-PP.png    dish PP (01..) of dish list L (0..2), 96 x 96, transparent
//   :/pictures/icon.png         the program icon, 256 x 256 (also icon-48.png and icon-128.png)
//   :/pictures/splash.png       the splash picture, 145 x 177
//   :/pictures/init.png         the small decoration of the sign-in area, 32 x 32
// Each of them but the icon has a twin NAME@2x.png of twice the size, drawn from the same recipe;
// picturelookup.h picks the one a screen needs.
// How each one is made: assets/pictures.tsv and assets/README.md.
#pragma once

namespace nibnib {

// Registers the pictures with Qt's resource system. Call it once before loading any of them
// (calling it again does no harm); the pictures live in a static library, whose resources the
// linker would otherwise leave out.
void initPictures();

} // namespace nibnib
